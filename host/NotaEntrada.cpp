// The library the host loads: its C exports and its load and unload steps.
#include "host/CicloModulo.h"
#include "framework/Modulo.h"
#include "invoice/classic/U_Nota_Entrada.h"
#include "platform/rtl/Exception.h"

#include <QString>
#include <cstdio>
#include <optional>

#define NOTA_ENTRADA_EXPORT extern "C" __attribute__((visibility("default")))

namespace {
// A failure of the load step cannot leave the loader; the host hears of it
// at its first call.
std::optional<QString> gFalhaCarga;

void VerificaCarga() {
    if (gFalhaCarga) throw Exception(QStringLiteral("Falha ao carregar o módulo: ") + *gFalhaCarga);
}

[[noreturn]] void TelaIndisponivel(const char* classe) {
    throw Exception(QStringLiteral("A tela %1 não está disponível nesta versão do módulo.").arg(QLatin1String(classe)));
}
}  // namespace

NOTA_ENTRADA_EXPORT void DBSync(int, void* handle, int) {
    VerificaCarga();
    SincronizaBanco(static_cast<db::Connection*>(handle));
}

NOTA_ENTRADA_EXPORT void executa_nota_entrada(int, bool modal) {
    VerificaCarga();
    MostraFormulario(CriaNotaEntrada(AplicacaoModulo()), modal);
}

NOTA_ENTRADA_EXPORT void Ex_F_Nota_Entrada_Novo(int, bool modal) {
    VerificaCarga();
    (void)modal;  // MostraFormulario(new TF_Nota_Entrada_Novo(AplicacaoModulo()), modal) once the console exists
    TelaIndisponivel("TF_Nota_Entrada_Novo");
}

NOTA_ENTRADA_EXPORT void LibExit() { FinalizaModulo(); }

__attribute__((constructor)) static void CarregaBiblioteca() {
    try {
        IniciaModulo(reinterpret_cast<const void*>(&DBSync));
    } catch (const std::exception& e) {
        gFalhaCarga = QString::fromUtf8(e.what());
        std::fprintf(stderr, "nota_entrada: %s\n", e.what());
    }
}

__attribute__((destructor)) static void DescarregaBiblioteca() { DescarregaModulo(); }
