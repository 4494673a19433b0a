/*
 * Builds an SQL filter for a dataset from a table of criteria held only in memory.
 * PreparaTabelaCriterios gives Q_Criterio a query that returns no row, and the form edits the
 * criteria as rows of that query. When the dialog is confirmed, Filtro cuts the dataset's
 * statement at its WHERE and ORDER BY markers. It then appends one condition per criterion, with
 * every typed value bound as a generated parameter, and tries the new statement on QryTeste. Only
 * if that test opens does it replace, rebind and reopen the dataset.
 */
#include "framework/C_FiltroGlobal2.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/SysUtils.h"
#include "platform/ui/Desktop.h"

namespace {
const QString kWhere = QStringLiteral("/* Clausula WHERE */");
const QString kOrderBy = QStringLiteral("/* Clausula ORDER BY */");
const QString kPrefixo = QStringLiteral("ORVEX_FILTRO2_");

struct Operador {
    const char* nome;
    const char* sql;
};
// Maps each name shown in the operator combo to its SQL operator; INICIADO, CONTENDO and
// FINALIZADO all become LIKE and differ only in where Filtro puts the % wildcards.
const Operador kOperadores[] = {{"IGUAL", "="},      {"DIFERENTE", "<>"}, {"MAIOR", ">"},      {"MAIOR IGUAL", ">="},
                                {"MENOR", "<"},      {"MENOR IGUAL", "<="}, {"INICIADO", "LIKE"}, {"CONTENDO", "LIKE"},
                                {"FINALIZADO", "LIKE"}, {"ENTRE", "BETWEEN"}, {"DENTRO", "IN"},  {"NULO", "IS NULL"}};
}  // namespace

void PreparaTabelaCriterios(TQuery* q, TUpdateSQL* upd) {
    q->DatabaseName = QStringLiteral("Data_Base");
    q->CachedUpdates = true;
    // The RPAD widths set the field sizes: 2 for CONECTOR, 30 for CAMPO, 15 for OPERADOR and 40
    // for each value.
    q->SQL->Add(QStringLiteral("SELECT RPAD(' ', 2) CONECTOR, RPAD(' ', 30) CAMPO, RPAD(' ', 15) OPERADOR,"));
    q->SQL->Add(QStringLiteral("       RPAD(' ', 40) VALOR1, RPAD(' ', 40) VALOR2"));
    q->SQL->Add(QStringLiteral("  FROM DUAL WHERE 1 = 0"));
    // The three update statements are only comments; as their text says, they are there so that
    // rows can be changed, inserted and deleted, and with CachedUpdates the rows stay in the
    // dataset's cache.
    upd->ModifySQL->Add(QStringLiteral("/* inserido para permitir alterar */"));
    upd->InsertSQL->Add(QStringLiteral("/* inserido para permitir inserir */"));
    upd->DeleteSQL->Add(QStringLiteral("/* inserido para permitir excluir */"));
    q->UpdateObject = upd;
}

TF_FiltroGlobal2::TF_FiltroGlobal2(TComponent* owner) : TForm(owner) {
    SetName(QStringLiteral("F_FiltroGlobal2"));
    Caption = QStringLiteral("Filtro");
    Position = poScreenCenter;
    TFrameToolBar frame = CriaFrameToolBar(this);
    B_OK = CriaBotao(this, frame.ToolBar1, QStringLiteral("B_OK"), QStringLiteral("&OK"), {});
    // Clearing ActiveControl makes the focused data control lose focus before the dialog closes.
    B_OK->OnClick = [this](TObject*) {
        ActiveControl = nullptr;
        ModalResult = mrOk;
    };
    B_Cancela = CriaBotao(this, frame.ToolBar1, QStringLiteral("B_Cancela"), QStringLiteral("&Cancela"), {});
    B_Cancela->OnClick = [this](TObject*) { ModalResult = mrCancel; };
    Q_Criterio = new TQuery(this);
    Q_Criterio->SetName(QStringLiteral("Q_Criterio"));
    Upd_Criterio = new TUpdateSQL(this);
    Upd_Criterio->SetName(QStringLiteral("Upd_Criterio"));
    PreparaTabelaCriterios(Q_Criterio, Upd_Criterio);
    // A new criterion starts as E / IGUAL; its column falls back to CampoDefault only while the
    // column combo has no selected item.
    Q_Criterio->OnNewRecord = [this](TDataSet* ds) {
        ds->FieldByName(QStringLiteral("CONECTOR"))->AsString = QStringLiteral("E");
        ds->FieldByName(QStringLiteral("OPERADOR"))->AsString = QStringLiteral("IGUAL");
        if (DBComboBox1->ItemIndex() < 0) ds->FieldByName(QStringLiteral("CAMPO"))->AsString = CampoDefault;
    };
    DS_Criterio = new TDataSource(this);
    DS_Criterio->SetName(QStringLiteral("DS_Criterio"));
    DS_Criterio->DataSet = Q_Criterio;
    Panel_Cabecalho = new TPanel(this);
    Panel_Cabecalho->SetName(QStringLiteral("Panel_Cabecalho"));
    Panel_Cabecalho->Parent = this;
    Panel_Cabecalho->Align = alTop;
    auto rotulo = [this](const QString& name, const QString& caption) {
        auto* l = new TLabel(this);
        l->SetName(name);
        l->Parent = Panel_Cabecalho;
        l->Caption = caption;
        return l;
    };
    Label1 = rotulo(QStringLiteral("Label1"), QStringLiteral("Critério de Seleção"));
    Label2 = rotulo(QStringLiteral("Label2"), QStringLiteral("Campo"));
    Label3 = rotulo(QStringLiteral("Label3"), QStringLiteral("Operador"));
    Label4 = rotulo(QStringLiteral("Label4"), QStringLiteral("Valor"));
    // One panel per criterion; the controls below are the panel's template.
    DBCtrlGrid1 = new TDBCtrlGrid(this);
    DBCtrlGrid1->SetName(QStringLiteral("DBCtrlGrid1"));
    DBCtrlGrid1->Parent = this;
    DBCtrlGrid1->Align = alClient;
    DBCtrlGrid1->DataSource = DS_Criterio;
    // Eight criterion panels are shown at once.
    DBCtrlGrid1->RowCount = 8;
    auto combo = [this](const QString& name, const QString& field) {
        auto* c = new TDBComboBox(this);
        c->SetName(name);
        c->Parent = DBCtrlGrid1;
        c->Style = csDropDownList;
        c->TabStop = true;
        c->DataSource = DS_Criterio;
        c->DataField = field;
        return c;
    };
    DBComboBox3 = combo(QStringLiteral("DBComboBox3"), QStringLiteral("CONECTOR"));
    DBComboBox3->Items.Add(QStringLiteral("E"));
    DBComboBox3->Items.Add(QStringLiteral("OU"));
    DBComboBox1 = combo(QStringLiteral("DBComboBox1"), QStringLiteral("CAMPO"));
    DBComboBox2 = combo(QStringLiteral("DBComboBox2"), QStringLiteral("OPERADOR"));
    DBComboBox2->Sorted = true;
    for (const Operador& o : kOperadores) DBComboBox2->Items.Add(QString::fromLatin1(o.nome));
    DBComboBox2->Items.Sort();
    DBComboBox2->OnChange = [this](TObject*) {
        // Clears values only while a row is being edited or inserted: NULO needs no value, and
        // only ENTRE uses VALOR2.
        if (!Q_Criterio->Active() || (Q_Criterio->State() != dsEdit && Q_Criterio->State() != dsInsert)) return;
        const QString op = DBComboBox2->Text();
        if (op == QLatin1String("NULO")) Q_Criterio->FieldByName(QStringLiteral("VALOR1"))->Clear();
        if (op != QLatin1String("ENTRE")) Q_Criterio->FieldByName(QStringLiteral("VALOR2"))->Clear();
    };
    auto edit = [this](const QString& name, const QString& field) {
        auto* e = new TDBEdit(this);
        e->SetName(name);
        e->Parent = DBCtrlGrid1;
        e->TabStop = true;
        e->DataSource = DS_Criterio;
        e->DataField = field;
        return e;
    };
    DBEdit1 = edit(QStringLiteral("DBEdit1"), QStringLiteral("VALOR1"));
    DBEdit1->OnClick = [this](TObject*) { DBEdit1->ReadOnly = DBComboBox2->Text() == QLatin1String("NULO"); };
    DBEdit2 = edit(QStringLiteral("DBEdit2"), QStringLiteral("VALOR2"));
    // VALOR2 becomes read-only unless the operator is ENTRE; the check runs again on enter, click
    // and double-click.
    DBEdit2->OnEnter = [this](TObject*) { DBEdit2->ReadOnly = DBComboBox2->Text() != QLatin1String("ENTRE"); };
    DBEdit2->OnClick = DBEdit2->OnEnter;
    DBEdit2->OnDblClick = DBEdit2->OnEnter;
    DBNavigator1 = new TDBNavigator(this);
    DBNavigator1->SetName(QStringLiteral("DBNavigator1"));
    DBNavigator1->Parent = this;
    DBNavigator1->DataSource = DS_Criterio;
    QryTeste = new TQuery(this);
    QryTeste->SetName(QStringLiteral("QryTeste"));
    QryTeste->DatabaseName = QStringLiteral("Data_Base");
    DoCreate();
}

void TF_FiltroGlobal2::Filtro(TQuery*& MTable) {
    mtable_ = MTable;
    DBComboBox1->Items.Assign(MTable->FieldNames());
    // CampoDefault is the dataset's first field, or empty when the dataset has no fields.
    CampoDefault = MTable->Fields.Count() > 0 ? MTable->Fields[0]->FieldName : QString();
    ParametersValues.clear();
    // Only the count of these values is used later, as a bound when copying parameters into the
    // test query.
    for (int i = 0; i < MTable->Params.Count(); ++i) ParametersValues << MTable->Params[i]->Value();
    QStringList s = MTable->SQL->Lines();
    QStringList t;
    // The criteria dataset is opened only once, so criteria from an earlier call are still there
    // on the next one.
    if (!Q_Criterio->Active()) Q_Criterio->Open();
    Q_Criterio->First();
    FiltroAplicado = false;
    // On cancel the dataset's statement is left untouched and FiltroAplicado stays false.
    if (ShowModal() != mrOk) {
        ParametersValues.clear();
        return;
    }
    int w = -1, o = -1;
    for (int i = s.size() - 1; i >= 1; --i) {
        if (w < 0 && s[i].contains(kWhere)) w = i;
        if (o < 0 && s[i].contains(kOrderBy)) o = i;
    }
    // Example: for [SELECT, FROM X, WHERE marker, WHERE A=1, ORDER marker, ORDER BY A], o is 4; t
    // keeps the last two lines and s keeps the first four.
    if (o >= 0) {
        t = s.mid(o);
        s = s.mid(0, o);
    }
    // Cutting at the WHERE marker drops the previous criteria; in the example above w is 2, so s
    // becomes [SELECT, FROM X].
    if (w >= 0 && w < s.size()) s = s.mid(0, w);

    struct Valor {
        QString nome;
        Variant valor;
        TFieldType tipo;
    };
    std::vector<Valor> valores;
    int n = 0;
    // CheckBrowseMode posts a row that is still being edited, so the criterion typed last is
    // included; DisableControls stops the grid from following the scan.
    Q_Criterio->CheckBrowseMode();
    Q_Criterio->DisableControls();
    bool primeira = true;
    try {
        Q_Criterio->First();
        while (!Q_Criterio->Eof()) {
            const QString campo = Trim(Q_Criterio->FieldByName(QStringLiteral("CAMPO"))->AsString());
            const QString op = Trim(Q_Criterio->FieldByName(QStringLiteral("OPERADOR"))->AsString());
            const QString con = Trim(Q_Criterio->FieldByName(QStringLiteral("CONECTOR"))->AsString());
            TField* coluna = MTable->FindField(campo);
            // Turns one typed value into a new parameter and returns its placeholder. Numbering
            // runs across all criteria: an ENTRE criterion followed by an IGUAL one gets
            // ORVEX_FILTRO2_1, _2 and _3.
            auto valor = [&](QString texto) {
                texto = Trim(texto);
                const QString nome = kPrefixo + QString::number(++n);
                Valor v{nome, texto, ftString};
                // For a date column the text must parse as a date; otherwise Abort leaves the
                // loop, and the catch below re-enables the controls and rethrows.
                if (coluna && coluna->InheritsFrom(QStringLiteral("TDateTimeField"))) {
                    TDateTime d = 0;
                    if (!TryStrToDate(texto, d)) {
                        MessageDlg(QStringLiteral("Data Inválida!\nFormato válido : DD/MM/AAAA"), mtError, {mbOK});
                        Abort();
                    }
                    v.valor = VarFromDateTime(d);
                    v.tipo = ftDateTime;
                } else if (!coluna || !coluna->InheritsFrom(QStringLiteral("TStringField"))) {
                    v.tipo = ftUnknown;
                }
                valores.push_back(v);
                return ":" + nome;
            };
            QString sqlOp;
            // An operator name not in the table leaves sqlOp empty.
            for (const Operador& x : kOperadores)
                if (op == QLatin1String(x.nome)) sqlOp = QString::fromLatin1(x.sql);
            const QString v1 = Q_Criterio->FieldByName(QStringLiteral("VALOR1"))->AsString();
            QString parte;
            // The wildcards go into the bound value, not the SQL text: "AB" becomes "AB%" for
            // INICIADO and "%AB%" for CONTENDO.
            if (op == QLatin1String("INICIADO")) parte = valor(Trim(v1) + "%");
            else if (op == QLatin1String("CONTENDO")) parte = valor("%" + Trim(v1) + "%");
            else if (op == QLatin1String("FINALIZADO")) parte = valor("%" + Trim(v1));
            else if (op == QLatin1String("ENTRE"))
                parte = valor(v1) + " AND " + valor(Q_Criterio->FieldByName(QStringLiteral("VALOR2"))->AsString());
            else if (op == QLatin1String("DENTRO")) {
                QStringList itens;
                // Each comma-separated item gets its own parameter: "1, 2" gives
                // (:ORVEX_FILTRO2_1,:ORVEX_FILTRO2_2) with the values "1" and "2".
                for (const QString& e : v1.split(',')) itens << valor(e);
                parte = "(" + itens.join(',') + ")";
            } else if (op != QLatin1String("NULO")) {
                parte = valor(v1);
            }
            // The first criterion writes the WHERE marker back, so the rebuilt statement can be
            // cut again on the next call.
            if (primeira) {
                s << kWhere << QStringLiteral("WHERE ");
            }
            // The first row's connector is ignored; after it, OU becomes OR and any other value
            // becomes AND.
            const QString conector = primeira ? QString() : (con == QLatin1String("OU") ? QStringLiteral("OR") : QStringLiteral("AND"));
            QString nomeCampo = campo;
            // The column name is double-quoted with its inner quotes doubled: A"B becomes "A""B".
            s << conector + "  \"" + nomeCampo.replace('"', QStringLiteral("\"\"")) + "\" " + sqlOp + " " + parte;
            primeira = false;
            Q_Criterio->Next();
        }
    } catch (...) {
        Q_Criterio->EnableControls();
        ParametersValues.clear();
        throw;
    }
    Q_Criterio->EnableControls();

    auto atribui = [&](TQuery* q) {
        // Copies the dataset's own parameter values into q by name, for at most as many of q's
        // parameters as were collected, then binds the criterion values.
        for (int i = 0; i < q->Params.Count() && i < ParametersValues.size(); ++i) {
            if (TParam* p = MTable->Params.FindParam(q->Params[i]->Name)) q->Params[i]->Value = p->Value();
        }
        for (const Valor& v : valores) {
            if (TParam* p = q->Params.FindParam(v.nome)) {
                if (v.tipo != ftUnknown) p->DataType = v.tipo;
                p->Value = v.valor;
            }
        }
    };
    bool ok = true;
    try {
        QryTeste->Close();
        QStringList teste = s;
        // The extra 1 = 0 condition lets the test statement be checked by the database while it
        // returns no row; the ORDER BY tail is left out of the test.
        teste << (primeira ? QStringLiteral("WHERE 1 = 0") : QStringLiteral("AND 1 = 0"));
        QryTeste->SQL->Assign(teste);
        atribui(QryTeste);
        QryTeste->Open();
        QryTeste->Close();
    } catch (const EAbort&) {
        throw;
    } catch (const std::exception&) {
        ok = false;
    }
    if (ok) {
        // The dataset's parameter values are saved before its statement is replaced, so they can
        // be restored by name afterwards.
        std::vector<std::pair<QString, Variant>> proprios;
        for (int i = 0; i < MTable->Params.Count(); ++i) proprios.push_back({MTable->Params[i]->Name, MTable->Params[i]->Value()});
        MTable->Close();
        // The new statement is the cut head with the new criteria, followed by the saved ORDER BY
        // tail.
        MTable->SQL->Assign(s + t);
        for (auto& [nome, v] : proprios)
            if (TParam* p = MTable->Params.FindParam(nome)) p->Value = v;
        for (const Valor& v : valores) {
            if (TParam* p = MTable->Params.FindParam(v.nome)) {
                if (v.tipo != ftUnknown) p->DataType = v.tipo;
                p->Value = v.valor;
            }
        }
        MTable->Open();
        FiltroAplicado = true;
    } else {
        MessageDlg(QStringLiteral("Erro no Critério de Seleção!"), mtError, {mbOK});
    }
    // Cleared on a normal return; an EAbort rethrown from the test skips this line.
    ParametersValues.clear();
}
