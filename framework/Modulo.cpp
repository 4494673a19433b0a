/*
 * Holds the module's process-wide state in two file-local pointers: the application object,
 * created on first use, and an address inside the module. Two features build on that state:
 * installation settings under a fixed machine-wide registry key, and a print routine found by the
 * name in a configuration column. BuscaRotinaConfigurada needs DefineModuloProprio to have run
 * first. ImprimeNotaEntradaConfigurada turns a failed lookup into an error box.
 */
#include "framework/Modulo.h"

#include "framework/FuncoesBanco.h"
#include "platform/os/Library.h"
#include "platform/os/Registry.h"
#include "platform/rtl/SysUtils.h"
#include "platform/ui/Desktop.h"

namespace {
TComponent* gAplicacao = nullptr;
const void* gModulo = nullptr;
}  // namespace

TComponent* AplicacaoModulo() {
    if (!gAplicacao) {
        // FreeAndNil in DestroiAplicacaoModulo sets the pointer back to null, so a later call
        // creates a new object.
        gAplicacao = new TApplication();
        gAplicacao->SetName(QStringLiteral("AplicacaoModulo"));
    }
    return gAplicacao;
}

void DestroiAplicacaoModulo() { FreeAndNil(gAplicacao); }

void DefineModuloProprio(const void* enderecoNoModulo) { gModulo = enderecoNoModulo; }
const void* ModuloProprio() { return gModulo; }

QString ChaveConfiguracaoInstalacao() { return QStringLiteral("Software\\Quorvale\\NotaEntrada"); }

QString LeConfiguracaoInstalacao(const QString& nome) {
    TRegistry reg;
    reg.RootKey = HKEY_LOCAL_MACHINE;
    // A missing key gives an empty string instead of raising.
    if (!reg.OpenKeyReadOnly(ChaveConfiguracaoInstalacao())) return {};
    return reg.ReadString(nome);
}

void GravaConfiguracaoInstalacao(const QString& nome, const QString& valor) {
    TRegistry reg;
    reg.RootKey = HKEY_LOCAL_MACHINE;
    // Passing true creates the key when it is absent, so the first write succeeds.
    reg.OpenKey(ChaveConfiguracaoInstalacao(), true);
    reg.WriteString(nome, valor);
}

void* BuscaRotinaConfigurada(const QString& colunaConfiguracao) {
    // Null and blank configuration values both trim to empty and raise the same error.
    const QString nome = Trim(VarToStr(RetornaConfiguracao(colunaConfiguracao)));
    if (nome.isEmpty()) throw ErroCarregandoDll();
    if (!gModulo) throw ErroCarregandoDll();
    void* rotina = os::FindOwnExport(gModulo, nome);
    if (!rotina) throw ErroCarregandoDll();
    return rotina;
}

void ImprimeNotaEntradaConfigurada(TComponent* AOwner, TRDprint* RDprint, double SequencialNotaEntrada) {
    TProcImpressaoNotaEntrada rotina = nullptr;
    try {
        rotina = reinterpret_cast<TProcImpressaoNotaEntrada>(BuscaRotinaConfigurada(QStringLiteral("imprime_nota_entrada")));
    } catch (const ErroCarregandoDll&) {
        Application->MessageBox(QStringLiteral("Não foi possível executar a impressão da nota!"), Application->Title,
                                MB_OK | MB_ICONERROR);
        return;
    }
    // Runs outside the try, so any exception from the routine itself reaches the caller.
    rotina(AOwner, RDprint, SequencialNotaEntrada);
}
