#pragma once
// The export dialog of a report's data: the person picks the format (a
// spreadsheet of the query's rows, or the report as PDF) and the file.
#include "framework/C_Consult_Form5.h"
#include "framework/C_Print_Form5.h"
#include "platform/ui/Desktop.h"
#include "platform/ui/cxEdits.h"

class TF_RelatorioExportar : public TF_Consult_Form5 {
    ORVEX_CLASS(TF_RelatorioExportar, TF_Consult_Form5)
public:
    explicit TF_RelatorioExportar(TComponent* owner = nullptr);

    TLabel* Label1;
    TcxComboBox* cxComboFormaExportar;
    TLabel* Label2;
    TEdit* caminho;
    TSpeedButton* b_arquivo;
    TSaveDialog* SaveDialog1;

    TQuery* Q_Registro = nullptr;
    TReport* ppRelatorio = nullptr;
    int NumeroTotalColunas = 0;
    // The print form whose export operations the dialog uses.
    TF_Print_Form5* F_Print_Form5 = nullptr;

    void FormCreate(TObject* Sender);
    void FormShow(TObject* Sender);
    void FormDestroy(TObject* Sender);
    void b_arquivoClick(TObject* Sender);
    void B_LocalizaClick(TObject* Sender);
};
