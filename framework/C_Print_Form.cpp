/*
 * Builds the classic print-options form: the toolbar frame, preview, print and exit buttons, a
 * print dialog, and a popup menu with shortcuts. On creation, the handlers a subclass bound to the
 * preview and print buttons are moved aside and replaced by one guard. The guard runs a handler
 * only while no other preview or print is running. Showing the form enables both buttons by the
 * print permission for the form's name, and Enter follows the grid rule G.
 */
#include "framework/C_Print_Form.h"

#include "framework/FuncoesBanco.h"

void ExecutaUmaVez(TCustomForm* form, bool& clicado, const TNotifyEvent& handler, TObject* sender) {
    // Clearing the active control takes the focus off the focused control first, so its exit
    // handling runs before the handler. The print test checks that a typed option was written by
    // then.
    form->ActiveControl = nullptr;
    // A click made from inside a running handler returns here and runs nothing.
    if (clicado) return;
    clicado = true;
    try {
        if (handler) handler(sender);
    } catch (...) {
        // The flag is reset before rethrowing, so a failed run does not block every later click.
        clicado = false;
        throw;
    }
    clicado = false;
}

TF_Print_Form::TF_Print_Form(TComponent* owner) : TForm(owner) {
    SetName(QStringLiteral("F_Print_Form"));
    Caption = QStringLiteral("Relatorio");
    BorderStyle = bsSingle;
    BorderIcons = biSystemMenu;
    KeyPreview = true;
    TFrameToolBar f = CriaFrameToolBar(this);
    Panel_ToolBar = f.Panel_ToolBar;
    Panel_TopToolBar = f.Panel_TopToolBar;
    ToolBar1 = f.ToolBar1;
    Bevel_Panel = f.Bevel_Panel;
    B_Visualiza = CriaBotao(this, ToolBar1, QStringLiteral("B_Visualiza"), QStringLiteral("&Visualiza"),
                            QStringLiteral("Exibe o relatório no vídeo"));
    B_Imprime = CriaBotao(this, ToolBar1, QStringLiteral("B_Imprime"), QStringLiteral("&Imprime"),
                          QStringLiteral("Imprime o relatório"));
    ToolButton1 = CriaDivisor(this, ToolBar1, QStringLiteral("ToolButton1"));
    B_Sair = CriaBotao(this, ToolBar1, QStringLiteral("B_Sair"), QStringLiteral("&Sair"), QStringLiteral("Fecha a tela"));
    PrintDialog1 = new TPrintDialog(this);
    PrintDialog1->SetName(QStringLiteral("PrintDialog1"));
    PopupMenu1 = new TPopupMenu(this);
    PopupMenu1->SetName(QStringLiteral("PopupMenu1"));
    Visualiza1 = CriaItem(PopupMenu1, QStringLiteral("Visualiza1"), QStringLiteral("&Visualiza"), QStringLiteral("Ctrl+L"));
    Imprime1 = CriaItem(PopupMenu1, QStringLiteral("Imprime1"), QStringLiteral("&Imprime"), QStringLiteral("Ctrl+P"));
    N1 = CriaSeparador(PopupMenu1, QStringLiteral("N1"));
    Sair1 = CriaItem(PopupMenu1, QStringLiteral("Sair1"), QStringLiteral("&Sair"), QStringLiteral("Esc"));
    PopupMenu = PopupMenu1;

    B_Visualiza->OnClick = [this](TObject* s) { B_VisualizaClick(s); };
    B_Imprime->OnClick = [this](TObject* s) { B_ImprimeClick(s); };
    B_Sair->OnClick = [this](TObject* s) { B_SairClick(s); };
    OnCreate = [this](TObject* s) { FormCreate(s); };
    OnShow = [this](TObject* s) { FormShow(s); };
    OnKeyPress = [this](TObject* s, QChar& k) { FormKeyPress(s, k); };
}

void TF_Print_Form::FormCreate(TObject*) {
    Application->ProcessMessages();
    // This must run after the subclass has bound its own OnClick handlers, which is why the most
    // derived form calls DoCreate. Capturing them earlier would keep the base's empty handlers.
    EventoVisualizaFilho = B_Visualiza->OnClick;
    EventoImprimeFilho = B_Imprime->OnClick;
    B_Visualiza->OnClick = [this](TObject* s) { BotaoClick(s); };
    B_Imprime->OnClick = [this](TObject* s) { BotaoClick(s); };
    BotaoClicado = false;
}

void TF_Print_Form::BotaoClick(TObject* Sender) {
    // The captured handler is chosen by the sender, and any sender other than B_Visualiza runs the
    // print handler.
    ExecutaUmaVez(this, BotaoClicado, Sender == B_Visualiza ? EventoVisualizaFilho : EventoImprimeFilho, Sender);
}

void TF_Print_Form::FormShow(TObject*) {
    // Both buttons depend on the same "print" permission, checked against this form's name.
    B_Imprime->Enabled = VerificaPermissao(QStringLiteral("print"), Name());
    B_Visualiza->Enabled = VerificaPermissao(QStringLiteral("print"), Name());
}

void TF_Print_Form::B_ConfiguraClick(TObject*) { PrintDialog1->Execute(); }

void TF_Print_Form::B_SairClick(TObject*) { Close(); }

void TF_Print_Form::FormKeyPress(TObject*, QChar& Key) { AplicaRegraEnter(this, Key, TRegraEnter::G); }
