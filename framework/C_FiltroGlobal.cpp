/*
 * Implements a two-tab filter dialog: one tab builds a WHERE criterion as memo text with operator
 * buttons, the other moves fields into an ordering list. Filtro loads field names and parameter
 * values from the caller's query, then either builds the command at once when hidden or shows the
 * dialog. OK closes only when MontaComando accepts. MontaComando checks the criterion with
 * CriterioEhCondicao and wraps SQL_MAINTABLE in an outer SELECT with the criterion and ordering.
 * It then test-runs a zero-row copy on Query1 with the saved parameters and keeps the command in
 * ResultCommand.
 */
#include "framework/C_FiltroGlobal.h"
#include "framework/C_Global_Form.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/SysUtils.h"
#include "platform/ui/Desktop.h"

// One pass accepts the text only when every quoted run closes, parentheses balance, and no ; or
// comment opener appears outside quotes. Characters inside quotes are skipped, and a doubled quote
// stays in the run, so 'it''s' is one literal. For example, "(A = 1" ends at depth 1, "A = 1)"
// drops to -1, and "'x" finds no closing quote, so all three fail; "A = ';'" passes.
bool CriterioEhCondicao(const QString& s) {
    int depth = 0;
    for (int i = 0; i < s.size(); ++i) {
        const QChar c = s[i];
        if (c == '\'' || c == '"') {
            // a literal or a quoted name runs to its closing quote; doubled quotes stay inside
            int j = i + 1;
            for (;; ++j) {
                if (j >= s.size()) return false;
                if (s[j] == c) {
                    // A doubled quote moves j past both characters and the scan continues.
                    if (j + 1 < s.size() && s[j + 1] == c) { ++j; continue; }
                    break;
                }
            }
            // i lands on the closing quote, and the loop's ++i steps past it.
            i = j;
            continue;
        }
        if (c == ';') return false;
        if (c == '-' && i + 1 < s.size() && s[i + 1] == '-') return false;
        if (c == '/' && i + 1 < s.size() && s[i + 1] == '*') return false;
        if (c == '(') ++depth;
        if (c == ')' && --depth < 0) return false;
    }
    return depth == 0;
}

TF_FiltroGlobal::TF_FiltroGlobal(TComponent* owner) : TForm(owner) {
    SetName(QStringLiteral("F_FiltroGlobal"));
    Caption = QStringLiteral("Filtro");
    BorderStyle = bsDialog;
    Position = poScreenCenter;
    TFrameToolBar frame = CriaFrameToolBar(this);
    B_OK = CriaBotao(this, frame.ToolBar1, QStringLiteral("B_OK"), QStringLiteral("&OK"), {});
    B_OK->OnClick = [this](TObject* s) { B_OKClick(s); };
    B_Cancela = CriaBotao(this, frame.ToolBar1, QStringLiteral("B_Cancela"), QStringLiteral("&Cancela"), {});
    B_Cancela->OnClick = [this](TObject* s) { B_CancelaClick(s); };

    PageControl1 = new TPageControl(this);
    PageControl1->SetName(QStringLiteral("PageControl1"));
    PageControl1->Parent = this;
    PageControl1->Align = alClient;
    TabSheet1 = new TTabSheet(this);
    TabSheet1->SetName(QStringLiteral("TabSheet1"));
    TabSheet1->PageControl = PageControl1;
    TabSheet1->Caption = QStringLiteral("Critério de Seleção");
    TabSheet2 = new TTabSheet(this);
    TabSheet2->SetName(QStringLiteral("TabSheet2"));
    TabSheet2->PageControl = PageControl1;
    TabSheet2->Caption = QStringLiteral("Classificação");
    PageControl1->ActivePage = TabSheet1;

    // Each label is owned by the form but placed on the given tab or box.
    auto label = [this](const QString& name, const QString& text, TWinControl* parent) {
        auto* l = new TLabel(this);
        l->SetName(name);
        l->Parent = parent;
        l->Caption = text;
    };
    label(QStringLiteral("Label1"), QStringLiteral("Campos disponíveis"), TabSheet1);
    ListFieldWhere = new TListBox(this);
    ListFieldWhere->SetName(QStringLiteral("ListFieldWhere"));
    ListFieldWhere->Parent = TabSheet1;
    ListFieldWhere->Sorted = true;
    label(QStringLiteral("Label2"), QStringLiteral("Critério"), TabSheet1);
    MemoWhere = new TMemo(this);
    MemoWhere->SetName(QStringLiteral("MemoWhere"));
    MemoWhere->Parent = TabSheet1;
    SpeedButton1 = CriaBotao(this, TabSheet1, QStringLiteral("SpeedButton1"), QStringLiteral("&Limpar"), {});
    // Limpar empties the memo. Restaurar puts back StrWhere, the memo text captured when Filtro
    // last ran.
    SpeedButton1->OnClick = [this](TObject*) { MemoWhere->Clear(); };
    SpeedButton2 = CriaBotao(this, TabSheet1, QStringLiteral("SpeedButton2"), QStringLiteral("&Restaurar"), {});
    SpeedButton2->OnClick = [this](TObject*) { MemoWhere->Text = StrWhere; };
    GroupBox1 = new TGroupBox(this);
    GroupBox1->SetName(QStringLiteral("GroupBox1"));
    GroupBox1->Parent = TabSheet1;
    GroupBox1->Caption = QStringLiteral("Operadores");
    auto op = [this](const QString& name, const QString& caption, const QString& hint, std::function<void()> act) {
        TSpeedButton* b = CriaBotao(this, GroupBox1, name, caption, hint);
        b->OnClick = [act](TObject*) { act(); };
        return b;
    };
    SpeedButton3 = op(QStringLiteral("SpeedButton3"), QStringLiteral("="), QStringLiteral("Igual"),
                      [this] { Expressao(QStringLiteral("Valor igual a"), QStringLiteral("=")); });
    SpeedButton6 = op(QStringLiteral("SpeedButton6"), QStringLiteral("<>"), QStringLiteral("Diferente"),
                      [this] { Expressao(QStringLiteral("Diferente de"), QStringLiteral("<>")); });
    SpeedButton14 = op(QStringLiteral("SpeedButton14"), QStringLiteral("<"), QStringLiteral("Menor"),
                       [this] { Expressao(QStringLiteral("Menor que"), QStringLiteral("<")); });
    SpeedButton16 = op(QStringLiteral("SpeedButton16"), QStringLiteral(">"), QStringLiteral("Maior"),
                       [this] { Expressao(QStringLiteral("Maior que"), QStringLiteral(">")); });
    SpeedButton13 = op(QStringLiteral("SpeedButton13"), QStringLiteral("<="), QStringLiteral("Menor ou Igual"),
                       [this] { Expressao(QStringLiteral("Menor ou igual a"), QStringLiteral("<=")); });
    SpeedButton15 = op(QStringLiteral("SpeedButton15"), QStringLiteral(">="), QStringLiteral("Maior ou Igual"),
                       [this] { Expressao(QStringLiteral("Maior ou igual a"), QStringLiteral(">=")); });
    // The connectors and parentheses are appended with surrounding spaces. Balance is checked only
    // later, in MontaComando.
    SpeedButton9 = op(QStringLiteral("SpeedButton9"), QStringLiteral("E"), {}, [this] { Acrescenta(QStringLiteral(" AND ")); });
    SpeedButton8 = op(QStringLiteral("SpeedButton8"), QStringLiteral("OU"), {}, [this] { Acrescenta(QStringLiteral(" OR ")); });
    SpeedButton4 = op(QStringLiteral("SpeedButton4"), QStringLiteral("("), QStringLiteral("Abre Parênteses"),
                      [this] { Acrescenta(QStringLiteral(" ( ")); });
    SpeedButton5 = op(QStringLiteral("SpeedButton5"), QStringLiteral(")"), QStringLiteral("Fecha Parênteses"),
                      [this] { Acrescenta(QStringLiteral(" ) ")); });
    // ExpressaoLike's tipo is 1 for a prefix, 2 for contains and 3 for a suffix.
    SpeedButton7 = op(QStringLiteral("SpeedButton7"), QStringLiteral("Iniciado por"), {}, [this] { ExpressaoLike(1); });
    SpeedButton11 = op(QStringLiteral("SpeedButton11"), QStringLiteral("Contendo"), {}, [this] { ExpressaoLike(2); });
    SpeedButton10 = op(QStringLiteral("SpeedButton10"), QStringLiteral("Finalizado por"), {}, [this] { ExpressaoLike(3); });
    SpeedButton12 = op(QStringLiteral("SpeedButton12"), QStringLiteral("Período"), {}, [this] { Periodo(); });

    label(QStringLiteral("Label3"), QStringLiteral("Campos disponíveis"), TabSheet2);
    ListFieldOrder = new TListBox(this);
    ListFieldOrder->SetName(QStringLiteral("ListFieldOrder"));
    ListFieldOrder->Parent = TabSheet2;
    ListFieldOrder->Sorted = true;
    ListFieldOrder->OnDblClick = [this](TObject* s) { B_adicionaClick(s); };
    label(QStringLiteral("Label4"), QStringLiteral("Classificar por"), TabSheet2);
    ListFieldOrderSelect = new TListBox(this);
    ListFieldOrderSelect->SetName(QStringLiteral("ListFieldOrderSelect"));
    ListFieldOrderSelect->Parent = TabSheet2;
    ListFieldOrderSelect->OnDblClick = [this](TObject* s) { B_RemoveClick(s); };
    B_adiciona = CriaBotao(this, TabSheet2, QStringLiteral("B_adiciona"), QStringLiteral("&Adiciona >>"), {});
    B_adiciona->OnClick = [this](TObject* s) { B_adicionaClick(s); };
    B_Remove = CriaBotao(this, TabSheet2, QStringLiteral("B_Remove"), QStringLiteral("<< &Remove"), {});
    B_Remove->OnClick = [this](TObject* s) { B_RemoveClick(s); };
    ckDesc = new TCheckBox(this);
    ckDesc->SetName(QStringLiteral("ckDesc"));
    ckDesc->Parent = TabSheet2;
    ckDesc->Caption = QStringLiteral("Decrescente");

    Query1 = new TQuery(this);
    Query1->SetName(QStringLiteral("Query1"));
    Query1->DatabaseName = QStringLiteral("Data_Base");
    // DoCreate runs only after every component exists.
    DoCreate();
}

// MTable keeps the caller's query for Literal and later calls. Each parameter is saved as value,
// name and type, and MontaComando reapplies them to Query1 by name.
QString TF_FiltroGlobal::Filtro(TQuery*& MainTable, bool Oculto) {
    MTable = MainTable;
    ParametersValues.clear();
    ParametersCount = MTable->Params.Count();
    for (int i = 0; i < ParametersCount; ++i) {
        TParam* p = MTable->Params[i];
        ParametersValues.push_back({p->Value(), p->Name, int(p->DataType)});
    }
    ListFieldWhere->Items.Clear();
    ListFieldOrder->Items.Clear();
    const QStringList nomes = MTable->FieldNames();
    for (const QString& n : nomes) {
        ListFieldWhere->Items.Add(n);
        // Fields already in the ordering list, with or without " desc", stay out of
        // ListFieldOrder, so the chosen ordering carries over between calls on the same dialog.
        if (ListFieldOrderSelect->Items.IndexOf(n) < 0 &&
            ListFieldOrderSelect->Items.IndexOf(n + QStringLiteral(" desc")) < 0)
            ListFieldOrder->Items.Add(n);
    }
    ListFieldWhere->Items.Sort();
    ListFieldOrder->Items.Sort();
    StrWhere = MemoWhere->Text();
    // If the criterion check rejects the memo, ResultCommand keeps this unchanged SQL.
    ResultCommand = MTable->SQL->Text();
    if (Oculto) {
        // In hidden mode MontaComando's result is ignored, and its error messages can still
        // appear.
        MontaComando();
        return ResultCommand;
    }
    // Cancel returns the query's current SQL. The caller's query is not modified here on either
    // path.
    if (ShowModal() == mrOk) return ResultCommand;
    return MTable->SQL->Text();
}

bool TF_FiltroGlobal::MontaComando() {
    const QString memo = Trim(MemoWhere->Text());
    if (!memo.isEmpty() && !CriterioEhCondicao(memo)) {
        MessageDlg(QStringLiteral("Erro no filtro!\nVerifique se o CRITÉRIO DE SELEÇÃO não possui erros.\n") +
                       QStringLiteral("O critério deve ser uma condição sobre os campos da lista."),
                   mtError, {mbOK});
        return false;
    }
    QString w;
    // Each part is parenthesized before joining, so an OR cannot escape its group: A=1 OR B=2 with
    // an extra C=3 gives (A=1 OR B=2) AND (C=3).
    if (!memo.isEmpty() && !CONDICAO_EXTRA.isEmpty()) w = "(" + memo + ") AND (" + CONDICAO_EXTRA + ")";
    else if (!memo.isEmpty()) w = "(" + memo + ")";
    else if (!CONDICAO_EXTRA.isEmpty()) w = "(" + CONDICAO_EXTRA + ")";
    QStringList ordem;
    // An entry without a space is used as written. "NAME desc" becomes "NAME" desc, so DESCRICAO
    // desc gives "DESCRICAO" desc. Any other entry containing a space is quoted whole.
    for (const QString& e : ListFieldOrderSelect->Items.Lines()) {
        if (!e.contains(' ')) {
            ordem << e;
        } else if (e.endsWith(QLatin1String(" desc"), Qt::CaseInsensitive)) {
            ordem << "\"" + e.left(e.size() - 5) + "\" desc";
        } else {
            ordem << "\"" + e + "\"";
        }
    }
    const QString o = Trim(ordem.join(','));
    // The main statement becomes a subquery aliased X, so the criterion and ordering refer to its
    // column names.
    const QString base = "SELECT * FROM ( " + SQL_MAINTABLE + ") X";
    // Adding 1 = 0 lets the server parse and check the full statement without returning rows.
    QString teste = base + (w.isEmpty() ? QStringLiteral(" where 1 = 0") : " where " + Trim(w) + " and 1 = 0");
    if (!o.isEmpty()) teste += "/* Clausula ORDER BY */ order by " + o;
    ResultCommand = base;
    if (!w.isEmpty()) ResultCommand += " where " + Trim(w);
    if (!o.isEmpty()) ResultCommand += "/* Clausula ORDER BY */ order by " + o;
    try {
        Query1->Close();
        Query1->SQL->SetText(teste);
        // Saved parameters are set by name, and any the new text lacks are skipped.
        for (const QVariantList& row : ParametersValues) {
            if (TParam* p = Query1->Params.FindParam(row.at(1).toString())) {
                p->Value = row.at(0);
                p->DataType = TFieldType(row.at(2).toInt());
            }
        }
        // Open followed by Close only proves that the statement runs; the rows are never read.
        Query1->Open();
        Query1->Close();
    } catch (const EAbort&) {
        throw;
    } catch (const std::exception& e) {
        Query1->Close();
        MessageDlg(QStringLiteral("Erro no filtro!\nVerifique se o CRITÉRIO DE SELEÇÃO não possui erros.\n") +
                       QString::fromUtf8(e.what()),
                   mtError, {mbOK});
        return false;
    }
    return true;
}

void TF_FiltroGlobal::B_OKClick(TObject*) {
    // The dialog stays open when the criterion is rejected or the test query fails.
    if (MontaComando()) ModalResult = mrOk;
}

void TF_FiltroGlobal::B_CancelaClick(TObject*) { ModalResult = mrCancel; }

// The selected field moves to the end of the ordering list, with " desc" added when Decrescente is
// ticked. Nothing happens when no field is selected.
void TF_FiltroGlobal::B_adicionaClick(TObject*) {
    const int i = ListFieldOrder->ItemIndex();
    if (i < 0) return;
    const QString nome = ListFieldOrder->Items[i];
    ListFieldOrderSelect->Items.Add(ckDesc->Checked() ? nome + QStringLiteral(" desc") : nome);
    ListFieldOrder->Items.Delete(i);
    ListFieldOrder->ItemIndex = -1;
}

void TF_FiltroGlobal::B_RemoveClick(TObject*) {
    const int i = ListFieldOrderSelect->ItemIndex();
    if (i < 0) return;
    QString nome = ListFieldOrderSelect->Items[i];
    // A trailing " desc" is stripped so the plain name returns, and the available list is
    // re-sorted.
    if (nome.endsWith(QLatin1String(" desc"))) nome.chop(5);
    ListFieldOrder->Items.Add(nome);
    ListFieldOrder->Items.Sort();
    ListFieldOrderSelect->Items.Delete(i);
    ListFieldOrderSelect->ItemIndex = -1;
}

// Text is always appended at the end of the memo, whatever the caret position.
void TF_FiltroGlobal::Acrescenta(const QString& texto) { MemoWhere->Text = MemoWhere->Text() + texto; }

QString TF_FiltroGlobal::CampoSelecionado() const {
    const int i = ListFieldWhere->ItemIndex();
    return i < 0 ? QString() : ListFieldWhere->Items[i];
}

// The output depends on the type of the ListFieldWhere field in MTable. Strings go through
// QuotedStr. Dates are validated and rendered as TO_DATE with a dd/mm/yyyy string. Anything else,
// including an unmatched field, goes in as typed.
QString TF_FiltroGlobal::Literal(const QString& value) {
    TField* f = MTable ? MTable->FindField(CampoSelecionado()) : nullptr;
    if (f && f->InheritsFrom(QStringLiteral("TStringField"))) return QuotedStr(value);
    if (f && f->InheritsFrom(QStringLiteral("TDateTimeField"))) {
        TDateTime d = 0;
        if (!TryStrToDate(value, d)) {
            MessageDlg(QStringLiteral("Data Inválida!\nEstilo válido : DD/MM/AAAA"), mtError, {mbOK});
            // Abort stops the operation that asked for the literal after the message.
            Abort();
        }
        return "TO_DATE('" + FormatDateTime(QStringLiteral("dd/mm/yyyy"), d) + "', 'DD-MM-YYYY')";
    }
    return value;
}

void TF_FiltroGlobal::Expressao(const QString& titulo, const QString& operador) {
    // The value is asked before the field is checked, so with no field selected the input box
    // still appears first. An empty answer appends nothing.
    const QString valor = InputBox(titulo, titulo, QString());
    const QString campo = CampoSelecionado();
    if (campo.isEmpty()) {
        MessageDlg(QStringLiteral("Selecione um campo disponível!"), mtError, {mbOK});
        return;
    }
    if (valor.isEmpty()) return;
    // With CODIGO, a string field, selected, = and ROD append "CODIGO" = 'ROD'.
    Acrescenta(" \"" + campo + "\" " + Trim(operador) + " " + Literal(valor));
}

void TF_FiltroGlobal::ExpressaoLike(int tipo) {
    const QString campo = CampoSelecionado();
    // Here a missing field raises an exception rather than showing a message.
    if (campo.isEmpty()) throw Exception(QStringLiteral("Nenhum campo foi selecionado !"));
    const QString titulo = tipo == 1 ? QStringLiteral("Iniciado por")
                           : tipo == 2 ? QStringLiteral("Contendo")
                                       : QStringLiteral("Finalizado por");
    QString valor = InputBox(titulo, titulo, QString());
    if (valor.isEmpty()) return;
    // The value is trimmed and single quotes are doubled, so tipo 2 with O'X gives like '%O''X%'.
    valor = Trim(valor).replace('\'', QStringLiteral("''"));
    const QString padrao = tipo == 1 ? valor + "%" : tipo == 2 ? "%" + valor + "%" : "%" + valor;
    Acrescenta(" \"" + campo + "\" like '" + padrao + "'");
}

void TF_FiltroGlobal::Periodo() {
    const QString campo = CampoSelecionado();
    if (campo.isEmpty()) {
        MessageDlg(QStringLiteral("Selecione um campo disponível!"), mtError, {mbOK});
        return;
    }
    // Both bounds go through Literal, so a string field gets quoted bounds and a bad date aborts.
    // Empty answers still produce a BETWEEN clause.
    const QString inicio = Literal(InputBox(QStringLiteral("Valor Inicial"), QStringLiteral("Valor Inicial"), QString()));
    const QString fim = Literal(InputBox(QStringLiteral("Valor Final"), QStringLiteral("Valor Final"), QString()));
    Acrescenta(" \"" + campo + "\" BETWEEN " + inicio + " AND " + fim);
}
