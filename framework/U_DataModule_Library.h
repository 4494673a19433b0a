#pragma once
// The module's data module: the database component "Data_Base" every query
// runs on, the translation dispatcher of the translated forms, and the
// localizer of the grid pack's texts.
#include "framework/Traducao.h"
#include "platform/db/Query.h"
#include "platform/ui/cxGrid.h"

class TDataModule_Library : public TComponent {
    ORVEX_CLASS(TDataModule_Library, TComponent)
public:
    explicit TDataModule_Library(TComponent* owner = nullptr);
    ~TDataModule_Library() override;

    TsiLangDispatcher* siLangDispatcher_Main;
    TDatabase* Database1;
    TcxLocalizer* cxLocalizer;

    void Database1AfterConnect(TObject* Sender);
    void DataModuleCreate(TObject* Sender);
    void SetEmpresa(double codigo_empresa);

    // Name of the installation setting that holds the password of the role ORVEX_USER.
    static QString ConfiguracaoSenhaPapel() { return QStringLiteral("SenhaPapelOrvexUser"); }
    // Name of the installation setting that holds the scrambler's key suffix.
    static QString ConfiguracaoSufixoCifra() { return QStringLiteral("CifraTextoSufixo"); }
};

extern TDataModule_Library* DataModule_Library;

// The session parameters the host left in ORVEX.ORVEX_SESSION ("*BDE*" rows),
// as name=value lines; the rows are deleted afterwards.
void LeParametrosSessao(QString& parametros);
