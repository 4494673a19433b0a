/*
 * Builds the shared toolbar frame on this form and keeps its four parts in the form's own fields.
 */
#include "framework/C_Global_Form5.h"

TF_Global_Form5::TF_Global_Form5(TComponent* owner) : TForm(owner) {
    SetName(QStringLiteral("F_Global_Form5"));
    TFrameToolBar f = CriaFrameToolBar(this);
    Panel_ToolBar = f.Panel_ToolBar;
    Panel_TopToolBar = f.Panel_TopToolBar;
    ToolBar1 = f.ToolBar1;
    Bevel_Panel = f.Bevel_Panel;
}
