// The header editor's related documents and attachments.
#include "invoice/classic/U_Nota_Entrada_Detalhe.h"
#include "invoice/classic/U_Nota_Entrada_Detalhe_Comum.h"

using detalhe::Consulta;

void TF_Nota_Entrada_Detalhe::CriaConjuntosDocumentos() {}
void TF_Nota_Entrada_Detalhe::MostraAnexos() {}
void TF_Nota_Entrada_Detalhe::MostraDocumentos() {}
void TF_Nota_Entrada_Detalhe::ReabreNotasReferenciadas() {}
void TF_Nota_Entrada_Detalhe::TrocaAbaDocumentos() {}
void TF_Nota_Entrada_Detalhe::TrocaAbaAnexos() {}
