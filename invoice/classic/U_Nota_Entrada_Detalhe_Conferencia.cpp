// The header editor's conference tab: divergences, physical reception and the
// payment protocol.
#include "invoice/classic/U_Nota_Entrada_Detalhe.h"
#include "invoice/classic/U_Nota_Entrada_Detalhe_Comum.h"

using detalhe::Consulta;

void TF_Nota_Entrada_Detalhe::CriaConjuntosConferencia() {}
void TF_Nota_Entrada_Detalhe::GradeRecepcao() {}
void TF_Nota_Entrada_Detalhe::TrocaAbaConferencia() {}
void TF_Nota_Entrada_Detalhe::FechaConferencia() {}
