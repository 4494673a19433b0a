/*
 * Tests the login dialog against a driver that accepts only user DEMO with password segredo. One
 * case is refused with a wrong password and then confirms; the other checks that each of three
 * cancel paths leaves conectou false.
 */
#include "framework/U_Login_Confirmacao.h"
#include "framework/FormsTestSupport.h"
#include "platform/db/sqlite/SqliteDriver.h"
#include "platform/ui/UserActions.h"

namespace {

// Oracle refuses a logon with a wrong password; the embedded engine keeps no
// passwords, so this driver stands for the server's check in front of it.
class DriverComSenha : public db::Driver {
public:
    QString Name() const override { return QStringLiteral("SQLITE_SENHA"); }
    std::shared_ptr<db::Connection> Connect(const QHash<QString, QString>& p) override {
        // Any other user or password throws like a refused logon; B_OKClick catches it and shows
        // its refusal.
        if (p.value("USER NAME") != "DEMO" || p.value("PASSWORD") != "segredo")
            throw EDatabaseError("ORA-01017: invalid username/password; logon denied");
        return db::sqlite::OpenConnection(p);
    }
};

class LoginTest : public FormsTest {
protected:
    LoginTest() {
        static bool registrado = false;
        // The driver is registered once per process. Each fixture adds DRIVER NAME to Data_Base,
        // so the dialog copies it into its own connection.
        if (!registrado) db::RegisterDriver(std::make_shared<DriverComSenha>());
        registrado = true;
        Data_Base->Params->Add("DRIVER NAME=SQLITE_SENHA");
    }
};

TEST_F(LoginTest, ConfirmsTheUserAndRefusesAWrongPassword) {
    auto* f = new TF_Login_Confirmacao(Application);
    desk.OnModal<TF_Login_Confirmacao>([&](TF_Login_Confirmacao& d) {
        EXPECT_EQ(d.Usuario->Text(), "DEMO");
        ui::Type(d.Senha, "errada");
        ui::Click(d.B_OK);
        EXPECT_EQ(desk.LastMessage().Text, "Senha e usuário não combinam !");
        EXPECT_FALSE(d.conectou);
        EXPECT_EQ(d.ActiveControl(), d.Senha);
        EXPECT_TRUE(d.Visible());
        ui::Retype(d.Senha, "SEGREDO");  // typed in capitals, entered in small letters
        EXPECT_EQ(d.Senha->Text(), "segredo");
        // Enter reaches the focused password field, whose key handler clicks B_OK; the form's own
        // key press does nothing.
        ui::PressKey(&d, VK_RETURN);
    });
    f->ShowModal();
    EXPECT_TRUE(f->conectou);
    EXPECT_EQ(f->current_user, "DEMO");
    // Closing the form closed the second connection, and the password was cleared from its
    // parameters.
    EXPECT_FALSE(f->Database_Login->Connected());
    EXPECT_TRUE(f->Database_Login->Params->Values("PASSWORD").isEmpty());
    f->Free();
}

TEST_F(LoginTest, CancelPathsLeaveItUnconfirmed) {
    // Mode 0 clicks the cancel button, 1 presses Esc and 2 chooses the popup's Cancel item.
    for (int modo = 0; modo < 3; ++modo) {
        auto* f = new TF_Login_Confirmacao(Application);
        desk.OnModal<TF_Login_Confirmacao>([&](TF_Login_Confirmacao& d) {
            ui::Type(d.Senha, "segredo");
            if (modo == 0) ui::Click(d.B_Cancela);
            else if (modo == 1) ui::PressKey(&d, VK_ESCAPE);
            else ui::ChooseMenuItem(d.Cancel1);
        });
        f->ShowModal();
        EXPECT_FALSE(f->conectou) << modo;
        f->Free();
    }
}

}  // namespace
