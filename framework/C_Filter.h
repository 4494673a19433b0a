/*
 * Both classes derive directly from TForm and each holds a toolbar panel, a toolbar and two
 * buttons. Only TFilter's click handlers are virtual, so B_OKClick and B_CancelaClick can be
 * overridden.
 */
#pragma once
// Plain OK/Cancel dialogs whose subclasses give OK its meaning.
#include "framework/C_Global_Form.h"

class TFilter : public TForm {
    ORVEX_CLASS(TFilter, TForm)
public:
    explicit TFilter(TComponent* owner = nullptr);
    TPanel* Panel_ToolBar;
    TToolBar* ToolBar1;
    TSpeedButton* B_OK;
    TSpeedButton* B_Cancela;
    virtual void B_OKClick(TObject* Sender);
    virtual void B_CancelaClick(TObject* Sender);
    void FormKeyPress(TObject* Sender, QChar& Key);
};

class TFilter5 : public TForm {
    ORVEX_CLASS(TFilter5, TForm)
public:
    explicit TFilter5(TComponent* owner = nullptr);
    TPanel* Panel_ToolBar;
    TToolBar* ToolBar1;
    TSpeedButton* SpeedButton2;   // OK
    TSpeedButton* SpeedButton1;   // Cancel
    void SpeedButton2Click(TObject* Sender);
    void SpeedButton1Click(TObject* Sender);
    void FormKeyPress(TObject* Sender, QChar& Key);
};
