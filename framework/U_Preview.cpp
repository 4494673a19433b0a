/*
 * Report preview window and the viewer control it hosts. TppViewer generates pages from its Report
 * into a TReportPreview and tracks the current page, the zoom mode and the two scroll offsets. It
 * reports changes through OnPageChange and OnStatusChange. TF_Preview builds its toolbar, zoom
 * list, page edit, status bar and popup menu in code and routes each button and menu item to the
 * viewer. Execute only assigns the report and shows the window; pages are generated on the first
 * entry into the page edit after each showing, or by a print.
 */
#include "framework/U_Preview.h"

#include "platform/print/PrintUi.h"

#include <QPrinter>
#include <algorithm>

// ---- the viewer -------------------------------------------------------------

TppViewer::TppViewer(TComponent* owner) : TCustomControl(owner) {}
TppViewer::~TppViewer() = default;

void TppViewer::GeneratePages() {
    // Does nothing until Report is set. Regenerating replaces the previous pages and resets both
    // offsets before the zoom is reapplied to the new document.
    if (!Report) return;
    SetStatus(QStringLiteral("Gerando páginas..."));
    preview_ = std::make_unique<TReportPreview>(Report->Generate());
    vert_ = horz_ = 0;
    ApplyZoom();
    PageChanged();
}

// Both return 0 before any pages are generated.
int TppViewer::PageCount() const { return preview_ ? preview_->PageCount() : 0; }
int TppViewer::AbsolutePageNo() const { return preview_ ? preview_->CurrentPage() : 0; }

void TppViewer::GotoPage(int page) {
    if (!preview_) return;
    const int before = preview_->CurrentPage();
    preview_->GoToPage(page);
    // The vertical offset resets only when the page really changes, so a request that leaves the
    // page unchanged keeps the scroll position.
    if (preview_->CurrentPage() != before) vert_ = 0;
    // PageChanged always runs, which refreshes the status text and, through OnPageChange, the page
    // edit.
    PageChanged();
}

void TppViewer::FirstPage() { GotoPage(1); }
// Requests outside the page range, such as page 0, are passed to GoToPage unchanged.
void TppViewer::PriorPage() { GotoPage(AbsolutePageNo() - 1); }
void TppViewer::NextPage() { GotoPage(AbsolutePageNo() + 1); }
void TppViewer::LastPage() { GotoPage(PageCount()); }

void TppViewer::SetZoomSetting(TppZoomSetting z) {
    zoomSetting_ = z;
    ApplyZoom();
}

void TppViewer::SetZoomPercentage(int percent) {
    // The percentage is floored at 1 (0 becomes 1%), and the mode switches to a fixed percentage.
    zoomPercentage_ = std::max(1, percent);
    zoomSetting_ = zsPercentage;
    ApplyZoom();
}

// Before generation this reports the requested percentage rather than a computed zoom.
double TppViewer::Zoom() const { return preview_ ? preview_->Zoom() : zoomPercentage_; }

void TppViewer::ApplyZoom() {
    if (preview_) {
        // The available area leaves a Space margin on each side and is at least 1 pixel, so a
        // control of zero size still passes a positive size.
        const int w = std::max(1, Width - 2 * Space);
        const int h = std::max(1, Height - 2 * Space);
        switch (zoomSetting_) {
        case zsPageWidth: preview_->ZoomToPageWidth(w); break;
        case zsWholePage: preview_->ZoomToWholePage(w, h); break;
        case zsPercentage: preview_->SetZoom(zoomPercentage_); break;
        }
    }
    // The offsets are clamped again because a new zoom changes the page's pixel size and so the
    // scroll ranges.
    SetVertPosition(vert_);
    SetHorzPosition(horz_);
    Changed();
}

QSizeF TppViewer::PagePixels() const {
    if (!preview_) return {};
    // The page size is scaled by the zoom percentage: an 800-unit-tall page at 150 is 1200 pixels.
    return preview_->Document().PageSize * (preview_->Zoom() / 100.0);
}

// The scroll range is how far the page plus its margins exceed the control, and never negative. A
// page 1200 high with Space 10 in a control 900 high gives 320.
int TppViewer::VertRange() const { return std::max(0, int(PagePixels().height()) + 2 * Space - Height); }
int TppViewer::HorzRange() const { return std::max(0, int(PagePixels().width()) + 2 * Space - Width); }

void TppViewer::SetVertPosition(int p) {
    // Clamped to 0 through the range, so a page smaller than the control stays at 0.
    vert_ = std::clamp(p, 0, VertRange());
    Changed();
}

void TppViewer::SetHorzPosition(int p) {
    horz_ = std::clamp(p, 0, HorzRange());
    Changed();
}

QImage TppViewer::CurrentPageImage() const { return preview_ ? preview_->CurrentImage() : QImage(); }

void TppViewer::Print() {
    // Printing without a preview generates the pages first; without a Report nothing happens.
    if (!preview_) GeneratePages();
    if (!preview_) return;
    QPrinter printer(QPrinter::HighResolution);
    // The print job is named by the report's Title, or by its Name when Title is empty.
    printer.setDocName(Report->Title.isEmpty() ? Report->Name() : Report->Title);
    // A cancelled print dialog returns without printing and leaves the status unchanged.
    if (!CurrentPrintUi().PrintDialog(printer)) return;
    SetStatus(QStringLiteral("Imprimindo..."));
    preview_->Document().Print(printer);
    // PageChanged replaces the printing status with the page status.
    PageChanged();
}

void TppViewer::PageChanged() {
    // On page 2 of 5 this gives "Página 2 de 5".
    SetStatus(PageCount() > 0 ? QStringLiteral("Página %1 de %2").arg(AbsolutePageNo()).arg(PageCount())
                              : QStringLiteral("Nenhuma página"));
    Changed();
    if (OnPageChange) OnPageChange(this);
}

void TppViewer::SetStatus(const QString& s) {
    // OnStatusChange fires only when the text really changes.
    if (s == status_) return;
    status_ = s;
    if (OnStatusChange) OnStatusChange(this);
}

// ---- the window -------------------------------------------------------------

TF_Preview::TF_Preview(TComponent* owner) : TForm(owner) {
    SetName(QStringLiteral("F_Preview"));
    Caption = QStringLiteral("Visualização");
    WindowState = wsMaximized;
    // The size is set to the screen as well as maximized, so the viewer's starting size below can
    // be computed from it.
    Width = Screen->Width;
    Height = Screen->Height;

    ToolBar1 = new TToolBar(this);
    ToolBar1->SetName(QStringLiteral("ToolBar1"));
    ToolBar1->Parent = this;
    ToolBar1->Align = alTop;
    ToolBar1->Height = 30;
    ToolBar1->ShowCaptions = true;
    B_Sair = CriaBotao(this, ToolBar1, QStringLiteral("B_Sair"), QStringLiteral("&Sair"), QStringLiteral("Fechar a janela"));
    B_Imprime = CriaBotao(this, ToolBar1, QStringLiteral("B_Imprime"), QStringLiteral("&Imprime"),
                          QStringLiteral("Imprimir o relatório"));
    ToolButton1 = CriaDivisor(this, ToolBar1, QStringLiteral("ToolButton1"));
    SpeedButton3 = CriaBotao(this, ToolBar1, QStringLiteral("SpeedButton3"), {}, QStringLiteral("Primeira página"));
    SpeedButton4 = CriaBotao(this, ToolBar1, QStringLiteral("SpeedButton4"), {}, QStringLiteral("Página anterior"));
    SpeedButton5 = CriaBotao(this, ToolBar1, QStringLiteral("SpeedButton5"), {}, QStringLiteral("Próxima página"));
    SpeedButton6 = CriaBotao(this, ToolBar1, QStringLiteral("SpeedButton6"), {}, QStringLiteral("Última página"));
    ToolButton2 = CriaDivisor(this, ToolBar1, QStringLiteral("ToolButton2"));
    Label1 = new TLabel(this);
    Label1->SetName(QStringLiteral("Label1"));
    Label1->Parent = ToolBar1;
    Label1->Caption = QStringLiteral("Paginação");
    NumEdit1 = new TNumEdit(this);
    NumEdit1->SetName(QStringLiteral("NumEdit1"));
    NumEdit1->Parent = ToolBar1;
    NumEdit1->SetAlignment(taCenter);
    NumEdit1->Decimals = 0;
    NumEdit1->Value = 1;
    NumEdit1->Hint = QStringLiteral("Ir para a página ...");
    NumEdit1->ShowHint = true;
    NumEdit1->TabStop = true;
    NumEdit1->TabOrder = 0;
    NumEdit1->Width = 40;
    Label2 = new TLabel(this);
    Label2->SetName(QStringLiteral("Label2"));
    Label2->Parent = ToolBar1;
    Label2->Caption = QStringLiteral("Zoom");
    AdrockComboBox1 = new TComboBox(this);
    AdrockComboBox1->SetName(QStringLiteral("AdrockComboBox1"));
    AdrockComboBox1->Parent = ToolBar1;
    AdrockComboBox1->Style = csDropDownList;
    AdrockComboBox1->Hint = QStringLiteral("Zoom");
    AdrockComboBox1->ShowHint = true;
    AdrockComboBox1->TabStop = true;
    AdrockComboBox1->TabOrder = 1;
    // These texts are matched literally in AdrockComboBox1Change, so changing one here needs the
    // same change there.
    for (const char* item : {"Largura da Página", "Página Inteira", "Tamanho Normal", "10%", "25%", "50%", "75%", "100%",
                             "150%"})
        AdrockComboBox1->Items.Add(QString::fromUtf8(item));

    Panel_Status = new TPanel(this);
    Panel_Status->SetName(QStringLiteral("Panel_Status"));
    Panel_Status->Parent = this;
    Panel_Status->Align = alBottom;
    Panel_Status->Height = 20;
    L_Status = new TLabel(this);
    L_Status->SetName(QStringLiteral("L_Status"));
    L_Status->Parent = Panel_Status;
    L_Status->Align = alClient;

    ppViewer1 = new TppViewer(this);
    ppViewer1->SetName(QStringLiteral("ppViewer1"));
    ppViewer1->Parent = this;
    ppViewer1->Align = alClient;
    ppViewer1->Width = Width;
    // Starting viewer height is the form height minus the toolbar and the status bar.
    ppViewer1->Height = Height - ToolBar1->Height - Panel_Status->Height;

    PopupMenu1 = new TPopupMenu(this);
    PopupMenu1->SetName(QStringLiteral("PopupMenu1"));
    Imprime1 = CriaItem(PopupMenu1, QStringLiteral("Imprime1"), QStringLiteral("Imprime"), QStringLiteral("Ctrl+P"));
    N1 = CriaSeparador(PopupMenu1, QStringLiteral("N1"));
    Irparapgina1 = CriaItem(PopupMenu1, QStringLiteral("Irparapgina1"), QStringLiteral("Ir para página ..."),
                            QStringLiteral("Ctrl+G"));
    Zoom1 = CriaItem(PopupMenu1, QStringLiteral("Zoom1"), QStringLiteral("Zoom"), QStringLiteral("Ctrl+Z"));
    N2 = CriaSeparador(PopupMenu1, QStringLiteral("N2"));
    Sair1 = CriaItem(PopupMenu1, QStringLiteral("Sair1"), QStringLiteral("Sair"), QStringLiteral("Esc"));
    PopupMenu = PopupMenu1;

    // Handlers are bound only after every control exists. The Imprime and Sair menu items share
    // the buttons' handlers.
    OnShow = [this](TObject* s) { FormShow(s); };
    NumEdit1->OnEnter = [this](TObject* s) { NumEdit1Enter(s); };
    NumEdit1->OnExit = [this](TObject* s) { NumEdit1Exit(s); };
    NumEdit1->OnKeyDown = [this](TObject* s, Word& k, TShiftState sh) { NumEdit1KeyDown(s, k, sh); };
    AdrockComboBox1->OnChange = [this](TObject* s) { AdrockComboBox1Change(s); };
    ppViewer1->OnPageChange = [this](TObject* s) { ppViewer1PageChange(s); };
    ppViewer1->OnStatusChange = [this](TObject* s) { ppViewer1StatusChange(s); };
    B_Imprime->OnClick = [this](TObject* s) { B_ImprimeClick(s); };
    Imprime1->OnClick = [this](TObject* s) { B_ImprimeClick(s); };
    B_Sair->OnClick = [this](TObject* s) { B_SairClick(s); };
    Sair1->OnClick = [this](TObject* s) { B_SairClick(s); };
    SpeedButton3->OnClick = [this](TObject* s) { SpeedButton3Click(s); };
    SpeedButton4->OnClick = [this](TObject* s) { SpeedButton4Click(s); };
    SpeedButton5->OnClick = [this](TObject* s) { SpeedButton5Click(s); };
    SpeedButton6->OnClick = [this](TObject* s) { SpeedButton6Click(s); };
    Irparapgina1->OnClick = [this](TObject* s) { Irparapgina1Click(s); };
    Zoom1->OnClick = [this](TObject* s) { Zoom1Click(s); };
    DoCreate();
}

void TF_Preview::Execute(TReport* Report) {
    ppViewer1->Report = Report;
    ShowModal();
}

void TF_Preview::FormShow(TObject*) {
    // Executed is reset at each showing, so the first entry into the page edit generates pages for
    // the report now assigned.
    Executed = false;
    // Selects the first zoom item, "Largura da Página".
    AdrockComboBox1->ItemIndex = 0;
}

void TF_Preview::NumEdit1Enter(TObject*) {
    if (Executed) return;
    ppViewer1->GeneratePages();
    Executed = true;
}

void TF_Preview::NumEdit1Exit(TObject*) {
    // The typed value is truncated to an int. Return calls this method too.
    ppViewer1->GotoPage(int(NumEdit1->Value()));
}

void TF_Preview::NumEdit1KeyDown(TObject* Sender, Word& Key, TShiftState Shift) {
    TppViewer* v = ppViewer1;
    // PageUp and PageDown move ten increments; the arrow keys move one.
    const int step = v->ScrollIncrement;
    const bool ctrl = Shift.Contains(ssCtrl);
    switch (Key) {
    case VK_RETURN: NumEdit1Exit(Sender); break;
    case VK_PRIOR:
        // At the top of a page, PageUp goes to the bottom of the previous page. At the bottom,
        // PageDown goes to the top of the next page.
        if (v->VertPosition() > 0) {
            v->SetVertPosition(v->VertPosition() - 10 * step);
        } else if (v->AbsolutePageNo() > 1) {
            v->PriorPage();
            // Set after PriorPage because GotoPage resets the offset to 0 when the page changes.
            v->SetVertPosition(v->VertRange());
        }
        break;
    case VK_NEXT:
        if (v->VertPosition() < v->VertRange()) {
            v->SetVertPosition(v->VertPosition() + 10 * step);
        } else if (v->AbsolutePageNo() < v->PageCount()) {
            v->NextPage();
            v->SetVertPosition(0);
        }
        break;
    case VK_HOME:
        // Ctrl+Home and Ctrl+End change page; without Ctrl these keys scroll within the page.
        if (ctrl) v->FirstPage();
        else v->SetVertPosition(0);
        break;
    case VK_END:
        if (ctrl) v->LastPage();
        else v->SetVertPosition(v->VertRange());
        break;
    case VK_LEFT: v->SetHorzPosition(v->HorzPosition() - step); break;
    case VK_RIGHT: v->SetHorzPosition(v->HorzPosition() + step); break;
    case VK_UP: v->SetVertPosition(v->VertPosition() - step); break;
    case VK_DOWN: v->SetVertPosition(v->VertPosition() + step); break;
    // Other keys return with nothing changed; Key is left as it is in every case.
    default: return;
    }
}

void TF_Preview::AdrockComboBox1Change(TObject*) {
    const QString item = AdrockComboBox1->Text();
    if (item == QStringLiteral("Largura da Página")) {
        ppViewer1->SetZoomSetting(TppViewer::zsPageWidth);
    } else if (item == QStringLiteral("Página Inteira")) {
        ppViewer1->SetZoomSetting(TppViewer::zsWholePage);
    } else if (item == QStringLiteral("Tamanho Normal")) {
        ppViewer1->SetZoomPercentage(100);
    } else if (item.endsWith(QLatin1Char('%'))) {
        // "75%" loses its sign and sets 75.
        ppViewer1->SetZoomPercentage(item.chopped(1).toInt());
    }
    // Focus returns to the page edit so that keyboard navigation keeps working.
    if (NumEdit1->CanFocus()) NumEdit1->SetFocus();
}

// Keeps the page edit in step with the viewer after navigation from any control.
void TF_Preview::ppViewer1PageChange(TObject*) { NumEdit1->Value = ppViewer1->AbsolutePageNo(); }

void TF_Preview::ppViewer1StatusChange(TObject*) { L_Status->Caption = ppViewer1->Status(); }

void TF_Preview::B_ImprimeClick(TObject*) { ppViewer1->Print(); }

void TF_Preview::B_SairClick(TObject*) { Close(); }

void TF_Preview::SpeedButton3Click(TObject*) { ppViewer1->FirstPage(); }
void TF_Preview::SpeedButton4Click(TObject*) { ppViewer1->PriorPage(); }
void TF_Preview::SpeedButton5Click(TObject*) { ppViewer1->NextPage(); }
void TF_Preview::SpeedButton6Click(TObject*) { ppViewer1->LastPage(); }

// Ctrl+G only moves focus to the page edit, where Return or leaving the edit goes to the page
// typed.
void TF_Preview::Irparapgina1Click(TObject*) {
    if (NumEdit1->CanFocus()) NumEdit1->SetFocus();
}

// Ctrl+Z only moves focus to the zoom list.
void TF_Preview::Zoom1Click(TObject*) {
    if (AdrockComboBox1->CanFocus()) AdrockComboBox1->SetFocus();
}
