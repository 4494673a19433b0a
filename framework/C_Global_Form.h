#pragma once
// The toolbar frame every base form shares, the Enter-key rules, and the
// classic frame form TF_Global_Form.
#include "platform/ui/Forms.h"
#include "platform/ui/Menus.h"
#include "platform/ui/StdCtrls.h"

// The four Enter-key variants: N always moves on; G moves columns in a grid;
// GM also leaves Enter to memos; G0 is G that moves only while some control
// has the focus and ignores a failure to move.
enum class TRegraEnter { N, G, GM, G0 };
// Handles the character Enter (13) as the rule says; other keys pass.
void AplicaRegraEnter(TCustomForm* form, QChar& key, TRegraEnter regra);

// The shared frame: Panel_ToolBar, Panel_TopToolBar, ToolBar1, Bevel_Panel.
struct TFrameToolBar {
    TPanel* Panel_ToolBar = nullptr;
    TPanel* Panel_TopToolBar = nullptr;
    TToolBar* ToolBar1 = nullptr;
    TBevel* Bevel_Panel = nullptr;
};
TFrameToolBar CriaFrameToolBar(TCustomForm* form);
// A flat speed button on the tool bar with the frame's bold navy caption.
TSpeedButton* CriaBotao(TCustomForm* form, TWinControl* parent, const QString& name, const QString& caption,
                        const QString& hint);
// A divider tool button.
TToolButton* CriaDivisor(TCustomForm* form, TWinControl* parent, const QString& name);
// A menu item under the menu's top, clicking `clicks` when given.
TMenuItem* CriaItem(TMenu* menu, const QString& name, const QString& caption, const QString& shortCut = {},
                    TControl* clicks = nullptr);
TMenuItem* CriaSeparador(TMenu* menu, const QString& name);

// A component of the form by name and class; raises when absent.
template <class T> T* Componente(const TComponent* owner, const QString& name) {
    T* c = owner->Find<T>(name);
    if (!c) throw Exception(QStringLiteral("Component %1 not found").arg(name));
    return c;
}

class TF_Global_Form : public TForm {
    ORVEX_CLASS(TF_Global_Form, TForm)
public:
    explicit TF_Global_Form(TComponent* owner = nullptr);
    TPanel* Panel_ToolBar;
    TPanel* Panel_TopToolBar;
    TToolBar* ToolBar1;
    TBevel* Bevel_Panel;
    virtual void B_SairClick(TObject* Sender);
};

// The hourglass for the time of a block, restored also on failure.
class TCursorEspera {
public:
    TCursorEspera();
    ~TCursorEspera();
    TCursorEspera(const TCursorEspera&) = delete;
    TCursorEspera& operator=(const TCursorEspera&) = delete;

private:
    TCursor saved_;
};
