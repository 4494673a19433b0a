// The header editor's freight notes, import invoices, energy lists and the
// e-document parameters of the session company.
#include "invoice/classic/U_Nota_Entrada_Detalhe.h"
#include "invoice/classic/U_Nota_Entrada_Detalhe_Comum.h"

using detalhe::Consulta;

void TF_Nota_Entrada_Detalhe::CriaConjuntosFreteInvoice() {}
void TF_Nota_Entrada_Detalhe::MostraFreteEnergia() {}
void TF_Nota_Entrada_Detalhe::MostraInvoices() {}
void TF_Nota_Entrada_Detalhe::exibeAbaEnergia() {}
