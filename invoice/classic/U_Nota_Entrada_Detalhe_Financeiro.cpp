// The header editor's payables and cost distribution.
#include "invoice/classic/U_Nota_Entrada_Detalhe.h"
#include "invoice/classic/U_Nota_Entrada_Detalhe_Comum.h"

using detalhe::Consulta;

void TF_Nota_Entrada_Detalhe::CriaConjuntosFinanceiro() {
    Q_Titulo_Pagar = Consulta(this, QStringLiteral("Q_Titulo_Pagar"),
                              QStringLiteral("SELECT /*PRG #1754*/ T.*, SUM(T.VALOR_TITULO) OVER () VALOR_TOTAL "
                                             "FROM ORVEX_FIN.TITULO_PAGAR T "
                                             "WHERE T.SEQUENCIAL_NOTA_ENTRADA = :SEQUENCIAL_NOTA_ENTRADA "
                                             "ORDER BY T.DATA_VENCIMENTO"));
    Q_Titulo_Pagar->CachedUpdates = true;
}

void TF_Nota_Entrada_Detalhe::MostraCusto() {}
void TF_Nota_Entrada_Detalhe::TrocaAbaFinanceiro() {}

void TF_Nota_Entrada_Detalhe::TrocaAbaTitulos() {
    detalhe::Reabre(Q_Titulo_Pagar, QStringLiteral("SEQUENCIAL_NOTA_ENTRADA"),
                    Cabecalho()->FieldByName(QStringLiteral("SEQUENCIAL_NOTA_ENTRADA"))->GetAsVariant());
}
