/*
 * Constructs the XML-source dialog under its name, then runs its creation step.
 */
#include "invoice/classic/U_Dados_XML.h"

TF_Dados_XML* F_Dados_XML = nullptr;

TF_Dados_XML::TF_Dados_XML(TComponent* owner) : TForm(owner) {
    SetName(QStringLiteral("F_Dados_XML"));
    DoCreate();
}
