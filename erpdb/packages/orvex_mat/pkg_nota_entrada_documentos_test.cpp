#include "testing/ErpDatabase.h"

#include <gtest/gtest.h>

using namespace erptest;

namespace {

int Referenciada(ErpDatabase& db, const Variant& nota) {
    return VarToInt(Value(db.Conn(),
                          QStringLiteral("SELECT orvex_mat.pkg_nota_entrada.verificanotareferenciada(:n) REFERENCIADA FROM DUAL"),
                          {Param(QStringLiteral("n"), nota, db::FieldType::Float)}));
}

void Relaciona(ErpDatabase& db, int id, int nota, const char* tipo, const char* coluna, int valor) {
    Exec(db.Conn(),
         QStringLiteral("INSERT INTO ORVEX_MAT.NOTA_ENTRADA_DOCUMENTOS (ID_NOTA_ENTRADA_DOCUMENTOS, SEQUENCIAL_NOTA_ENTRADA, TIPO, %1) "
                        "VALUES (:id, :nota, :tipo, :valor)")
             .arg(QString::fromLatin1(coluna)),
         {Param("id", id), Param("nota", nota), Param("tipo", QString::fromLatin1(tipo)), Param("valor", valor)});
}

}  // namespace

TEST(PkgNotaEntradaDocumentos, ReferencedInvoiceRuleByTheRelatedDocuments) {
    ErpDatabase db(Contents::Schema);
    // Nothing related, unknown or no invoice: no restriction.
    EXPECT_EQ(Referenciada(db, 5), 0);
    EXPECT_EQ(Referenciada(db, Null()), 0);

    // Other documents only: the items' stock-expense accounts, once there are items.
    Relaciona(db, 1, 5, "S", "NOTA_SAIDA_RELACIONADA", 70);
    EXPECT_EQ(Referenciada(db, 5), 0);
    Exec(db.Conn(), "INSERT INTO ORVEX_MAT.ITEM_ENTRADA (SEQUENCIAL_ITEM_ENTRADA, SEQUENCIAL_NOTA_ENTRADA) VALUES (1, 5)");
    EXPECT_EQ(Referenciada(db, 5), 2);

    // A related inbound invoice wins over everything else.
    Relaciona(db, 2, 5, "E", "NOTA_ENTRADA_RELACIONADA", 4);
    EXPECT_EQ(Referenciada(db, 5), 1);
    // Rows of another invoice do not count.
    EXPECT_EQ(Referenciada(db, 4), 0);
}
