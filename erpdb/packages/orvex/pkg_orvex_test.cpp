/*
 * Checks the session company and the rights flags of ORVEX.PKG_ORVEX, and also
 * ORVEX.PERMISSAO_EMPRESA. The queries run against demo databases opened either as the default
 * user or as OUTRO. SetCompany calls SET_EMPRESA from an anonymous block, and it must run before
 * Rights, because the flags are read for the current company.
 */
#include "platform/rtl/Exception.h"
#include "testing/ErpDatabase.h"

#include <gtest/gtest.h>

// Readable failures.
static void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

using namespace erptest;
using db::FieldType;

namespace {

// NVL turns a Null flag into 0, and the aliases name the columns. The GET_ functions are called
// without parentheses.
const QString kRights = QStringLiteral(
    "SELECT NVL(orvex.pkg_orvex.get_NO_INSERT,0) NO_INSERT, NVL(orvex.pkg_orvex.get_NO_UPDATE,0) NO_UPDATE, "
    "NVL(orvex.pkg_orvex.get_NO_DELETE,0) NO_DELETE from DUAL");

void SetCompany(db::Connection& c, double company) {
    Exec(c, QStringLiteral("BEGIN ORVEX.PKG_ORVEX.SET_EMPRESA(:empresa); END;"),
         {Param(QStringLiteral("empresa"), company, FieldType::Float)});
}

// Any other result shape gives an empty list, which fails every comparison.
QList<int> Rights(db::Connection& c) {
    const auto rows = Rows(c, kRights);
    if (rows.size() != 1 || rows[0].size() != 3) return {};
    return {int(VarToInt(rows[0][0])), int(VarToInt(rows[0][1])), int(VarToInt(rows[0][2]))};
}

}  // namespace

TEST(PkgOrvex, RightsOfTheUserInTheCurrentCompany) {
    ErpDatabase db;
    // This denies updates in company 2 and sets its NO_DELETE to Null. Company 1 keeps the
    // fixture's values, which all read as 0.
    Exec(db.Conn(), QStringLiteral("UPDATE ORVEX.USUARIO_PERMISSAO SET NO_UPDATE = 1, NO_DELETE = NULL WHERE CODIGO_EMPRESA = 2"));
    SetCompany(db.Conn(), 1);
    EXPECT_EQ(Rights(db.Conn()), (QList<int>{0, 0, 0}));
    SetCompany(db.Conn(), 2);
    EXPECT_EQ(Rights(db.Conn()), (QList<int>{0, 1, 0}));   // Null counts as allowed
    // Runs the rights query again only to check that the aliases name the columns.
    auto st = db.Conn().Prepare(kRights);
    std::vector<db::BoundParam> none;
    st->Execute(none);
    EXPECT_EQ(st->Column(0).name, QStringLiteral("NO_INSERT"));
    EXPECT_EQ(st->Column(1).name, QStringLiteral("NO_UPDATE"));
    EXPECT_EQ(st->Column(2).name, QStringLiteral("NO_DELETE"));
}

TEST(PkgOrvex, RightsAreDeniedFlagsOnlyWhereTheTableSaysSo) {
    // In the demo contents, the user OUTRO has no row in USUARIO_PERMISSAO.
    ErpDatabase db(Contents::Demo, QStringLiteral("OUTRO"));
    SetCompany(db.Conn(), 1);
    // A user without a rights row gets Null, which the module reads as allowed.
    EXPECT_TRUE(VarIsNull(Value(db.Conn(), QStringLiteral("SELECT orvex.pkg_orvex.get_NO_INSERT FROM DUAL"))));
    // The flags are read at each call, so a row inserted now takes effect at once.
    Exec(db.Conn(), QStringLiteral("INSERT INTO ORVEX.USUARIO_PERMISSAO (USUARIO, CODIGO_EMPRESA, NO_INSERT, NO_UPDATE, NO_DELETE) VALUES ('OUTRO', 1, 1, 1, 1)"));
    EXPECT_EQ(Rights(db.Conn()), (QList<int>{1, 1, 1}));
}

TEST(PkgOrvex, CompanyKeepsItsValueAndIsUsableInConditions) {
    ErpDatabase db;
    SetCompany(db.Conn(), 2);
    // The function is called both with and without parentheses and in mixed case, and both forms
    // must give the same value.
    EXPECT_EQ(VarToInt(Value(db.Conn(), QStringLiteral("select ORVEX.PKG_ORVEX.Get_Empresa EMPRESA from dual"))), 2);
    EXPECT_EQ(VarToInt(Value(db.Conn(), QStringLiteral("select orvex.pkg_orvex.get_empresa() EMPRESA from dual"))), 2);
    // In the demo data, company 2's UF is MT.
    EXPECT_EQ(VarToStr(Value(db.Conn(), QStringLiteral(
                  "SELECT UF FROM ORVEX_FIS.EMPRESA WHERE CODIGO_EMPRESA = ORVEX.PKG_ORVEX.GET_EMPRESA"))),
              QStringLiteral("MT"));
    // A company set to Null reads back as Null.
    Exec(db.Conn(), QStringLiteral("BEGIN ORVEX.PKG_ORVEX.SET_EMPRESA(NULL); END;"));
    EXPECT_TRUE(VarIsNull(Value(db.Conn(), QStringLiteral("select ORVEX.PKG_ORVEX.Get_Empresa EMPRESA from dual"))));
}

TEST(PermissaoEmpresa, CompaniesTheUserMaySee) {
    ErpDatabase db;
    const QString sql = QStringLiteral(
        "SELECT CODIGO_EMPRESA FROM ORVEX_FIS.EMPRESA WHERE ORVEX.PERMISSAO_EMPRESA(CODIGO_EMPRESA) = 1 ORDER BY 1");
    // The default user has rights rows for two companies.
    EXPECT_EQ(Rows(db.Conn(), sql).size(), 2u);
    Exec(db.Conn(), QStringLiteral("DELETE ORVEX.USUARIO_PERMISSAO WHERE CODIGO_EMPRESA = 1"));
    const auto rows = Rows(db.Conn(), sql);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(VarToInt(rows[0][0]), 2);

    ErpDatabase other(Contents::Demo, QStringLiteral("OUTRO"));
    // OUTRO has no rights rows, so no company passes the check.
    EXPECT_TRUE(Rows(other.Conn(), sql).empty());
}
