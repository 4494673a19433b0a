// The statements the module's shared routines send, on the embedded database.
#include "erpdb/Erpdb.h"
#include "erpdb/packages/SessionKeys.h"
#include "platform/db/sqlite/SqliteDriver.h"
#include "platform/rtl/Exception.h"
#include "testing/ErpDatabase.h"

#include <gtest/gtest.h>

// Readable failures.
static void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

using namespace erptest;
using db::FieldType;

namespace {

// The company is bound as Float by AfterConnect.
const QString kSetEmpresa = QStringLiteral("BEGIN ORVEX.PKG_ORVEX.SET_EMPRESA(:empresa); END;");
const QString kSetNls = QStringLiteral("BEGIN ORVEX.SET_NLS_PARAMETERS; END;");

// What the module's data module runs each time it connects.
void AfterConnect(db::Connection& c, double company = 1) {
    Exec(c, kSetNls);
    Exec(c, kSetEmpresa, {Param(QStringLiteral("empresa"), company, FieldType::Float)});
}

// Turns one column of every row into text, so a result can be compared with a QStringList in one
// expectation.
QStringList Column(const std::vector<std::vector<Variant>>& rows, int col = 0) {
    QStringList out;
    for (const auto& r : rows) out << VarToStr(r.at(col));
    return out;
}

}  // namespace

// The column types come from the declarations even though the session table is empty, because
// Execute alone fills in the column descriptions.
TEST(ErpSchema, DeclaredTypesGiveFieldTypes) {
    ErpDatabase db;
    auto st = db.Conn().Prepare(QStringLiteral(
        "SELECT CHAVE, NUMERO, DATA, CARACTER FROM ORVEX.CLAUSULA_IN"));
    std::vector<db::BoundParam> none;
    st->Execute(none);
    ASSERT_EQ(st->ColumnCount(), 4);
    EXPECT_EQ(st->Column(0).type, FieldType::LargeInt);
    EXPECT_EQ(st->Column(1).type, FieldType::Float);
    EXPECT_EQ(st->Column(2).type, FieldType::Date);
    EXPECT_EQ(st->Column(3).type, FieldType::String);
    st = db.Conn().Prepare(QStringLiteral("SELECT CODIGO_EMPRESA, LOGOTIPO FROM ORVEX_FIS.EMPRESA"));
    st->Execute(none);
    EXPECT_EQ(st->Column(0).type, FieldType::Integer);
    EXPECT_EQ(st->Column(1).type, FieldType::Blob);
}

// LIKE '*BDE*%' takes "*" as a literal and "%" as the only wildcard, so it matches names that
// begin with "*BDE*" in capitals. Five of the eight rows match: the ones with orders 0, 1, 2, 5
// and 6.
TEST(ErpSession, SessionParametersAreReadInOrderAndDeleted) {
    ErpDatabase db;
    struct Row {
        const char* name;
        int order;
        Variant value;
    } rows[] = {
        {"*BDE*SERVER NAME", 1, QStringLiteral("erp.db")},
        {"*BDE*USER NAME", 2, QStringLiteral("DEMO")},
        {"*BDE*DEFAULT COMPANY", 0, QStringLiteral("2")},
        {"X*BDE*MIDDLE", 3, QStringLiteral("not read")},
        {"*bde*LOWER", 4, QStringLiteral("not read: LIKE is case-sensitive")},
        {"*BDE*EMPTY", 5, QString()},                 // an empty text is Null
        {"*BDE*TWICE*BDE*", 6, QStringLiteral("x")},
        {"LANGUAGE", 7, QStringLiteral("1")},
    };
    // The value is bound as String, so the empty QString of "*BDE*EMPTY" is stored as Null. The
    // test checks this later through nullValue.
    for (const auto& r : rows)
        Exec(db.Conn(), QStringLiteral("INSERT INTO ORVEX.ORVEX_SESSION (NAME, N_VALUE, C_VALUE) VALUES (:n, :o, :v)"),
             {Param(QStringLiteral("n"), QString::fromUtf8(r.name)), Param(QStringLiteral("o"), r.order),
              Param(QStringLiteral("v"), r.value, FieldType::String)});

    // The query is written in lower case, yet the checks below expect the column names in
    // capitals.
    auto st = db.Conn().Prepare(
        QStringLiteral("select * from orvex.orvex_session where name like '*BDE*%' order by n_value"));
    std::vector<db::BoundParam> none;
    st->Execute(none);
    ASSERT_EQ(st->ColumnCount(), 3);
    EXPECT_EQ(st->Column(0).name, QStringLiteral("NAME"));
    EXPECT_EQ(st->Column(1).name, QStringLiteral("N_VALUE"));
    EXPECT_EQ(st->Column(2).name, QStringLiteral("C_VALUE"));
    QStringList names;
    QList<bool> nullValue;
    while (st->Next()) {
        names << st->Value(0).toString();
        nullValue << VarIsNull(st->Value(2));
    }
    st->Close();
    // The rows come back ordered by N_VALUE: DEFAULT COMPANY (0), SERVER NAME (1), USER NAME (2),
    // EMPTY (5) and TWICE (6). The names that do not match are missing.
    EXPECT_EQ(names, (QStringList{"*BDE*DEFAULT COMPANY", "*BDE*SERVER NAME", "*BDE*USER NAME", "*BDE*EMPTY",
                                  "*BDE*TWICE*BDE*"}));
    EXPECT_EQ(nullValue, (QList<bool>{false, false, false, true, false}));

    // DELETE without FROM is accepted, and Exec returns the affected count. "*bde*LOWER" sorts
    // first because "*" comes before every letter.
    EXPECT_EQ(Exec(db.Conn(), QStringLiteral("delete orvex.orvex_session where name like '*BDE*%'")), 5);
    EXPECT_EQ(Column(Rows(db.Conn(), QStringLiteral("SELECT NAME FROM ORVEX.ORVEX_SESSION ORDER BY NAME"))),
              (QStringList{"*bde*LOWER", "LANGUAGE", "X*BDE*MIDDLE"}));
}

TEST(ErpSession, CompanyIsSetByTheAfterConnectBlocks) {
    ErpDatabase db;
    // Before the after-connect blocks run, the session has no company, so Get_Empresa is Null.
    EXPECT_TRUE(VarIsNull(Value(db.Conn(), QStringLiteral("select ORVEX.PKG_ORVEX.Get_Empresa EMPRESA from dual"))));
    AfterConnect(db.Conn(), 2);
    auto rows = Rows(db.Conn(), QStringLiteral("select ORVEX.PKG_ORVEX.Get_Empresa EMPRESA from dual"));
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(VarToInt(rows[0][0]), 2);
}

TEST(ErpSession, NlsParametersGiveTheModulesFormats) {
    ErpDatabase db;
    // The session is first given other formats, so the next block must override them.
    // TO_CHAR(1234.5) then gives "1234,5" with a decimal comma, and "1234,5" reads back as 1234.5.
    Exec(db.Conn(), QStringLiteral("ALTER SESSION SET NLS_DATE_FORMAT = 'YYYY-MM-DD'"));
    Exec(db.Conn(), QStringLiteral("ALTER SESSION SET NLS_NUMERIC_CHARACTERS = '.,'"));
    Exec(db.Conn(), kSetNls);
    EXPECT_EQ(VarToStr(Value(db.Conn(), QStringLiteral("SELECT TO_CHAR(TO_DATE('25/12/2026', 'DD/MM/YYYY')) D FROM DUAL"))),
              QStringLiteral("25/12/2026"));
    EXPECT_EQ(VarToStr(Value(db.Conn(), QStringLiteral("SELECT TO_CHAR(1234.5) N FROM DUAL"))), QStringLiteral("1234,5"));
    EXPECT_DOUBLE_EQ(VarToFloat(Value(db.Conn(), QStringLiteral("SELECT TO_NUMBER('1234,5') N FROM DUAL"))), 1234.5);
}

TEST(ErpSession, RoleIsEnabled) {
    ErpDatabase db;
    // The role statement is accepted with no effect to check. Only its lack of an exception is
    // tested.
    EXPECT_NO_THROW(Exec(db.Conn(), QStringLiteral("SET ROLE ORVEX_USER IDENTIFIED BY A1B2C3")));
}

// Two connections on one file keep separate company values, so setting one does not change the
// other.
TEST(ErpSession, CompanyIsPerConnection) {
    ErpDatabaseFile file;
    auto one = file.Open();
    auto two = file.Open();
    AfterConnect(*one, 2);
    AfterConnect(*two, 1);
    const QString get = QStringLiteral("select ORVEX.PKG_ORVEX.Get_Empresa EMPRESA from dual");
    EXPECT_EQ(VarToInt(Value(*one, get)), 2);
    EXPECT_EQ(VarToInt(Value(*two, get)), 1);
}

// The connection is opened through the driver registry from a parameter list instead of the test
// helper. It still has the package routines and the session-private table.
TEST(ErpSession, ConnectionsFromParametersGetTheRoutines) {
    ErpDatabaseFile file;
    db::sqlite::RegisterSqliteDriver();
    auto driver = db::FindDriver(QStringLiteral("SQLITE"));
    ASSERT_TRUE(driver);
    auto c = driver->Connect({{QStringLiteral("SERVER NAME"), file.Path()},
                              {QStringLiteral("USER NAME"), QStringLiteral("DEMO")},
                              {QStringLiteral("PASSWORD"), QString()}});
    AfterConnect(*c, 1);
    EXPECT_EQ(VarToInt(Value(*c, QStringLiteral("select ORVEX.PKG_ORVEX.Get_Empresa EMPRESA from dual"))), 1);
    Exec(*c, QStringLiteral("INSERT INTO ORVEX.CLAUSULA_IN (CHAVE, NUMERO) VALUES (1, 1)"));
}

TEST(ErpRoutines, ConfigurationColumns) {
    ErpDatabase db;
    // The demo configuration row: a flag stored as 0, a text column, a column left Null, and an
    // unknown column that raises Exception.
    EXPECT_EQ(VarToInt(Value(db.Conn(), QStringLiteral("SELECT ATIVA_NOTA_ENTRADA_UNIFICADA FROM ORVEX.CONFIG_ORVEX"))), 0);
    auto rows = Rows(db.Conn(), QStringLiteral("SELECT imprime_nota_entrada FROM ORVEX.CONFIG_ORVEX"));
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0][0].toString(), QStringLiteral("ex_imprime_nota_entrada_montaro"));
    EXPECT_TRUE(VarIsNull(Value(db.Conn(), QStringLiteral("SELECT IMPRIME_GUIA_TRANSITO FROM ORVEX.CONFIG_ORVEX"))));
    EXPECT_THROW(Value(db.Conn(), QStringLiteral("SELECT COLUNA_QUE_NAO_EXISTE FROM ORVEX.CONFIG_ORVEX")), Exception);
}

// The sequence starts at 1 and grows by one on each NEXTVAL, across separate statements. The
// lower-case name reaches the same sequence, and an unknown one raises Exception.
TEST(ErpRoutines, NextValueOfASequence) {
    ErpDatabase db;
    const QString next = QStringLiteral("SELECT ORVEX_MAT.SQ_NOTA_ENTRADA.NEXTVAL SEQUENCIAL FROM DUAL");
    auto st = db.Conn().Prepare(next);
    std::vector<db::BoundParam> none;
    st->Execute(none);
    ASSERT_TRUE(st->Next());
    EXPECT_EQ(st->Column(0).name, QStringLiteral("SEQUENCIAL"));
    EXPECT_EQ(VarToFloat(st->Value(0)), 1.0);
    st->Close();
    EXPECT_EQ(VarToFloat(Value(db.Conn(), next)), 2.0);
    EXPECT_EQ(VarToFloat(Value(db.Conn(), QStringLiteral("SELECT orvex_mat.sq_nota_entrada.nextval SEQUENCIAL FROM DUAL"))), 3.0);
    EXPECT_THROW(Value(db.Conn(), QStringLiteral("SELECT ORVEX_MAT.SQ_NAO_EXISTE.NEXTVAL SEQUENCIAL FROM DUAL")), Exception);
}

TEST(ErpRoutines, NoOpUpdateOfDual) {
    ErpDatabase db;
    // The no-op update reports one affected row and leaves DUAL with its single row and DUMMY 'X'.
    EXPECT_EQ(Exec(db.Conn(), QStringLiteral("UPDATE DUAL SET DUMMY = DUMMY")), 1);
    EXPECT_EQ(VarToStr(Value(db.Conn(), QStringLiteral("SELECT DUMMY FROM DUAL"))), QStringLiteral("X"));
    EXPECT_EQ(Rows(db.Conn(), QStringLiteral("SELECT DUMMY FROM DUAL")).size(), 1u);
}

TEST(ErpRoutines, ServerDateUserAndUid) {
    ErpDatabase db;
    // The alias "Data" comes back as DATA, typed Date. The server time must be within 120 seconds
    // of the local clock.
    auto st = db.Conn().Prepare(QStringLiteral("select SYSDATE Data from DUAL"));
    std::vector<db::BoundParam> none;
    st->Execute(none);
    ASSERT_TRUE(st->Next());
    EXPECT_EQ(st->Column(0).name, QStringLiteral("DATA"));
    EXPECT_EQ(st->Column(0).type, FieldType::Date);
    const QDateTime server = st->Value(0).toDateTime();
    st->Close();
    EXPECT_LT(qAbs(server.secsTo(QDateTime::currentDateTime())), 120);

    // USER is the demo installation's user, and UID only has to be numeric.
    EXPECT_EQ(VarToStr(Value(db.Conn(), QStringLiteral("select user USER from dual"))), QStringLiteral("DEMO"));
    const Variant uid = Value(db.Conn(), QStringLiteral("select uid CODIGO_USER from dual"));
    EXPECT_TRUE(VarIsNumeric(uid));
}

TEST(ErpRoutines, CompanyNameLogoAndLineOfBusiness) {
    ErpDatabase db;
    AfterConnect(db.Conn(), 2);
    EXPECT_EQ(VarToStr(Value(db.Conn(),
                             QStringLiteral("select RAZAO_SOCIAL NOME from ORVEX_FIS.EMPRESA WHERE Codigo_Empresa=:empresa"),
                             {Param(QStringLiteral("empresa"), 1.0, FieldType::Float)}))
                  .toUpper(),
              QStringLiteral("FRIGORÍFICO VALE VERDE LTDA"));
    // An unknown company code gives no rows rather than a Null row.
    EXPECT_TRUE(Rows(db.Conn(), QStringLiteral("select RAZAO_SOCIAL NOME from ORVEX_FIS.EMPRESA WHERE Codigo_Empresa=:empresa"),
                     {Param(QStringLiteral("empresa"), 99.0, FieldType::Float)})
                    .empty());

    const QByteArray logo("\x89PNG\r\n\x1a\n\0\1\2", 11);
    Exec(db.Conn(), QStringLiteral("UPDATE ORVEX_FIS.EMPRESA SET LOGOTIPO = :logo WHERE CODIGO_EMPRESA = 2"),
         {Param(QStringLiteral("logo"), logo, FieldType::Blob)});
    // The filter reads the session company, so the logo written for company 2 is seen only while
    // the session company is 2. After switching to 1 the result is Null.
    const QString logoSql = QStringLiteral("SELECT LOGOTIPO FROM ORVEX_FIS.EMPRESA\n WHERE CODIGO_EMPRESA = ORVEX.PKG_ORVEX.GET_EMPRESA");
    EXPECT_EQ(Value(db.Conn(), logoSql).toByteArray(), logo);
    AfterConnect(db.Conn(), 1);
    EXPECT_TRUE(VarIsNull(Value(db.Conn(), logoSql)));

    EXPECT_EQ(VarToStr(Value(db.Conn(),
                             QStringLiteral("SELECT RAMO_ATIVIDADE FROM ORVEX_FIS.EMPRESA \n WHERE CODIGO_EMPRESA = :CODIGO_EMPRESA "),
                             {Param(QStringLiteral("CODIGO_EMPRESA"), 1.0, FieldType::Float)})),
              QStringLiteral("Abate de bovinos e fabricação de produtos de carne"));
}

TEST(ErpRoutines, InstallationNameInCapitals) {
    ErpDatabase db;
    // The installation name is compared in capitals, through UPPER over MIN of the names.
    EXPECT_EQ(VarToStr(Value(db.Conn(), QStringLiteral("select UPPER(min(name)) NAME from ORVEX.parameters"))),
              QStringLiteral("ORVEX DEMONSTRAÇÃO"));
}

TEST(ErpRoutines, KeyBoundAsText) {
    ErpDatabase db;
    // The bind name "1" is an ordinary name here, matched like any other.
    const QString sql = QStringLiteral("SELECT RAZAO_SOCIAL FROM ORVEX_FIS.EMPRESA WHERE CODIGO_EMPRESA = :1");
    // A number column compared with text converts the text; the empty text is Null and matches nothing.
    EXPECT_EQ(Rows(db.Conn(), sql, {Param(QStringLiteral("1"), QStringLiteral("1"), FieldType::String)}).size(), 1u);
    EXPECT_TRUE(Rows(db.Conn(), sql, {Param(QStringLiteral("1"), QString(""), FieldType::String)}).empty());
}

TEST(ErpRoutines, EntityActive) {
    ErpDatabase db;
    Exec(db.Conn(), QStringLiteral("INSERT INTO ORVEX_VEN.ENTIDADE (ID_ENTIDADE, NOME, ATIVA) VALUES (2, 'Inativa', 0)"));
    // Leading blanks and line breaks in the statement text are accepted.
    const QString sql = QStringLiteral(" select ativa \n   from orvex_ven.entidade \n  where id_entidade = :id_entidade ");
    // The lambda binds the entity id as Float. Id 1 comes from the demo data, id 2 is inserted
    // above as inactive, and 999 does not exist.
    auto ativa = [&](double id) {
        return Rows(db.Conn(), sql, {Param(QStringLiteral("id_entidade"), id, FieldType::Float)});
    };
    ASSERT_EQ(ativa(1).size(), 1u);
    EXPECT_EQ(VarToInt(ativa(1)[0][0]), 1);
    EXPECT_EQ(VarToInt(ativa(2)[0][0]), 0);
    EXPECT_TRUE(ativa(999).empty());
}

TEST(ErpRoutines, IntegrationResourceConfigured) {
    ErpDatabase db;
    Exec(db.Conn(), QStringLiteral("INSERT INTO ORVEX_MAT.INTEGRACAO_API (ID_INTEGRACAO_API, NOME, URL) VALUES (1, 'Webhook Orvex', 'http://127.0.0.1:8080')"));
    Exec(db.Conn(), QStringLiteral("INSERT INTO ORVEX_MAT.INTEGRACAO_API (ID_INTEGRACAO_API, NOME, URL) VALUES (2, 'Monitoramento de Viagem', NULL)"));
    Exec(db.Conn(), QStringLiteral("INSERT INTO ORVEX_MAT.INTEGRACAO_RECURSO (ID_INTEGRACAO_RECURSO, ID_INTEGRACAO_API, NOME_RECURSO) VALUES (1, 1, 'NOTA_ENTRADA')"));
    Exec(db.Conn(), QStringLiteral("INSERT INTO ORVEX_MAT.INTEGRACAO_RECURSO (ID_INTEGRACAO_RECURSO, ID_INTEGRACAO_API, NOME_RECURSO) VALUES (2, 2, 'CARGA')"));
    // Both sides are upper-cased, so "HOOK" matches the API name by substring, while the resource
    // must match whole. An API with a Null URL never counts.
    const QString sql = QStringLiteral(
        "select 1\n"
        "  from orvex_mat.integracao_api ia, orvex_mat.integracao_recurso ir\n"
        " where upper(ir.nome_recurso) = upper(:NomeRecurso)\n"
        "   and ir.id_integracao_api = ia.id_integracao_api\n"
        "   and upper(ia.nome) like ('%'||upper(:nomeApi)||'%')\n"
        "   and ia.url is not null");
    struct Case {
        const char* api;
        const char* resource;
        bool configured;
    } cases[] = {
        {"webhook", "nota_entrada", true},
        {"HOOK", "NOTA_ENTRADA", true},
        {"webhook", "NOTA", false},          // the resource matches whole
        {"monitoramento", "carga", false},   // no URL
        {"xyz", "NOTA_ENTRADA", false},
    };
    for (const auto& c : cases) {
        const auto rows = Rows(db.Conn(), sql,
                               {Param(QStringLiteral("NomeRecurso"), QString::fromUtf8(c.resource), FieldType::String),
                                Param(QStringLiteral("nomeApi"), QString::fromUtf8(c.api), FieldType::String)});
        EXPECT_EQ(!rows.empty(), c.configured) << c.api << " " << c.resource;
    }
}

TEST(ErpRoutines, BankSlipHomologation) {
    ErpDatabase db;
    Exec(db.Conn(), QStringLiteral("INSERT INTO ORVEX_FIN.HOMOLOGACAO_BOLETO (ID_ESPECIE_COBRANCA, SEQUENCIAL_CONTA_CORRENTE, VERSAO_PATCH, HOMOLOGADO, CHAVE_BOLETO) VALUES (3, 10, '7.1', NULL, 'abc')"));
    // NVL turns the Null HOMOLOGADO into 0. The same type with account 11 matches nothing.
    const QString sql = QStringLiteral(
        "select hb.versao_patch, nvl(hb.homologado,0) homologado, hb.chave_boleto\n"
        "  from orvex_fin.homologacao_boleto hb\n"
        " where hb.id_especie_cobranca = :id_especie_cobranca\n"
        "   and hb.sequencial_conta_corrente = :sequencial_conta_corrente");
    auto rows = Rows(db.Conn(), sql, {Param(QStringLiteral("id_especie_cobranca"), 3.0, FieldType::Float),
                                      Param(QStringLiteral("sequencial_conta_corrente"), 10.0, FieldType::Float)});
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(VarToInt(rows[0][1]), 0);
    EXPECT_TRUE(Rows(db.Conn(), sql, {Param(QStringLiteral("id_especie_cobranca"), 3.0, FieldType::Float),
                                      Param(QStringLiteral("sequencial_conta_corrente"), 11.0, FieldType::Float)})
                    .empty());
}

// The IN-list rows: the value travels as text and lands in its column's type.
TEST(ErpClausulaIn, TextValuesConvertWithTheSessionFormats) {
    ErpDatabase db;
    // The session formats must be in place before the inserts, because they decide how
    // "25/12/2026" and "1234,5" are read.
    AfterConnect(db.Conn());
    auto insert = [&](const char* column, int key, const QString& text) {
        Exec(db.Conn(),
             QStringLiteral("INSERT INTO ORVEX.CLAUSULA_IN ( CHAVE , %1 ) VALUES ( :CHAVE , :DADOS )").arg(QLatin1String(column)),
             {Param(QStringLiteral("CHAVE"), key, FieldType::Integer), Param(QStringLiteral("DADOS"), text, FieldType::String)});
    };
    // A date with no time is stored at midnight, and the second date keeps its time of day.
    insert("DATA", 7, QStringLiteral("25/12/2026"));
    insert("DATA", 7, QStringLiteral("31/01/2027 13:45:10"));
    insert("NUMERO", 8, QStringLiteral("1234,5"));
    insert("CARACTER", 9, QStringLiteral("ABC"));

    auto dates = Rows(db.Conn(), QStringLiteral("SELECT DATA FROM ORVEX.CLAUSULA_IN WHERE CHAVE = 7 ORDER BY DATA"));
    ASSERT_EQ(dates.size(), 2u);
    EXPECT_EQ(dates[0][0].toDateTime(), QDateTime(QDate(2026, 12, 25), QTime(0, 0)));
    EXPECT_EQ(dates[1][0].toDateTime(), QDateTime(QDate(2027, 1, 31), QTime(13, 45, 10)));
    EXPECT_DOUBLE_EQ(VarToFloat(Value(db.Conn(), QStringLiteral("SELECT NUMERO FROM ORVEX.CLAUSULA_IN WHERE CHAVE = 8"))), 1234.5);
    // Date arithmetic works on the stored dates, as on Oracle.
    EXPECT_EQ(VarToInt(Value(db.Conn(), QStringLiteral(
                  "SELECT COUNT(*) FROM ORVEX.CLAUSULA_IN WHERE CHAVE = 7 AND DATA >= TO_DATE('01/01/2027', 'DD/MM/YYYY')"))), 1);

    // The DELETE removes both key-7 rows, leaving the key-8 and key-9 rows, so the count is 2.
    EXPECT_EQ(Exec(db.Conn(), QStringLiteral("DELETE ORVEX.CLAUSULA_IN WHERE CHAVE = :Chave"),
                   {Param(QStringLiteral("Chave"), 7, FieldType::Integer)}), 2);
    EXPECT_EQ(VarToInt(Value(db.Conn(), QStringLiteral("SELECT COUNT(*) FROM ORVEX.CLAUSULA_IN"))), 2);
}

// The session table's rows stay private to their connection even after COMMIT.
TEST(ErpClausulaIn, RowsArePrivateToTheirConnection) {
    ErpDatabaseFile file;
    auto one = file.Open();
    auto two = file.Open();
    const QString count = QStringLiteral("SELECT COUNT(*) FROM ORVEX.CLAUSULA_IN WHERE CHAVE = 1");
    Exec(*one, QStringLiteral("INSERT INTO ORVEX.CLAUSULA_IN (CHAVE, NUMERO) VALUES (1, 10)"));
    Exec(*one, QStringLiteral("COMMIT"));
    EXPECT_EQ(VarToInt(Value(*one, count)), 1);
    EXPECT_EQ(VarToInt(Value(*two, count)), 0);
    Exec(*two, QStringLiteral("INSERT INTO ORVEX.CLAUSULA_IN (CHAVE, NUMERO) VALUES (1, 20)"));
    Exec(*two, QStringLiteral("INSERT INTO ORVEX.CLAUSULA_IN (CHAVE, NUMERO) VALUES (1, 30)"));
    EXPECT_EQ(VarToInt(Value(*one, count)), 1);
    EXPECT_EQ(VarToInt(Value(*two, count)), 2);
    // A fresh connection starts empty.
    EXPECT_EQ(VarToInt(Value(*file.Open(), count)), 0);
}

// The audit routine's block.
namespace {
// The inner block catches any error and does nothing, so a failing insert never reaches the
// caller. Its COMMIT applies to the whole session.
const QString kAuditBlock = QStringLiteral(
    "begin\n"
    " begin\n"
    "  insert into ORVEX.LOG_ORVEX (USUARIO, DATA, FORM, ACTION, OBSERVACAO)\n"
    "    values (USER, sysdate, :form, :action, :log ); \n"
    "  commit;\n"
    " EXCEPTION WHEN others THEN\n"
    "   null;\n"
    " end;\n"
    "end;");

// The form, action and log values bound to the block, all as String.
std::vector<db::BoundParam> AuditParams() {
    return {Param(QStringLiteral("form"), QStringLiteral("TF_Nota_Entrada"), FieldType::String),
            Param(QStringLiteral("action"), QStringLiteral("Exclui"), FieldType::String),
            Param(QStringLiteral("log"), QStringLiteral("Nota 123 excluída"), FieldType::String)};
}
}  // namespace

TEST(ErpAudit, BlockWritesTheRowAndCommitsTheSession) {
    ErpDatabaseFile file;
    auto c = file.Open();
    auto other = file.Open();
    // An explicit transaction with an insert still pending, to show what the block's COMMIT does
    // to it.
    c->StartTransaction();
    Exec(*c, QStringLiteral("INSERT INTO ORVEX.PARAMETERS (NAME) VALUES ('pending')"));
    Exec(*c, kAuditBlock, AuditParams());
    // The block's COMMIT ended the whole transaction, the earlier insert included.
    EXPECT_FALSE(c->InTransaction());
    // A second connection reads the log, so the row is visible only if it was committed. USUARIO
    // is filled from USER, which is DEMO.
    auto rows = Rows(*other, QStringLiteral("SELECT USUARIO, DATA, FORM, ACTION, OBSERVACAO FROM ORVEX.LOG_ORVEX"));
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0][0].toString(), QStringLiteral("DEMO"));
    EXPECT_LT(qAbs(rows[0][1].toDateTime().secsTo(QDateTime::currentDateTime())), 120);
    EXPECT_EQ(rows[0][2].toString(), QStringLiteral("TF_Nota_Entrada"));
    EXPECT_EQ(rows[0][3].toString(), QStringLiteral("Exclui"));
    EXPECT_EQ(rows[0][4].toString(), QStringLiteral("Nota 123 excluída"));
    // The pending PARAMETERS insert is visible to the other connection too.
    EXPECT_EQ(VarToInt(Value(*other, QStringLiteral("SELECT COUNT(*) FROM ORVEX.PARAMETERS WHERE NAME = 'pending'"))), 1);
}

TEST(ErpAudit, BlockSwallowsAFailingInsert) {
    ErpDatabase db;
    // Dropping the log table makes the block's insert fail, and the block's handler absorbs the
    // failure.
    Exec(db.Conn(), QStringLiteral("DROP TABLE ORVEX.LOG_ORVEX"));
    EXPECT_NO_THROW(Exec(db.Conn(), kAuditBlock, AuditParams()));
    // Without the handler the same failure reaches the caller.
    EXPECT_THROW(Exec(db.Conn(), QStringLiteral(
                     "begin\n  insert into ORVEX.LOG_ORVEX (USUARIO) values (USER);\nend;")),
                 Exception);
}

// The error form's path for a failed online accounting.
TEST(ErpAccountingInconsistencies, RecordedForTheListAndReset) {
    ErpDatabase db;
    // The 300-character description goes beyond the 250 characters the list's SUBSTR keeps.
    const QString description(300, QLatin1Char('x'));
    // The pending entry is a list of six values, placed in the session under its key for
    // grava_inconsistencia to write as a row.
    db.Session().Set(erpdb::keys::InconsistenciasPendentes(),
                     QVariantList{QVariantList{1, QDateTime(QDate(2026, 12, 1), QTime(0, 0)), QStringLiteral("NE 10"),
                                               QStringLiteral("NE"), QStringLiteral("123"), description}});
    // The block text has no line breaks around BEGIN and END; the driver still accepts it.
    Exec(db.Conn(), QStringLiteral("BEGIN") + QStringLiteral("  ORVEX_FIS.PKG_INCONSISTENCIA_CONTABIL.grava_inconsistencia;") +
                        QStringLiteral("END;"));
    const QString list = QStringLiteral(
        "select i.*, substr(i.descricao_erro, 1, 250) descricao\n"
        "  from orvex_fis.inconsistencia_contabilizacao i\n"
        " order by data, especie");
    auto rows = Rows(db.Conn(), list);
    ASSERT_EQ(rows.size(), 1u);
    // The seven values per row are the table's columns from i.* plus the derived DESCRICAO. Index
    // 6 is that derived column, cut to 250 characters.
    ASSERT_EQ(rows[0].size(), 7u);
    EXPECT_EQ(VarToInt(rows[0][0]), 1);
    EXPECT_EQ(rows[0][1].toDateTime().date(), QDate(2026, 12, 1));
    EXPECT_EQ(rows[0][4].toString(), QStringLiteral("123"));
    EXPECT_EQ(rows[0][6].toString().size(), 250);

    Exec(db.Conn(), QStringLiteral("BEGIN") + QStringLiteral("  ORVEX_FIS.PKG_INCONSISTENCIA_CONTABIL.zera_inconsistencia;") +
                        QStringLiteral("  DELETE ORVEX_FIS.INCONSISTENCIA_CONTABILIZACAO;") + QStringLiteral("END;"));
    EXPECT_TRUE(Rows(db.Conn(), list).empty());
    // Nothing pending records nothing.
    Exec(db.Conn(), QStringLiteral("BEGIN  ORVEX_FIS.PKG_INCONSISTENCIA_CONTABIL.grava_inconsistencia;END;"));
    EXPECT_TRUE(Rows(db.Conn(), list).empty());
}

TEST(ErpRoutines, CompaniesPermittedToTheUser) {
    ErpDatabase db;
    // EMPRESAS_PERMITIDAS gives the companies the session user has permission rows for.
    const QString sql = QStringLiteral(
        "SELECT CODIGO_EMPRESA FROM ORVEX_FIS.EMPRESA WHERE CODIGO_EMPRESA IN (SELECT * FROM ORVEX.EMPRESAS_PERMITIDAS) ORDER BY 1");
    EXPECT_EQ(Column(Rows(db.Conn(), sql)), (QStringList{"1", "2"}));
    Exec(db.Conn(), QStringLiteral("DELETE ORVEX.USUARIO_PERMISSAO WHERE CODIGO_EMPRESA = 2"));
    EXPECT_EQ(Column(Rows(db.Conn(), sql)), (QStringList{"1"}));
    // A database for user OUTRO has no permission rows, so nothing is listed.
    ErpDatabase other(Contents::Demo, QStringLiteral("OUTRO"));
    EXPECT_TRUE(Rows(other.Conn(), sql).empty());
}
