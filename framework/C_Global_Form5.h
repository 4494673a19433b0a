#pragma once
// The empty toolbar frame of the newer family; no behaviour of its own.
#include "framework/C_Global_Form.h"

class TF_Global_Form5 : public TForm {
    ORVEX_CLASS(TF_Global_Form5, TForm)
public:
    explicit TF_Global_Form5(TComponent* owner = nullptr);
    TPanel* Panel_ToolBar;
    TPanel* Panel_TopToolBar;
    TToolBar* ToolBar1;
    TBevel* Bevel_Panel;
};
