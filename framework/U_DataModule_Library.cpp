/*
 * Holds the library's shared components: the language dispatcher, the "Data_Base" connection
 * without a login prompt, and the grid-pack localizer. On creation it applies the stored cipher
 * suffix and loads the grid translation file when one exists. Every connection then sets the
 * database role, the NLS parameters and the company. SetEmpresa switches the company later.
 * LeParametrosSessao reads the session's prefixed rows into name=value lines and deletes them.
 */
#include "framework/U_DataModule_Library.h"

#include "framework/FuncoesBanco.h"
#include "framework/FuncoesTexto.h"
#include "framework/Modulo.h"
#include "platform/os/System.h"
#include "platform/rtl/Format.h"
#include <QFileInfo>
#include <QRegularExpression>

// Starts null; nothing in this file assigns it.
TDataModule_Library* DataModule_Library = nullptr;

TDataModule_Library::TDataModule_Library(TComponent* owner) : TComponent(owner) {
    SetName(QStringLiteral("DataModule_Library"));
    siLangDispatcher_Main = new TsiLangDispatcher(this);
    siLangDispatcher_Main->SetName(QStringLiteral("siLangDispatcher_Main"));
    Database1 = new TDatabase(this);
    Database1->SetName(QStringLiteral("Database1"));
    Database1->DatabaseName = QStringLiteral("Data_Base");
    Database1->LoginPrompt = false;
    Database1->AfterConnect = [this](TObject* s) { Database1AfterConnect(s); };
    cxLocalizer = new TcxLocalizer(this);
    cxLocalizer->SetName(QStringLiteral("cxLocalizer"));
    // Runs last because it uses cxLocalizer, which must already exist.
    DataModuleCreate(this);
}

TDataModule_Library::~TDataModule_Library() {
    // Detaching leaves an adopted connection open for its owner.
    Database1->Close();
}

void TDataModule_Library::DataModuleCreate(TObject*) {
    // Data scrambled by earlier versions reads back only with the suffix it was written with.
    const QString sufixo = LeConfiguracaoInstalacao(ConfiguracaoSufixoCifra());
    if (!sufixo.isEmpty()) DefineCifraTextoSufixo(sufixo);

    const QString arquivo = os::HostProgramFolder() + QStringLiteral("/traducaodevexpress.ini");
    if (!QFileInfo::exists(arquivo)) return;
    // Language number 1 counted from 0, or the file's only one.
    const QStringList idiomas = IdiomasArquivoTraducao(arquivo);
    cxLocalizer->LoadFromFile(arquivo);
    // Sections Portuguese, Spanish and English select "Spanish"; a file with one section selects
    // that one.
    cxLocalizer->Locale = idiomas.value(idiomas.size() > 1 ? 1 : 0);
    cxLocalizer->Active = true;
}

void TDataModule_Library::Database1AfterConnect(TObject* Sender) {
    auto* banco = dynamic_cast<TDatabase*>(Sender);
    // Without a TDatabase sender the fixed name "Data_Base" is used.
    const QString nomeBanco = banco ? banco->DatabaseName : QStringLiteral("Data_Base");
    auto q = std::make_unique<TQuery>();
    q->DatabaseName = nomeBanco;

    // The role's password lives in the installation's settings; the statement
    // cannot bind it, so it is checked to be a plain word and kept out of any
    // error text.
    const QString senha = LeConfiguracaoInstalacao(ConfiguracaoSenhaPapel());
    if (senha.isEmpty())
        throw Exception(QStringLiteral("Senha do papel ORVEX_USER não configurada (") + ChaveConfiguracaoInstalacao() +
                        QStringLiteral("\\") + ConfiguracaoSenhaPapel() + QStringLiteral(")."));
    // Only letters, digits, "_", "$" and "#" are accepted, so "abc$1" passes and "a b" raises
    // before any statement runs.
    static const QRegularExpression palavra(QStringLiteral("^[A-Za-z0-9_$#]+$"));
    if (!palavra.match(senha).hasMatch())
        throw Exception(QStringLiteral("Senha do papel ORVEX_USER configurada com caracteres inválidos."));
    try {
        q->SQL->SetText(QStringLiteral("SET ROLE ORVEX_USER IDENTIFIED BY ") + senha);
        q->ExecSQL();
        q->SQL->Clear();
    } catch (const Exception& e) {
        // The text is cleared on both paths so the password does not stay in the query.
        q->SQL->Clear();
        QString texto = e.Message();
        // Every occurrence of the password in the driver's message is masked before it is raised
        // again.
        texto.replace(senha, QStringLiteral("********"));
        throw EDatabaseError(texto);
    }

    q->SQL->SetText(QStringLiteral("BEGIN ORVEX.SET_NLS_PARAMETERS; END;"));
    q->ExecSQL();

    double empresa = 1;
    const QString padrao = banco ? banco->Params->Values(QStringLiteral("DEFAULT COMPANY")) : QString();
    // TryStrToFloat may change empresa even when it fails, hence the reset. "3" gives 3, while an
    // empty or non-numeric parameter gives 1.
    if (!TryStrToFloat(padrao, empresa)) empresa = 1;
    q->SQL->SetText(QStringLiteral("BEGIN ORVEX.PKG_ORVEX.SET_EMPRESA(:empresa); END;"));
    q->ParamByName(QStringLiteral("empresa"))->AsFloat = empresa;
    q->ExecSQL();
}

void TDataModule_Library::SetEmpresa(double codigo_empresa) {
    // Runs on the connection NovaConsulta supplies, not necessarily Database1.
    auto q = NovaConsulta(QStringLiteral("BEGIN ORVEX.PKG_ORVEX.SET_EMPRESA(:empresa); END;"));
    q->ParamByName(QStringLiteral("empresa"))->AsFloat = codigo_empresa;
    q->ExecSQL();
}

void LeParametrosSessao(QString& parametros) {
    QStringList linhas;
    {
        auto q = NovaConsulta(QStringLiteral("select * from orvex.orvex_session where name like '*BDE*%' order by n_value"));
        q->Open();
        for (q->First(); !q->Eof(); q->Next()) {
            QString nome = q->FieldByName(QStringLiteral("name"))->GetAsString();
            // Removes every "*BDE*" in the name, not only the prefix; a row "*BDE*PORT" with
            // c_value 1521 becomes "PORT=1521".
            nome.replace(QStringLiteral("*BDE*"), QString(), Qt::CaseSensitive);
            linhas << nome + QStringLiteral("=") + q->FieldByName(QStringLiteral("c_value"))->GetAsString();
        }
    }
    // The rows are deleted after reading, so a second call finds none and returns an empty string.
    auto d = NovaConsulta(QStringLiteral("delete orvex.orvex_session where name like '*BDE*%'"));
    d->ExecSQL();
    parametros = linhas.join(QLatin1Char('\n'));
}
