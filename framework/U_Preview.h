#pragma once
// The preview window of a report: the viewer with page navigation, a page
// number box, zoom choices and printing.
#include "framework/C_Global_Form.h"
#include "framework/NumEdit.h"
#include "platform/print/Report.h"
#include <memory>

// The report viewer: the generated pages of a report in a scroll box, one
// page at a time, at a zoom.
class TppViewer : public TCustomControl {
    ORVEX_CLASS(TppViewer, TCustomControl)
public:
    enum TppZoomSetting { zsPageWidth, zsWholePage, zsPercentage };
    explicit TppViewer(TComponent* owner = nullptr);
    ~TppViewer() override;

    TReport* Report = nullptr;
    int Space = 30;             // around the page, in screen pixels
    int ScrollIncrement = 8;    // one step of the scroll bars
    TNotifyEvent OnPageChange;
    TNotifyEvent OnStatusChange;

    // Runs the report into pages and shows the first.
    void GeneratePages();
    bool Generated() const { return preview_ != nullptr; }
    int PageCount() const;
    int AbsolutePageNo() const;  // 1-based; 0 without pages
    void FirstPage();
    void PriorPage();
    void NextPage();
    void LastPage();
    void GotoPage(int page);

    TppZoomSetting ZoomSetting() const { return zoomSetting_; }
    void SetZoomSetting(TppZoomSetting z);
    int ZoomPercentage() const { return zoomPercentage_; }
    void SetZoomPercentage(int percent);  // also sets zsPercentage
    double Zoom() const;                  // the zoom in effect, per cent

    // The scroll box's positions and their largest values.
    int VertPosition() const { return vert_; }
    int HorzPosition() const { return horz_; }
    void SetVertPosition(int p);
    void SetHorzPosition(int p);
    int VertRange() const;
    int HorzRange() const;

    QString Status() const { return status_; }
    QImage CurrentPageImage() const;
    // The print dialog, then the printer.
    void Print();

private:
    void ApplyZoom();
    void PageChanged();
    void SetStatus(const QString& s);
    QSizeF PagePixels() const;
    std::unique_ptr<TReportPreview> preview_;
    TppZoomSetting zoomSetting_ = zsPageWidth;
    int zoomPercentage_ = 100;
    int vert_ = 0;
    int horz_ = 0;
    QString status_;
};

class TF_Preview : public TForm {
    ORVEX_CLASS(TF_Preview, TForm)
public:
    explicit TF_Preview(TComponent* owner = nullptr);

    TToolBar* ToolBar1;
    TSpeedButton* B_Sair;
    TSpeedButton* B_Imprime;
    TToolButton* ToolButton1;
    TSpeedButton* SpeedButton3;
    TSpeedButton* SpeedButton4;
    TSpeedButton* SpeedButton5;
    TSpeedButton* SpeedButton6;
    TToolButton* ToolButton2;
    TLabel* Label1;
    TNumEdit* NumEdit1;
    TLabel* Label2;
    TComboBox* AdrockComboBox1;
    TppViewer* ppViewer1;
    TPanel* Panel_Status;
    TLabel* L_Status;
    TPopupMenu* PopupMenu1;
    TMenuItem *Imprime1, *N1, *Irparapgina1, *Zoom1, *N2, *Sair1;
    bool Executed = false;

    // Shows the report in the viewer, modally.
    void Execute(TReport* Report);

    void FormShow(TObject* Sender);
    void NumEdit1Enter(TObject* Sender);
    void NumEdit1Exit(TObject* Sender);
    void NumEdit1KeyDown(TObject* Sender, Word& Key, TShiftState Shift);
    void AdrockComboBox1Change(TObject* Sender);
    void ppViewer1PageChange(TObject* Sender);
    void ppViewer1StatusChange(TObject* Sender);
    void B_ImprimeClick(TObject* Sender);
    void B_SairClick(TObject* Sender);
    void SpeedButton3Click(TObject* Sender);
    void SpeedButton4Click(TObject* Sender);
    void SpeedButton5Click(TObject* Sender);
    void SpeedButton6Click(TObject* Sender);
    void Irparapgina1Click(TObject* Sender);
    void Zoom1Click(TObject* Sender);
};
