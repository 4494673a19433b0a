#pragma once
// The newer print-options form: the run-once guard of the classic one, plus
// the export of a query's rows to a spreadsheet, of a report to a PDF file,
// the opening of a spreadsheet in the office program, and the export dialog.
#include "framework/C_Print_Form.h"
#include "platform/db/Query.h"
#include "platform/print/Report.h"

class TsiLang;

class TF_Print_Form5 : public TForm {
    ORVEX_CLASS(TF_Print_Form5, TForm)
public:
    // The most derived form runs DoCreate once it has bound its handlers.
    explicit TF_Print_Form5(TComponent* owner = nullptr);

    TPanel* Panel_ToolBar;
    TPanel* Panel_TopToolBar;
    TToolBar* ToolBar1;
    TBevel* Bevel_Panel;
    TSpeedButton* B_Visualiza;
    TSpeedButton* B_Imprime;
    TSpeedButton* B_Exportar;
    TSpeedButton* B_Envia;
    TSpeedButton* B_Sair;
    TToolButton* ToolButton6;
    TPrintDialog* PrintDialog1;
    TsiLang* siLang_F_Print_Form5;

    bool BotaoClicado = false;
    TNotifyEvent EventoVisualizaFilho;
    TNotifyEvent EventoImprimeFilho;
    // Declared for subclasses; the operations take them as arguments.
    TQuery* MainTable = nullptr;
    TReport* ppRelatorio = nullptr;
    int QuantidadeColunas = 0;
    QString caminho;

    void FormCreate(TObject* Sender);
    void FormShow(TObject* Sender) {}
    void B_ConfiguraClick(TObject* Sender);
    void B_SairClick(TObject* Sender);
    void ToolButton6Click(TObject* Sender);
    void B_VisualizaClick(TObject* Sender) {}
    void B_ImprimeClick(TObject* Sender) {}
    void FormKeyPress(TObject* Sender, QChar& Key);

    // Shows the report in the preview window.
    void Preview(TObject* Sender, TReport* report);
    // The export dialog for the query's rows or the report.
    void exportar_relatorio(TQuery* Q_Registro, TReport* ppRelatorio, int NumeroTotalColunas);
    // The query's rows, typed by field, into a workbook (sheet "Relatório").
    void exportar_excel2(TQuery* Q_Registro, const QString& caminho);
    // The query's rows into a workbook, each cell a number, a date or a text
    // as its text reads; 0 columns means every field.
    void exportar_excel(TQuery* Q_Registro, const QString& caminho, int NumeroTotalColunas);
    // The report printed into a PDF file.
    void exportar_pdf(TReport* ppRelatorio, const QString& caminho);
    // Opens a spreadsheet file in the desktop's spreadsheet program.
    void AbrePlanilha(const QString& arquivo);

private:
    void BotaoClick(TObject* Sender);
    bool PodeSobrescrever(const QString& arquivo);
};
