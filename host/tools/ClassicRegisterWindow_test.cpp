// The classic register in real windows: the Qt desktop shows the list the
// module opens, with the demo invoices in its grid.
#include "invoice/classic/U_Nota_Entrada.h"
#include "platform/db/Query.h"
#include "platform/ui/qt/QtDesktop.h"
#include "testing/ErpDatabase.h"

#include <QApplication>
#include <QImage>
#include <QTableWidget>
#include <gtest/gtest.h>

namespace {

QApplication& App() {
    static int argc = 1;
    static char name[] = "host_tools_tests";
    static char* argv[] = {name, nullptr};
    static QApplication* app = new QApplication(argc, argv);
    return *app;
}

TEST(ClassicRegisterWindow, TheGridShowsTheDemoInvoicesAndTheWindowIsNotBlank) {
    App();
    erptest::ErpDatabase erp;
    erptest::Exec(erp.Conn(), QStringLiteral("BEGIN ORVEX.PKG_ORVEX.SET_EMPRESA(1); END;"));
    TDatabase banco;
    banco.DatabaseName = QStringLiteral("Data_Base");
    banco.Handle = &erp.Conn();
    {
        QtDesktop desktop;
        desktop.Unattended = true;
        TF_Nota_Entrada* tela = CriaNotaEntrada(Application);
        tela->Show();
        desktop.Sync();
        QCoreApplication::processEvents();

        QWidget* janela = desktop.WindowOf(tela);
        ASSERT_NE(janela, nullptr);
        TQuery* q = tela->Q_Nota_Entrada;
        ASSERT_GT(q->RecordCount(), 0);

        // The list's grid is the table with a row per listed invoice.
        QTableWidget* grade = nullptr;
        for (QTableWidget* t : janela->findChildren<QTableWidget*>())
            if (t->rowCount() == q->RecordCount()) grade = t;
        ASSERT_NE(grade, nullptr) << "no table with " << q->RecordCount() << " rows";
        q->First();
        const QString numero = q->FieldByName(QStringLiteral("NOTA_ENTRADA"))->AsString();
        bool achou = false;
        for (int c = 0; c < grade->columnCount(); ++c)
            if (grade->item(0, c) && grade->item(0, c)->text() == numero) achou = true;
        EXPECT_TRUE(achou) << "the first row does not show invoice " << numero.toStdString();

        const QImage imagem = janela->grab().toImage();
        ASSERT_FALSE(imagem.isNull());
        std::set<QRgb> cores;
        for (int y = 0; y < imagem.height(); y += 7)
            for (int x = 0; x < imagem.width(); x += 7) cores.insert(imagem.pixel(x, y));
        EXPECT_GT(cores.size(), 5u) << "the window renders blank";

        tela->Free();
        Application->FreeReleasedForms();
    }
}

}  // namespace
