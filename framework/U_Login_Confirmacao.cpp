/*
 * Confirms a database user and password by opening a second connection, Database_Login. That
 * connection takes the main Data_Base connection's parameters plus the typed user name and
 * password. Success sets conectou and current_user and closes the dialog; failure shows an error
 * and keeps the dialog open for another try. The password is wiped from the connection parameters
 * after every attempt, and closing or destroying the form closes the second connection, so a
 * confirmed login leaves it disconnected. Enter in the password field and Esc in either field
 * click the inherited OK and cancel buttons.
 */
#include "framework/U_Login_Confirmacao.h"
#include "framework/FuncoesBanco.h"
#include "platform/ui/Desktop.h"
#include <memory>

TF_Login_Confirmacao::TF_Login_Confirmacao(TComponent* owner) : TFilter(owner) {
    SetName(QStringLiteral("F_Login_Confirmacao"));
    Caption = QStringLiteral("Login");
    BorderIcons = biSystemMenu;
    Image1 = new TImage(this);
    Image1->SetName(QStringLiteral("Image1"));
    Image1->Parent = this;
    auto label = [this](const QString& name, const QString& text) {
        auto* l = new TLabel(this);
        l->SetName(name);
        l->Parent = this;
        l->Caption = text;
        return l;
    };
    Label1 = label(QStringLiteral("Label1"), QStringLiteral("Digite o nome do usuário e a senha"));
    Label2 = label(QStringLiteral("Label2"), QStringLiteral("Usuário"));
    Usuario = new TEdit(this);
    Usuario->SetName(QStringLiteral("Usuario"));
    Usuario->Parent = this;
    Usuario->TabStop = true;
    // User names are shown in capitals, and UsuarioExit uppercases the text again on leaving the
    // field, so USER NAME is sent in capitals.
    Usuario->CharCase = ecUpperCase;
    Usuario->OnExit = [this](TObject* s) { UsuarioExit(s); };
    Usuario->OnKeyDown = [this](TObject* s, Word& k, TShiftState sh) { UsuarioKeyDown(s, k, sh); };
    Label3 = label(QStringLiteral("Label3"), QStringLiteral("Senha"));
    Senha = new TEdit(this);
    Senha->SetName(QStringLiteral("Senha"));
    Senha->Parent = this;
    Senha->TabStop = true;
    // Letters are forced to lower case as typed, so a password typed in capitals is entered in
    // small letters, as the test checks.
    Senha->CharCase = ecLowerCase;
    Senha->PasswordChar = QChar('*');
    Senha->OnKeyDown = [this](TObject* s, Word& k, TShiftState sh) { SenhaKeyDown(s, k, sh); };
    PopupMenu1 = new TPopupMenu(this);
    PopupMenu1->SetName(QStringLiteral("PopupMenu1"));
    Ok1 = CriaItem(PopupMenu1, QStringLiteral("Ok1"), QStringLiteral("Ok"), QStringLiteral("Enter"));
    Cancel1 = CriaItem(PopupMenu1, QStringLiteral("Cancel1"), QStringLiteral("Cancel"), QStringLiteral("Esc"));
    Cancel1->OnClick = [this](TObject* s) { BitBtn2Click(s); };
    // Not the form's menu: its Enter would swallow the key before the password's own Enter.
    Query1 = new TQuery(this);
    Query1->SetName(QStringLiteral("Query1"));
    Query1->DatabaseName = QStringLiteral("Data_Base");
    Query1->SQL->Add(QStringLiteral("SELECT /*PRG #4760*/ * FROM DUAL"));
    Database_Login = new TDatabase(this);
    Database_Login->SetName(QStringLiteral("Database_Login"));
    Database_Login->DatabaseName = QStringLiteral("Database_Senha");
    // No prompt: B_OKClick supplies the user name and password from the two edits.
    Database_Login->LoginPrompt = false;
    OnShow = [this](TObject* s) { FormShow(s); };
    OnActivate = [this](TObject* s) { FormActivate(s); };
    OnClose = [this](TObject* s, TCloseAction& a) { FormClose(s, a); };
    // The Enter rule of the plain dialog does not apply here.
    OnKeyPress = [](TObject*, QChar&) {};
    DoCreate();
}

TF_Login_Confirmacao::~TF_Login_Confirmacao() { Database_Login->Close(); }

void TF_Login_Confirmacao::FormShow(TObject*) { Query1->Open(); }

// Refilled on every activation, so the user field restarts from RetornaUsuario's value.
void TF_Login_Confirmacao::FormActivate(TObject*) { Usuario->Text = RetornaUsuario(); }

void TF_Login_Confirmacao::FormClose(TObject*, TCloseAction&) { Database_Login->Close(); }

void TF_Login_Confirmacao::UsuarioExit(TObject*) { Usuario->Text = Usuario->Text().toUpper(); }

void TF_Login_Confirmacao::UsuarioKeyDown(TObject*, Word& Key, TShiftState) {
    if (Key == VK_ESCAPE) B_Cancela->Click();
}

void TF_Login_Confirmacao::SenhaKeyDown(TObject*, Word& Key, TShiftState) {
    if (Key == VK_RETURN) B_OK->Click();
    else if (Key == VK_ESCAPE) B_Cancela->Click();
}

void TF_Login_Confirmacao::B_OKClick(TObject*) {
    try {
        // An exception from the main query is caught below and ends in the same refusal as a wrong
        // password.
        Query1->Open();
        Database_Login->Close();
        TDatabase* principal = TDatabase::FindDatabase(QStringLiteral("Data_Base"));
        // Starts from the main connection's parameters so driver and server match it; without a
        // Data_Base database only the values set below are used.
        Database_Login->Params->Clear();
        QString servidor;
        QString driver;
        if (principal) {
            Database_Login->Params->Assign(*principal->Params);
            servidor = principal->Params->Values(QStringLiteral("SERVER NAME"));
            if (principal->Connected()) {
                const auto conn = principal->Connection().Params();
                if (servidor.isEmpty()) servidor = conn.value(QStringLiteral("SERVER NAME"));
                driver = principal->Connection().DriverName();
            }
        }
        // A DRIVER NAME copied from the main parameters wins; the live connection's driver is used
        // only when none was copied.
        if (Database_Login->Params->Values(QStringLiteral("DRIVER NAME")).isEmpty() && !driver.isEmpty())
            Database_Login->DriverName = driver;
        Database_Login->Params->SetValues(QStringLiteral("SERVER NAME"), servidor);
        Database_Login->Params->SetValues(QStringLiteral("USER NAME"), Usuario->Text());
        Database_Login->Params->SetValues(QStringLiteral("PASSWORD"), Senha->Text());
        // A refused logon throws and is caught below; the outcome is read from Connected()
        // afterwards rather than from the exception.
        Database_Login->Open();
    } catch (const std::exception&) {
        // Wrong password, unknown user, locked account: only the refusal below.
    }
    // Wiped on both paths, so the password never stays in the parameter list after an attempt.
    Database_Login->Params->SetValues(QStringLiteral("PASSWORD"), QString());
    if (Database_Login->Connected()) {
        current_user = Usuario->Text();
        conectou = true;
        // FormClose runs on closing and closes Database_Login, so the connection only proves the
        // credentials.
        Close();
        ModalResult = mrOk;
        return;
    }
    conectou = false;
    MessageDlg(QStringLiteral("Senha e usuário não combinam !"), mtError, {mbOK});
    // Focus returns to the password so it can be retyped while the dialog stays open.
    if (Senha->CanFocus()) Senha->SetFocus();
}

void TF_Login_Confirmacao::B_CancelaClick(TObject* Sender) {
    TFilter::B_CancelaClick(Sender);
    conectou = false;
    Close();
}

// Handler of the popup's Cancel item: same outcome as B_CancelaClick without the base class step.
void TF_Login_Confirmacao::BitBtn2Click(TObject*) {
    conectou = false;
    Close();
}

bool TF_Login_Confirmacao::permiteClienteDevRomaneio() {
    auto q = std::make_unique<TQuery>();
    q->DatabaseName = QStringLiteral("Data_Base");
    q->SQL->Add(QStringLiteral("SELECT PERMITE_CLIENTE_DEV_ROMANEIO"));
    q->SQL->Add(QStringLiteral("  FROM ORVEX_RH.FUNCIONARIO"));
    q->SQL->Add(QStringLiteral(" WHERE USERNAME = :USUARIO"));
    q->ParamByName(QStringLiteral("USUARIO"))->AsString = Usuario->Text();
    q->Open();
    // Looks up the name currently in Usuario, not current_user, through Data_Base. No row gives
    // false, and only the value 1 gives true.
    return !q->IsEmpty() && q->Fields[0]->AsInteger() == 1;
}
