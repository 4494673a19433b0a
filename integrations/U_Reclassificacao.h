#pragma once
// The reclassification webhook: tells the webhook service that an inbound
// invoice was closed ("I") or reopened ("D"). Created without owner by its
// caller and freed after the call.
#include "platform/rtl/Classes.h"
#include <QString>

class TReclassificacao : public TComponent {
    ORVEX_CLASS(TReclassificacao, TComponent)
public:
    explicit TReclassificacao(TComponent* owner = nullptr);

    // "OK" when nothing is to be sent or the service accepted the document;
    // otherwise the failure's text. Never raises.
    QString Post_Reclassificacao(const QString& AId_Reclassificacao, const QString& AOperacao,
                                 const QString& ATipoReclassificacao, const QString& AJsonRetorno);
};
