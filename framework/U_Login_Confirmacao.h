#pragma once
// Asks for a database user and password and confirms them by opening a
// second connection with them; the password serves only that attempt.
#include "framework/C_Filter.h"
#include "platform/db/Query.h"

class TF_Login_Confirmacao : public TFilter {
    ORVEX_CLASS(TF_Login_Confirmacao, TFilter)
public:
    explicit TF_Login_Confirmacao(TComponent* owner = nullptr);
    ~TF_Login_Confirmacao() override;

    TImage* Image1;
    TLabel *Label1, *Label2, *Label3;
    TEdit* Usuario;
    TEdit* Senha;
    TPopupMenu* PopupMenu1;
    TMenuItem *Ok1, *Cancel1;
    TQuery* Query1;
    TDatabase* Database_Login;

    bool conectou = false;
    QString current_user;
    int codigo_user = 0;

    void FormShow(TObject* Sender);
    void FormActivate(TObject* Sender);
    void FormClose(TObject* Sender, TCloseAction& Action);
    void UsuarioExit(TObject* Sender);
    void UsuarioKeyDown(TObject* Sender, Word& Key, TShiftState Shift);
    void SenhaKeyDown(TObject* Sender, Word& Key, TShiftState Shift);
    void B_OKClick(TObject* Sender) override;
    void B_CancelaClick(TObject* Sender) override;
    void BitBtn2Click(TObject* Sender);
    bool permiteClienteDevRomaneio();
};
