/*
 * Builds a form that lists the rows of orvex_fis.inconsistencia_contabilizacao in a read-only grid
 * and prints them as a report. Both read the one query: the grid through DS_Inconsistencia, the
 * report through ppDBPipeline1. The constructor creates the query, the bottom panel with the print
 * button, the grid with six columns and a footer count, and the report, then calls MontaRelatorio
 * to lay out its bands. FormCreate fills the company and period strings, and the report's
 * BeforePrint copies them into two header labels, so each print shows the strings as they stand at
 * that moment.
 */
#include "framework/U_ProcessarContabilizacaoInconsistencia.h"

#include "framework/FuncoesBanco.h"
#include "platform/rtl/Format.h"

TF_ProcessarContabilizacaoInconsistencia::TF_ProcessarContabilizacaoInconsistencia(TComponent* owner)
    : TF_Single_Form5(owner) {
    SetName(QStringLiteral("F_ProcessarContabilizacaoInconsistencia"));
    Caption = QStringLiteral("Inconsistências Contábeis");
    Position = poScreenCenter;
    SetBounds(0, 0, 800, 450);

    Q_Inconsistencia = new TQuery(this);
    Q_Inconsistencia->SetName(QStringLiteral("Q_Inconsistencia"));
    Q_Inconsistencia->DatabaseName = QStringLiteral("Data_Base");
    // DESCRICAO is descricao_erro cut to its first 250 characters and feeds the grid's description
    // column, while the report's memo reads the full DESCRICAO_ERRO; rows come sorted by date,
    // then by kind.
    Q_Inconsistencia->SQL->SetText(QStringLiteral(
        "select i.*, substr(i.descricao_erro, 1, 250) descricao\n"
        "  from orvex_fis.inconsistencia_contabilizacao i\n"
        " order by i.data, i.especie"));
    DS_Inconsistencia = new TDataSource(this);
    DS_Inconsistencia->SetName(QStringLiteral("DS_Inconsistencia"));
    DS_Inconsistencia->DataSet = Q_Inconsistencia;

    Panel1 = new TPanel(this);
    Panel1->SetName(QStringLiteral("Panel1"));
    Panel1->Parent = this;
    Panel1->Align = alBottom;
    Panel1->Height = 40;
    B_Imprime = new TBitBtn(this);
    B_Imprime->SetName(QStringLiteral("B_Imprime"));
    B_Imprime->Parent = Panel1;
    B_Imprime->Caption = QStringLiteral("&Imprime");
    B_Imprime->Hint = QStringLiteral("Imprimir o relatório");
    B_Imprime->ShowHint = true;
    B_Imprime->TabStop = true;
    B_Imprime->OnClick = [this](TObject* s) { B_ImprimeClick(s); };

    cxGrid1 = new TcxGrid(this);
    cxGrid1->SetName(QStringLiteral("cxGrid1"));
    cxGrid1->Parent = this;
    cxGrid1->Align = alClient;
    cxGrid1->TabStop = true;
    cxGrid1DBTableView1 = new TcxGridDBTableView(this);
    cxGrid1DBTableView1->SetName(QStringLiteral("cxGrid1DBTableView1"));
    cxGrid1DBTableView1->DataController.DataSource = DS_Inconsistencia;
    // Editing is turned off on the view here and again on each column in coluna.
    cxGrid1DBTableView1->OptionsData.Editing = false;
    cxGrid1DBTableView1->OptionsView.Footer = true;
    cxGrid1Level1 = cxGrid1->Levels()->Add();
    cxGrid1Level1->SetName(QStringLiteral("cxGrid1Level1"));
    cxGrid1Level1->GridView = cxGrid1DBTableView1;
    // Names each column "cxGrid1DBTableView1" plus nome, e.g. "cxGrid1DBTableView1DATA", the same
    // as the member that keeps it, and binds it to field campo at the given width.
    auto coluna = [this](const char* nome, const QString& titulo, const char* campo, int largura) {
        auto* c = cxGrid1DBTableView1->CreateDBColumn();
        c->SetName(QStringLiteral("cxGrid1DBTableView1") + QString::fromLatin1(nome));
        c->Caption = titulo;
        c->DataBinding.FieldName = QString::fromLatin1(campo);
        c->Width = largura;
        c->Options.Editing = false;
        return c;
    };
    cxGrid1DBTableView1CODIGO_EMPRESA = coluna("CODIGO_EMPRESA", QStringLiteral("Empresa"), "CODIGO_EMPRESA", 60);
    cxGrid1DBTableView1DATA = coluna("DATA", QStringLiteral("Data"), "DATA", 80);
    cxGrid1DBTableView1CHAVE = coluna("CHAVE", QStringLiteral("Chave"), "CHAVE", 90);
    cxGrid1DBTableView1ESPECIE = coluna("ESPECIE", QStringLiteral("Espécie"), "ESPECIE", 70);
    cxGrid1DBTableView1DOCUMENTO = coluna("DOCUMENTO", QStringLiteral("Documento"), "DOCUMENTO", 90);
    cxGrid1DBTableView1DESCRICAO = coluna("DESCRICAO", QStringLiteral("Descrição"), "DESCRICAO", 380);
    // Counts the rows shown and puts the total in the footer under the company column.
    cxGrid1DBTableView1->DataController.Summary.FooterSummaryItems.Add(cxGrid1DBTableView1CODIGO_EMPRESA, skCount,
                                                                       QStringLiteral("Total:,0"));

    Relatorio = new TReport(this);
    Relatorio->SetName(QStringLiteral("Relatorio"));
    // Built before MontaRelatorio runs, because MontaRelatorio hands this pipeline to the report.
    ppDBPipeline1 = std::make_unique<TDataSetPipeline>(Q_Inconsistencia, QStringLiteral("ppDBPipeline1"));
    MontaRelatorio();

    OnCreate = [this](TObject* s) { FormCreate(s); };
    OnShow = [this](TObject* s) { FormShow(s); };
    DoCreate();
}

TF_ProcessarContabilizacaoInconsistencia::~TF_ProcessarContabilizacaoInconsistencia() {
    // ppDBPipeline1 is a member, so it is destroyed as soon as this body ends, whereas Relatorio
    // is held by a raw pointer and outlives that; clearing the report's pipeline first keeps it
    // from pointing at a destroyed object.
    Relatorio->DataPipeline = nullptr;
}

void TF_ProcessarContabilizacaoInconsistencia::MontaRelatorio() {
    TReport* r = Relatorio;
    r->PaperSize = TPaperSize::A4;
    r->Title = QStringLiteral("Relação Inconsistências Contabilização");
    r->DataPipeline = ppDBPipeline1.get();
    r->BeforePrint = [this](TObject* s) { RelatorioBeforePrint(s); };

    // Adds a label to a band at x, y with a width, bold on request, and returns it so callers can
    // keep or adjust it.
    auto rotulo = [r](TReportBand* banda, const QString& texto, double x, double y, double largura, bool negrito = false) {
        auto* l = r->AddItem<TReportLabel>(banda);
        l->Caption = texto;
        l->Left = x;
        l->Top = y;
        l->Width = largura;
        l->Font.Bold = negrito;
        return l;
    };
    TReportBand* cabecalho = r->AddBand(TBandKind::PageHeader, 90, QStringLiteral("ppHeaderBand1"));
    auto* titulo = rotulo(cabecalho, QStringLiteral("Relação Inconsistências Contabilização"), 0, 0, 700, true);
    titulo->Font.Size = 12;
    rotulo(cabecalho, QStringLiteral("Empresa:"), 0, 26, 60, true);
    // Left blank here; RelatorioBeforePrint fills it, and the period label below, just before each
    // print.
    pplbEmpresa = rotulo(cabecalho, QString(), 62, 26, 600);
    pplbEmpresa->SetName(QStringLiteral("pplbEmpresa"));
    rotulo(cabecalho, QStringLiteral("Período:"), 0, 44, 60, true);
    pplbPeriodo = rotulo(cabecalho, QString(), 62, 44, 300);
    pplbPeriodo->SetName(QStringLiteral("pplbPeriodo"));
    // Column headings go at the bottom of the 90-high header; their x and width match the detail
    // fields, each column starting 2 units after the previous one ends: 0+50+2=52, 52+70+2=124,
    // 124+60+2=186, 186+80+2=268, 268+330+2=600.
    const double y = 70;
    rotulo(cabecalho, QStringLiteral("Empresa"), 0, y, 50, true);
    rotulo(cabecalho, QStringLiteral("Data"), 52, y, 70, true);
    rotulo(cabecalho, QStringLiteral("Espécie"), 124, y, 60, true);
    rotulo(cabecalho, QStringLiteral("Documento"), 186, y, 80, true);
    rotulo(cabecalho, QStringLiteral("Descrição"), 268, y, 330, true);
    rotulo(cabecalho, QStringLiteral("Chave"), 600, y, 110, true);

    TReportBand* detalhe = r->AddBand(TBandKind::Detail, 18, QStringLiteral("ppDetailBand1"));
    // Adds a data-bound text to the detail band at x with a width, in size 8, and returns it so
    // DATA can get its display format.
    auto campo = [r, detalhe](const char* nome, double x, double largura) {
        auto* t = r->AddItem<TReportDBText>(detalhe);
        t->DataField = QString::fromLatin1(nome);
        t->Left = x;
        t->Width = largura;
        t->Font.Size = 8;
        return t;
    };
    campo("CODIGO_EMPRESA", 0, 50);
    campo("DATA", 52, 70)->DisplayFormat = QStringLiteral("dd/mm/yyyy");
    campo("ESPECIE", 124, 60);
    campo("DOCUMENTO", 186, 80);
    auto* descricao = r->AddItem<TReportMemo>(detalhe);
    descricao->DataField = QStringLiteral("DESCRICAO_ERRO");
    descricao->Left = 268;
    descricao->Width = 330;
    // Only the description stretches: it carries the full error text, which can run longer than
    // one 18-high detail line.
    descricao->Stretch = true;
    descricao->Font.Size = 8;
    campo("CHAVE", 600, 110);

    // Page footer: the system's name, the print date and the page number.
    TReportBand* rodape = r->AddBand(TBandKind::PageFooter, 24, QStringLiteral("ppFooterBand1"));
    rotulo(rodape, QStringLiteral("Orvex"), 0, 4, 200);
    rotulo(rodape, QStringLiteral("Emissão:"), 300, 4, 60);
    auto* data = r->AddItem<TReportSystemValue>(rodape);
    data->ValueKind = TSystemValueKind::PrintDate;
    data->DisplayFormat = QStringLiteral("dd/mm/yyyy");
    data->Left = 362;
    data->Top = 4;
    rotulo(rodape, QStringLiteral("Pag.:"), 600, 4, 40);
    auto* pagina = r->AddItem<TReportSystemValue>(rodape);
    pagina->ValueKind = TSystemValueKind::PageNumber;
    pagina->Left = 642;
    pagina->Top = 4;
    pagina->Width = 50;
}

void TF_ProcessarContabilizacaoInconsistencia::FormCreate(TObject* Sender) {
    // The base form's FormCreate runs first, before the report strings are set.
    TF_Single_Form5::FormCreate(Sender);
    sEmpresaContabil = RetornaNomeEmpresa(VarToFloat(RetornaEmpresaAtual()));
    // Both ends of the period are the server's current date, so the period reads as a single day.
    sPeriodoContabil = DateToStr(DataServidor()) + QStringLiteral(" a ") + DateToStr(DataServidor());
}

void TF_ProcessarContabilizacaoInconsistencia::FormShow(TObject*) {}

void TF_ProcessarContabilizacaoInconsistencia::RelatorioBeforePrint(TObject*) {
    // Copies whatever the strings hold now, so changes made after FormCreate appear on the next
    // print.
    pplbEmpresa->Caption = sEmpresaContabil;
    pplbPeriodo->Caption = sPeriodoContabil;
}

void TF_ProcessarContabilizacaoInconsistencia::B_ImprimeClick(TObject*) {
    // Sets the device to the printer before printing, so the report goes to the printer rather
    // than to a screen preview.
    Relatorio->DeviceType = QStringLiteral("Printer");
    Relatorio->Print();
}
