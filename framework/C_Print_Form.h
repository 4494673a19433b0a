#pragma once
// The classic print-options form: subclasses put a report's options on it and
// bind B_Visualiza and B_Imprime; the base makes sure one preview or print
// runs at a time.
#include "framework/C_Global_Form.h"
#include "platform/ui/Desktop.h"

// The run-once guard both print bases share: takes the focus off the form's
// focused control (its pending edit is written), then runs the handler unless
// one is running already (clicado), clearing clicado also when it fails.
void ExecutaUmaVez(TCustomForm* form, bool& clicado, const TNotifyEvent& handler, TObject* sender);

class TF_Print_Form : public TForm {
    ORVEX_CLASS(TF_Print_Form, TForm)
public:
    // The most derived form runs DoCreate once it has bound its handlers.
    explicit TF_Print_Form(TComponent* owner = nullptr);

    TPanel* Panel_ToolBar;
    TPanel* Panel_TopToolBar;
    TToolBar* ToolBar1;
    TBevel* Bevel_Panel;
    TSpeedButton* B_Visualiza;
    TSpeedButton* B_Imprime;
    TToolButton* ToolButton1;
    TSpeedButton* B_Sair;
    TPrintDialog* PrintDialog1;
    TPopupMenu* PopupMenu1;
    TMenuItem *Visualiza1, *Imprime1, *N1, *Sair1;

    bool BotaoClicado = false;
    TNotifyEvent EventoVisualizaFilho;
    TNotifyEvent EventoImprimeFilho;

    void FormCreate(TObject* Sender);
    void FormShow(TObject* Sender);
    void B_ConfiguraClick(TObject* Sender);
    void B_SairClick(TObject* Sender);
    void B_VisualizaClick(TObject* Sender) {}
    void B_ImprimeClick(TObject* Sender) {}
    void FormKeyPress(TObject* Sender, QChar& Key);

private:
    void BotaoClick(TObject* Sender);
};
