#include "integrations/U_Reclassificacao.h"
#include "framework/FuncoesBanco.h"
#include <exception>

TReclassificacao::TReclassificacao(TComponent* owner) : TComponent(owner) { SetName(QStringLiteral("Reclassificacao")); }

QString TReclassificacao::Post_Reclassificacao(const QString& AId_Reclassificacao, const QString&, const QString&,
                                               const QString&) {
    try {
        if (!RecursoIntegracaoAtivo(QStringLiteral("QuorvaleWebhooks"), QStringLiteral("Reclassificacao")))
            return QStringLiteral("OK");
        // The webhook connection is not wired yet: a configured resource must
        // not pass for a delivered notice.
        return QStringLiteral("Não foi possível enviar a Reclassificacao ") + AId_Reclassificacao +
               QStringLiteral(": conexão com o WebHooks não disponível.");
    } catch (const std::exception& e) {
        return QString::fromUtf8(e.what());
    }
}
