/*
 * Implements the export dialog and the print form's call that opens it. exportar_relatorio builds
 * the dialog, hands it the query, the report and the column count, shows it modally and frees it
 * whether or not ShowModal throws. The dialog makes its own TF_Print_Form5 in FormCreate and frees
 * it in FormDestroy. On Salvar it passes the report or the query to that form's export for the
 * chosen format.
 */
#include "framework/U_RelatorioExportar.h"

TF_RelatorioExportar::TF_RelatorioExportar(TComponent* owner) : TF_Consult_Form5(owner) {
    SetName(QStringLiteral("F_RelatorioExportar"));
    Caption = QStringLiteral("Exportar");
    // The base consult form's search button becomes the save button; its detail and print buttons
    // are hidden.
    B_Localiza->Caption = QStringLiteral("&Salvar");
    B_Localiza->Hint = QStringLiteral("Salvar");
    b_detalhe->Visible = false;
    b_imprime->Visible = false;

    Label1 = new TLabel(this);
    Label1->SetName(QStringLiteral("Label1"));
    Label1->Parent = this;
    Label1->Caption = QStringLiteral("Formato");
    cxComboFormaExportar = new TcxComboBox(this);
    cxComboFormaExportar->SetName(QStringLiteral("cxComboFormaExportar"));
    cxComboFormaExportar->Parent = this;
    cxComboFormaExportar->Properties().Items.Add(QStringLiteral("Excel"));
    cxComboFormaExportar->Properties().Items.Add(QStringLiteral("PDF"));
    cxComboFormaExportar->Properties().DropDownListStyle = true;
    cxComboFormaExportar->TabStop = true;
    cxComboFormaExportar->TabOrder = 0;
    Label2 = new TLabel(this);
    Label2->SetName(QStringLiteral("Label2"));
    Label2->Parent = this;
    Label2->Caption = QStringLiteral("Caminho");
    caminho = new TEdit(this);
    caminho->SetName(QStringLiteral("caminho"));
    caminho->Parent = this;
    caminho->TabStop = true;
    caminho->TabOrder = 1;
    b_arquivo = new TSpeedButton(this);
    b_arquivo->SetName(QStringLiteral("b_arquivo"));
    b_arquivo->Parent = this;
    SaveDialog1 = new TSaveDialog(this);
    SaveDialog1->SetName(QStringLiteral("SaveDialog1"));
    // A path picked through the dialog defaults to xlsx; the PDF branch adds its own ".pdf".
    SaveDialog1->DefaultExt = QStringLiteral("xlsx");

    B_Localiza->OnClick = [this](TObject* s) { B_LocalizaClick(s); };
    b_arquivo->OnClick = [this](TObject* s) { b_arquivoClick(s); };
    OnCreate = [this](TObject* s) { FormCreate(s); };
    OnShow = [this](TObject* s) { FormShow(s); };
    OnDestroy = [this](TObject* s) { FormDestroy(s); };
    DoCreate();
}

void TF_RelatorioExportar::FormCreate(TObject* Sender) {
    TF_Consult_Form5::FormCreate(Sender);
    F_Print_Form5 = new TF_Print_Form5(Application);
    F_Print_Form5->DoCreate();
}

// Each time the dialog shows, the format is reset to the first item, Excel.
void TF_RelatorioExportar::FormShow(TObject*) { cxComboFormaExportar->ItemIndex = 0; }

void TF_RelatorioExportar::FormDestroy(TObject*) {
    // The null check covers a form whose FormCreate never ran, and clearing the pointer stops a
    // second call from freeing it again.
    if (F_Print_Form5) F_Print_Form5->Free();
    F_Print_Form5 = nullptr;
}

void TF_RelatorioExportar::b_arquivoClick(TObject*) {
    if (SaveDialog1->Execute()) caminho->Text = SaveDialog1->FileName;
}

void TF_RelatorioExportar::B_LocalizaClick(TObject* Sender) {
    TF_Consult_Form5::B_LocalizaClick(Sender);
    // With no path, the person is told, focus goes to the path box if it can take it, and nothing
    // is exported.
    if (caminho->Text().isEmpty()) {
        MessageDlg(QStringLiteral("Não foi informado o caminho para salvar o arquivo. Por favor, verifique!"), mtInformation,
                   {mbOK});
        if (caminho->CanFocus()) caminho->SetFocus();
        return;
    }
    // For PDF, ".pdf" is always appended, so "vendas" becomes "vendas.pdf"; for Excel, the query's
    // rows are exported to the path as typed. Any other text exports nothing, and the combo offers
    // only these two.
    if (cxComboFormaExportar->Text() == QLatin1String("PDF")) F_Print_Form5->exportar_pdf(ppRelatorio, caminho->Text() + ".pdf");
    else if (cxComboFormaExportar->Text() == QLatin1String("Excel")) F_Print_Form5->exportar_excel2(Q_Registro, caminho->Text());
}

// The print form's export dialog, built where the dialog is.
void TF_Print_Form5::exportar_relatorio(TQuery* Q_Registro, TReport* relatorio, int NumeroTotalColunas) {
    auto* f = new TF_RelatorioExportar(Application);
    try {
        f->Q_Registro = Q_Registro;
        f->ppRelatorio = relatorio;
        f->NumeroTotalColunas = NumeroTotalColunas;
        f->ShowModal();
    } catch (...) {
        f->Free();
        throw;
    }
    f->Free();
}
