/*
 * Declares the inconsistency form. Its grid and its report both read Q_Inconsistencia, the report
 * through ppDBPipeline1.
 */
#pragma once
// The inconsistencies a failed online accounting recorded, with their report.
#include "framework/C_Form5.h"
#include "platform/db/DataSource.h"
#include "platform/db/Query.h"
#include "platform/print/DataSetPipeline.h"
#include "platform/print/Report.h"
#include "platform/ui/cxGrid.h"
#include "platform/ui/Forms.h"
#include "platform/ui/StdCtrls.h"
#include <memory>

class TF_ProcessarContabilizacaoInconsistencia : public TF_Single_Form5 {
    ORVEX_CLASS(TF_ProcessarContabilizacaoInconsistencia, TF_Single_Form5)
public:
    explicit TF_ProcessarContabilizacaoInconsistencia(TComponent* owner = nullptr);
    ~TF_ProcessarContabilizacaoInconsistencia() override;

    TQuery* Q_Inconsistencia;
    TDataSource* DS_Inconsistencia;
    TcxGrid* cxGrid1;
    TcxGridDBTableView* cxGrid1DBTableView1;
    TcxGridLevel* cxGrid1Level1;
    TcxGridDBColumn* cxGrid1DBTableView1CODIGO_EMPRESA;
    TcxGridDBColumn* cxGrid1DBTableView1DATA;
    TcxGridDBColumn* cxGrid1DBTableView1CHAVE;
    TcxGridDBColumn* cxGrid1DBTableView1ESPECIE;
    TcxGridDBColumn* cxGrid1DBTableView1DOCUMENTO;
    TcxGridDBColumn* cxGrid1DBTableView1DESCRICAO;
    TPanel* Panel1;
    TBitBtn* B_Imprime;
    TReport* Relatorio;
    TReportLabel* pplbEmpresa;
    TReportLabel* pplbPeriodo;
    // Unlike the components, which are created with the form as owner, the pipeline belongs to the
    // form through this pointer; the destructor detaches it from Relatorio.
    std::unique_ptr<TDataSetPipeline> ppDBPipeline1;

    // Both are set in FormCreate and copied into pplbEmpresa and pplbPeriodo by
    // RelatorioBeforePrint.
    QString sEmpresaContabil;
    QString sPeriodoContabil;

    void FormCreate(TObject* Sender);
    void FormShow(TObject* Sender);
    void B_ImprimeClick(TObject* Sender);
    void RelatorioBeforePrint(TObject* Sender);

private:
    // Adds Relatorio's header, detail and footer bands; the constructor calls it once, after the
    // pipeline exists.
    void MontaRelatorio();
};
