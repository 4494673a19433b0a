// The header editor's tax lines and other taxes.
#include "invoice/classic/U_Nota_Entrada_Detalhe.h"
#include "invoice/classic/U_Nota_Entrada_Detalhe_Comum.h"

using detalhe::Consulta;

void TF_Nota_Entrada_Detalhe::CriaConjuntosImpostos() {}
void TF_Nota_Entrada_Detalhe::MostraImpostos() {}
void TF_Nota_Entrada_Detalhe::TrocaAbaImpostos() {}
void TF_Nota_Entrada_Detalhe::BotoesTributacao() {}
void TF_Nota_Entrada_Detalhe::ReabreOutraTributacao() {}
void TF_Nota_Entrada_Detalhe::TelaOutraTributacao() {}
