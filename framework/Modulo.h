#pragma once
// What the module as a whole owns: its application object (owner of the
// singletons and of the forms created on demand), the address that names the
// module among the loaded libraries, the installation settings, and the rule
// that finds a print routine by the name stored in the configuration.
#include "platform/rtl/Classes.h"
#include "platform/rtl/Exception.h"
#include <QString>

class TRDprint;

// The module's own application object. It lives from the first call to the
// unload of the library (DestroiAplicacaoModulo), so forms whose code lives in
// the module never outlive it.
TComponent* AplicacaoModulo();
void DestroiAplicacaoModulo();

// An address inside the module's own library; the exports are looked up
// there. nullptr: the code does not run inside the module.
void DefineModuloProprio(const void* enderecoNoModulo);
const void* ModuloProprio();

// Settings of the installation (not per user), under
// "Software\Quorvale\NotaEntrada"; empty when not set.
QString LeConfiguracaoInstalacao(const QString& nome);
void GravaConfiguracaoInstalacao(const QString& nome, const QString& valor);
QString ChaveConfiguracaoInstalacao();

// A print routine named in the configuration could not be reached.
class ErroCarregandoDll : public Exception {
public:
    ErroCarregandoDll() : Exception(QStringLiteral("erro tratado")) {}
    QString ClassName() const override { return QStringLiteral("ErroCarregandoDll"); }
};

// The client layouts: owner of what the layout creates, the text printer the
// layout prints on, and the inbound invoice's key.
extern "C" {
typedef void (*TProcImpressaoNotaEntrada)(TComponent* AOwner, TRDprint* RDprint, double SequencialNotaEntrada);
}

// The export of the module whose name is in the configuration column
// (trimmed, letter case counts). Raises ErroCarregandoDll for a Null or blank
// name, a module without an address, or a name it does not export.
void* BuscaRotinaConfigurada(const QString& colunaConfiguracao);

// Prints an inbound invoice on the installation's layout (column
// imprime_nota_entrada). A layout that cannot be reached shows "Não foi
// possível executar a impressão da nota!"; failures of the layout itself pass on.
void ImprimeNotaEntradaConfigurada(TComponent* AOwner, TRDprint* RDprint, double SequencialNotaEntrada);
