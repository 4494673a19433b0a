/*
 * Builds a gtest fixture and two demo forms over the transport modality table. The fixture points
 * a database component named "Data_Base" at the embedded ERP connection, selects company 1 and
 * reseeds the table with three rows, so every query that names "Data_Base" reaches that same
 * connection. The list form owns a cached-updates query, the update-SQL object that writes its
 * changes back, and a data source. It hands that data source to a detail form whose two edits
 * write into the list's current record. The New, Alter and Delete buttons each pass the list's
 * main dataset to the detail form.
 */
#include "framework/FormsTestSupport.h"

// The component is named "Data_Base" and borrows the connection owned by erp. The session company
// is chosen before any seeding, so later calls to PKG_ORVEX.Get_Empresa see 1, which matches the
// fixed company 1 that Direitos updates.
FormsTest::FormsTest() {
    Data_Base = std::make_unique<TDatabase>();
    Data_Base->DatabaseName = QStringLiteral("Data_Base");
    Data_Base->Handle = &erp.Conn();
    erptest::Exec(erp.Conn(), QStringLiteral("BEGIN ORVEX.PKG_ORVEX.SET_EMPRESA(1); END;"));
    erptest::Exec(erp.Conn(), QStringLiteral("DELETE FROM ORVEX_MAT.MODALIDADE_TRANSPORTE"));
    // The keys 1, 2 and 3 fix the order that Descricoes reports: RODOVIARIO, AEREO, FERROVIARIO.
    // UTILIZA_PLACA is seeded as 0 because the form's own insert statement never sets it.
    const char* rows[][3] = {{"1", "ROD", "RODOVIARIO"}, {"2", "AER", "AEREO"}, {"3", "FER", "FERROVIARIO"}};
    for (auto& r : rows)
        erptest::Exec(erp.Conn(),
                      QStringLiteral("INSERT INTO ORVEX_MAT.MODALIDADE_TRANSPORTE (ID_MODALIDADE_TRANSPORTE, CODIGO, "
                                     "DESCRICAO, UTILIZA_PLACA) VALUES (:1, :2, :3, 0)"),
                      {erptest::Param("1", QString::fromLatin1(r[0]).toInt()), erptest::Param("2", QString::fromLatin1(r[1])),
                       erptest::Param("3", QString::fromLatin1(r[2]))});
}

FormsTest::~FormsTest() {
    // Forms released during a test are destroyed here, before the database component they refer to
    // by name is reset.
    Application->FreeReleasedForms();
    Data_Base.reset();
}

// Each flag is written to the session user's permission row for company 1 only, so it works only
// while that row exists.
void FormsTest::Direitos(int noInsert, int noUpdate, int noDelete) {
    erptest::Exec(erp.Conn(),
                  QStringLiteral("UPDATE ORVEX.USUARIO_PERMISSAO SET NO_INSERT = :1, NO_UPDATE = :2, NO_DELETE = :3 "
                                 "WHERE USUARIO = USER AND CODIGO_EMPRESA = 1"),
                  {erptest::Param("1", noInsert), erptest::Param("2", noUpdate), erptest::Param("3", noDelete)});
}

Variant FormsTest::Valor(const QString& sql) { return erptest::Value(erp.Conn(), sql); }

// Ordering by key makes the list stable, so tests can compare it against a fixed list, for example
// {RODOVIARIO, AEREO, FERROVIARIO} right after setup.
QStringList FormsTest::Descricoes() {
    QStringList r;
    for (auto& row : erptest::Rows(erp.Conn(), QStringLiteral("SELECT DESCRICAO FROM ORVEX_MAT.MODALIDADE_TRANSPORTE "
                                                               "ORDER BY ID_MODALIDADE_TRANSPORTE")))
        r << row.at(0).toString();
    return r;
}

// Both edits are bound to the data source they receive, so typing into them changes whatever
// record the list form's query currently holds.
TF_Modalidade_Detalhe::TF_Modalidade_Detalhe(TComponent* owner, TDataSource* ds) : TF_DetailGrid2(owner) {
    SetName(QStringLiteral("F_Modalidade_Detalhe"));
    Caption = QStringLiteral("Modalidade");
    DBEdit1 = new TDBEdit(this);
    DBEdit1->SetName(QStringLiteral("DBEdit1"));
    DBEdit1->Parent = this;
    DBEdit1->TabStop = true;
    DBEdit1->DataSource = ds;
    DBEdit1->DataField = QStringLiteral("CODIGO");
    // Appends the value of the code field when the edit loses focus, for example "exit
    // DBEdit1:ROD", so tests can check both that the event fired and the value it saw.
    DBEdit1->OnExit = [this](TObject*) { log << "exit DBEdit1:" + DBEdit1->Field()->AsString(); };
    DBEdit2 = new TDBEdit(this);
    DBEdit2->SetName(QStringLiteral("DBEdit2"));
    DBEdit2->Parent = this;
    DBEdit2->TabStop = true;
    DBEdit2->DataSource = ds;
    DBEdit2->DataField = QStringLiteral("DESCRICAO");
    DBGrid1 = new TDBGrid(this);
    DBGrid1->SetName(QStringLiteral("DBGrid1"));
    DBGrid1->Parent = this;
    // Sets where focus starts when the detail form opens for a record.
    FirstTabField = DBEdit1;
    // Runs only after every control exists, so creation handlers can reach all of them.
    DoCreate();
}

TF_Modalidade::TF_Modalidade(TComponent* owner) : TF_EntryGrid2(owner) {
    SetName(QStringLiteral("F_Modalidade"));
    Caption = QStringLiteral("Modalidades");
    Q_Modalidade = new TQuery(this);
    Q_Modalidade->SetName(QStringLiteral("Q_Modalidade"));
    Q_Modalidade->DatabaseName = QStringLiteral("Data_Base");
    // With cached updates, edits stay in memory until they are applied, and UPD_Modalidade
    // supplies the statements that write them.
    Q_Modalidade->CachedUpdates = true;
    Q_Modalidade->SQL->Add(QStringLiteral("SELECT ID_MODALIDADE_TRANSPORTE, CODIGO, DESCRICAO"));
    Q_Modalidade->SQL->Add(QStringLiteral("  FROM ORVEX_MAT.MODALIDADE_TRANSPORTE"));
    UPD_Modalidade = new TUpdateSQL(this);
    UPD_Modalidade->SetName(QStringLiteral("UPD_Modalidade"));
    UPD_Modalidade->InsertSQL->Add(QStringLiteral(
        "INSERT INTO ORVEX_MAT.MODALIDADE_TRANSPORTE (ID_MODALIDADE_TRANSPORTE, CODIGO, DESCRICAO) "
        "VALUES (:ID_MODALIDADE_TRANSPORTE, :CODIGO, :DESCRICAO)"));
    // The OLD_ parameter carries the key as it was before the edit, so the update still finds the
    // stored row if the key itself was changed.
    UPD_Modalidade->ModifySQL->Add(QStringLiteral(
        "UPDATE ORVEX_MAT.MODALIDADE_TRANSPORTE SET CODIGO = :CODIGO, DESCRICAO = :DESCRICAO "
        "WHERE ID_MODALIDADE_TRANSPORTE = :OLD_ID_MODALIDADE_TRANSPORTE"));
    UPD_Modalidade->DeleteSQL->Add(QStringLiteral(
        "DELETE FROM ORVEX_MAT.MODALIDADE_TRANSPORTE WHERE ID_MODALIDADE_TRANSPORTE = :OLD_ID_MODALIDADE_TRANSPORTE"));
    Q_Modalidade->UpdateObject = UPD_Modalidade;
    // Each new record gets its key from a separate query as the stored maximum plus one: 4 with
    // the three seeded rows, and 1 on an empty table, because of the NVL.
    Q_Modalidade->OnNewRecord = [](TDataSet* ds) {
        TQuery q;
        q.DatabaseName = QStringLiteral("Data_Base");
        q.SQL->Add(QStringLiteral("SELECT NVL(MAX(ID_MODALIDADE_TRANSPORTE),0) + 1 ID FROM ORVEX_MAT.MODALIDADE_TRANSPORTE"));
        q.Open();
        ds->FieldByName(QStringLiteral("ID_MODALIDADE_TRANSPORTE"))->AsInteger = q.Fields[0]->AsInteger();
    };
    DS_Modalidade = new TDataSource(this);
    DS_Modalidade->SetName(QStringLiteral("DS_Modalidade"));
    DS_Modalidade->DataSet = Q_Modalidade;
    DBGrid1 = new TDBGrid(this);
    DBGrid1->SetName(QStringLiteral("DBGrid1"));
    DBGrid1->Parent = this;
    DBGrid1->Align = alClient;
    DBGrid1->DataSource = DS_Modalidade;
    DBGrid1->TabStop = true;
    DBGrid1->OnTitleClick = [this](TColumn* c) { OnCliqueTitulo(c); };
    // These tell the base list form which dataset and grid it works on. The button handlers below
    // read MainTable.
    MainTable = Q_Modalidade;
    Grid = DBGrid1;
    Detalhe = new TF_Modalidade_Detalhe(this, DS_Modalidade);
    // New, Alter and Delete all give the main dataset to the same detail form. New is wired here
    // with a lambda, and the other two through the overrides below.
    B_Novo->OnClick = [this](TObject*) {
        TDataSet* t = MainTable;
        Detalhe->NovoRegistro(t);
    };
    DoCreate();
}

// Edits the list's current record through the detail form.
void TF_Modalidade::B_AlteraClick(TObject*) {
    TDataSet* t = MainTable;
    Detalhe->AlteraRegistro(t);
}

// Deletion is also decided by the detail form, which receives the main dataset.
void TF_Modalidade::B_ExcluiClick(TObject*) {
    TDataSet* t = MainTable;
    Detalhe->ExcluiRegistro(t);
}
