// A module library with the host's four exports, for the host program's
// tests: it records each call (with the session rows it finds) in the file
// named by ORVEX_STUB_LOG, and ORVEX_STUB_SCREEN chooses what the screen
// exports do: "form" shows a small form, anything else fails as a module
// without its screens does.
#include "platform/db/Driver.h"
#include "platform/rtl/Exception.h"
#include "platform/ui/Forms.h"
#include "platform/ui/StdCtrls.h"

#include <QFile>
#include <QTextStream>

#define STUB_EXPORT extern "C" __attribute__((visibility("default")))

namespace {
void Log(const QString& line) {
    QFile f(qEnvironmentVariable("ORVEX_STUB_LOG"));
    if (!f.open(QIODevice::Append | QIODevice::Text)) return;
    QTextStream(&f) << line << '\n';
}

TForm* gScreen = nullptr;

void OpenScreen(const char* name) {
    Log(QStringLiteral("screen %1").arg(QLatin1String(name)));
    if (qEnvironmentVariable("ORVEX_STUB_SCREEN") != QLatin1String("form"))
        throw Exception(QStringLiteral("A tela %1 não está disponível nesta versão do módulo.").arg(QLatin1String(name)));
    gScreen = new TForm(Application);
    gScreen->SetName(QString::fromLatin1(name));
    gScreen->Caption = QStringLiteral("Notas de entrada");
    gScreen->Width = 400;
    gScreen->Height = 200;
    auto* panel = new TPanel(gScreen);
    panel->Parent = gScreen;
    panel->Align = alTop;
    panel->Height = 40;
    panel->Color = clNavy;
    auto* label = new TLabel(gScreen);
    label->Parent = gScreen;
    label->SetBounds(10, 60, 200, 20);
    label->Caption = QStringLiteral("Fornecedor");
    auto* edit = new TEdit(gScreen);
    edit->Parent = gScreen;
    edit->SetBounds(10, 84, 200, 21);
    edit->Text = QStringLiteral("Frigorífico Demo");
    gScreen->Show();
}
}  // namespace

STUB_EXPORT void DBSync(int, void* handle, int) {
    auto* c = static_cast<db::Connection*>(handle);
    auto st = c->Prepare(QStringLiteral("SELECT NAME, N_VALUE, C_VALUE FROM ORVEX.ORVEX_SESSION ORDER BY N_VALUE"));
    std::vector<db::BoundParam> none;
    st->Execute(none);
    QStringList rows;
    while (st->Next()) rows << QStringLiteral("%1|%2|%3").arg(st->Value(0).toString(), st->Value(1).toString(), st->Value(2).toString());
    Log(QStringLiteral("DBSync ") + rows.join(QLatin1Char(';')));
}

STUB_EXPORT void executa_nota_entrada(int, bool) { OpenScreen("TF_Nota_Entrada"); }
STUB_EXPORT void Ex_F_Nota_Entrada_Novo(int, bool) { OpenScreen("TF_Nota_Entrada_Novo"); }

STUB_EXPORT void LibExit() {
    Log(QStringLiteral("LibExit"));
    if (gScreen) gScreen->Free();
    gScreen = nullptr;
}
