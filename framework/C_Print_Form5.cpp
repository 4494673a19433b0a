/*
 * Builds the newer print-options form and its report exports. The constructor lays out the toolbar
 * frame with preview and print buttons, hidden export and e-mail buttons, an exit button and a
 * divider. As in the classic form, FormCreate swaps the subclass's preview and print handlers for
 * the shared run-once guard. The workbook exports read an open query from its first row to its end
 * into a rows pipeline and write it as an xlsx file: exportar_excel2 types each cell by its field
 * type, and exportar_excel types it by its text and sizes the columns. exportar_pdf prints a
 * report into a PDF file; it and exportar_excel ask before overwriting an existing file.
 */
#include "framework/C_Print_Form5.h"

#include "framework/U_DataModule_Library.h"
#include "framework/U_Preview.h"
#include "platform/office/GridExport.h"
#include "platform/os/Shell.h"
#include "platform/rtl/Format.h"

#include <QFileInfo>
#include <memory>

namespace {

// This break puts each message's second sentence on a line of its own.
const QString kQuebra = QStringLiteral("\r\n");

// Sets a cursor on one control for the life of the object. The destructor restores the saved
// cursor, including when an exception leaves the block.
class TCursorForm {
public:
    TCursorForm(TControl* c, TCursor cursor) : c_(c), saved_(c->Cursor) {
        c_->Cursor = cursor;
        c_->Changed();
    }
    ~TCursorForm() {
        c_->Cursor = saved_;
        c_->Changed();
    }
    TCursorForm(const TCursorForm&) = delete;
    TCursorForm& operator=(const TCursorForm&) = delete;

private:
    TControl* c_;
    TCursor saved_;
};

// Field keys of a rows pipeline: positions, as fields may share a name.
QString Chave(int i) { return QStringLiteral("C%1").arg(i); }

}  // namespace

TF_Print_Form5::TF_Print_Form5(TComponent* owner) : TForm(owner) {
    SetName(QStringLiteral("F_Print_Form5"));
    Caption = QStringLiteral("Relatorio");
    BorderStyle = bsSingle;
    BorderIcons = biSystemMenu;
    KeyPreview = true;
    TFrameToolBar f = CriaFrameToolBar(this);
    Panel_ToolBar = f.Panel_ToolBar;
    Panel_TopToolBar = f.Panel_TopToolBar;
    ToolBar1 = f.ToolBar1;
    Bevel_Panel = f.Bevel_Panel;
    B_Visualiza = CriaBotao(this, ToolBar1, QStringLiteral("B_Visualiza"), QStringLiteral("&Visualiza"),
                            QStringLiteral("Exibir o relatório em vídeo"));
    B_Imprime = CriaBotao(this, ToolBar1, QStringLiteral("B_Imprime"), QStringLiteral("&Imprime"),
                          QStringLiteral("Imprimir o relatório"));
    B_Exportar = CriaBotao(this, ToolBar1, QStringLiteral("B_Exportar"), QStringLiteral("E&xportar"), QStringLiteral("Exportar"));
    B_Exportar->Visible = false;
    B_Envia = CriaBotao(this, ToolBar1, QStringLiteral("B_Envia"), QStringLiteral("&Envia"), QStringLiteral("Enviar E-mail"));
    B_Envia->Visible = false;
    B_Sair = CriaBotao(this, ToolBar1, QStringLiteral("B_Sair"), QStringLiteral("&Sair"), QStringLiteral("Fechar a janela"));
    ToolButton6 = CriaDivisor(this, ToolBar1, QStringLiteral("ToolButton6"));
    PrintDialog1 = new TPrintDialog(this);
    PrintDialog1->SetName(QStringLiteral("PrintDialog1"));
    siLang_F_Print_Form5 = new TsiLang(this);
    siLang_F_Print_Form5->SetName(QStringLiteral("siLang_F_Print_Form5"));
    // The language dispatcher is bound only when the library data module exists.
    if (DataModule_Library) siLang_F_Print_Form5->Dispatcher = DataModule_Library->siLangDispatcher_Main;

    B_Visualiza->OnClick = [this](TObject* s) { B_VisualizaClick(s); };
    B_Imprime->OnClick = [this](TObject* s) { B_ImprimeClick(s); };
    B_Sair->OnClick = [this](TObject* s) { B_SairClick(s); };
    // The divider button also closes the form when clicked.
    ToolButton6->OnClick = [this](TObject* s) { ToolButton6Click(s); };
    OnCreate = [this](TObject* s) { FormCreate(s); };
    OnShow = [this](TObject* s) { FormShow(s); };
    OnKeyPress = [this](TObject* s, QChar& k) { FormKeyPress(s, k); };
}

void TF_Print_Form5::FormCreate(TObject*) {
    Application->ProcessMessages();
    // This must run after the subclass has bound its handlers, which is why the most derived form
    // calls DoCreate.
    EventoVisualizaFilho = B_Visualiza->OnClick;
    EventoImprimeFilho = B_Imprime->OnClick;
    B_Visualiza->OnClick = [this](TObject* s) { BotaoClick(s); };
    B_Imprime->OnClick = [this](TObject* s) { BotaoClick(s); };
    BotaoClicado = false;
}

void TF_Print_Form5::BotaoClick(TObject* Sender) {
    ExecutaUmaVez(this, BotaoClicado, Sender == B_Visualiza ? EventoVisualizaFilho : EventoImprimeFilho, Sender);
}

void TF_Print_Form5::B_ConfiguraClick(TObject*) { PrintDialog1->Execute(); }
void TF_Print_Form5::B_SairClick(TObject*) { Close(); }
void TF_Print_Form5::ToolButton6Click(TObject*) { Close(); }
// The GM rule leaves Enter to memos, while the classic print form uses G.
void TF_Print_Form5::FormKeyPress(TObject*, QChar& Key) { AplicaRegraEnter(this, Key, TRegraEnter::GM); }

void TF_Print_Form5::Preview(TObject*, TReport* report) {
    auto* preview = new TF_Preview(Application);
    // The preview window is freed whether Execute returns or throws.
    try {
        preview->Execute(report);
    } catch (...) {
        preview->Free();
        throw;
    }
    preview->Free();
}

void TF_Print_Form5::exportar_excel2(TQuery* Q_Registro, const QString& arquivo) {
    try {
        TRowsPipeline rows;
        std::vector<ExportColumn> columns;
        QStringList keys;
        for (int c = 0; c < Q_Registro->FieldCount(); ++c) {
            keys << Chave(c);
            // Every column is given width 0, and its header is the field's display label.
            columns.push_back(ExportColumn{Chave(c), Q_Registro->Fields[c]->DisplayLabel(), 0, {}});
        }
        rows.SetFields(keys);
        // Controls stay disabled while the cursor walks the query. They are enabled again on both
        // the normal path and the failure path.
        Q_Registro->DisableControls();
        try {
            // Reading starts at the first row whatever the current position was, and it leaves the
            // query at its end.
            for (Q_Registro->First(); !Q_Registro->Eof(); Q_Registro->Next()) {
                std::vector<Variant> row;
                for (int c = 0; c < Q_Registro->FieldCount(); ++c) {
                    TField* f = Q_Registro->Fields[c];
                    if (f->IsNull()) {
                        row.emplace_back();
                        continue;
                    }
                    // Floats and integers stay numbers, and the date and time kinds become
                    // date-time values. For example, 15/03/2024 becomes the serial 45366 in the
                    // test. Every other type is written as its display text, so a text such as
                    // '00123' stays text.
                    switch (f->DataType()) {
                    case ftFloat: row.emplace_back(f->AsFloat()); break;
                    case ftInteger: row.emplace_back(f->AsInteger()); break;
                    case ftDate: case ftTime: case ftDateTime: case ftTimeStamp:
                        row.push_back(VarFromDateTime(f->AsDateTime()));
                        break;
                    default: row.emplace_back(f->DisplayText()); break;
                    }
                }
                rows.AddRow(std::move(row));
            }
        } catch (...) {
            Q_Registro->EnableControls();
            throw;
        }
        Q_Registro->EnableControls();
        // An empty query still writes a sheet, holding only the header row.
        ExportToXlsx(rows, columns, arquivo, QStringLiteral("Relatório"));
        if (Application->MessageBox(QStringLiteral("Exportação concluída! ") + kQuebra + QStringLiteral("Deseja visualizar a planilha?"),
                                    QStringLiteral(".:: Processo Concluído ::."), MB_YESNO | MB_ICONQUESTION) == IDYES)
            AbrePlanilha(arquivo);
    } catch (const std::exception&) {
        // Any std::exception raised while building or writing, such as a file that cannot be
        // written, ends in this one message, and the viewing question is not asked.
        MessageDlg(QStringLiteral("Erro ao Gerar Arquivo! Por favor verifique se esta instalado o programa: Office ou OpenOffice."),
                   mtInformation, {mbOK});
    }
}

void TF_Print_Form5::AbrePlanilha(const QString& arquivo) {
    // The desktop opens the file in the spreadsheet program it associates with it.
    if (os::ShellOpen(arquivo)) return;
    // This warning is shown only when the shell could not open the file.
    Application->MessageBox(QStringLiteral("Não foi possível iniciar o Microsoft Excel ou o OpenOffice.") + kQuebra +
                                QStringLiteral("Verifique se algum destes softwares estão instalado!"),
                            QStringLiteral(".:: Advertência ::."), MB_ICONWARNING);
}

bool TF_Print_Form5::PodeSobrescrever(const QString& arquivo) {
    // A file that does not exist yet needs no question.
    if (!QFileInfo::exists(arquivo)) return true;
    return MessageDlg(QStringLiteral("O Arquivo informado já existe. ") + kQuebra +
                          QStringLiteral("Deseja sobrescrever o arquivo existente?"),
                      mtWarning, mbYesNo) == mrYes;
}

void TF_Print_Form5::exportar_excel(TQuery* Q_Registro, const QString& arquivo, int NumeroTotalColunas) {
    if (!PodeSobrescrever(arquivo)) return;
    // A count of 0 means every field, and a count above the field count is clipped. For example,
    // 10 on a four-field query gives 4. A negative count gives no columns.
    int colunas = NumeroTotalColunas == 0 ? Q_Registro->FieldCount() : NumeroTotalColunas;
    colunas = std::min(colunas, Q_Registro->FieldCount());
    TRowsPipeline rows;
    std::vector<ExportColumn> columns;
    {
        // The wait cursor covers only the reading. It is restored before the file is written and
        // the message shown.
        TCursorForm espera(this, crSQLWait);
        std::vector<int> larguras(size_t(std::max(colunas, 0)), 0);
        bool primeira = true;
        for (Q_Registro->First(); !Q_Registro->Eof(); Q_Registro->Next()) {
            std::vector<Variant> row;
            for (int c = 0; c < colunas; ++c) {
                TField* f = Q_Registro->Fields[c];
                int& largura = larguras[size_t(c)];
                // The label sets the width only on the first row, as its length plus 3. For
                // example, "VALOR" (5) gives 8.
                if (primeira && largura < f->DisplayLabel().size()) largura = int(f->DisplayLabel().size()) + 3;
                if (f->IsNull()) {
                    row.emplace_back();
                    continue;
                }
                const QString texto = f->AsString();
                // A longer value sets the width to its length plus 5, so each column ends sized by
                // the longest text seen in any row.
                if (largura < texto.size()) largura = int(texto.size()) + 5;
                double numero = 0;
                TDateTime data = 0;
                // Each value is tried as a number first, then as a date-time, and is otherwise
                // kept as text. So "00123" is written as 123 and loses its leading zeros, unlike
                // in exportar_excel2.
                if (TryStrToFloat(texto, numero)) row.emplace_back(numero);
                else if (TryStrToDateTime(texto, data)) row.push_back(VarFromDateTime(data));
                else row.emplace_back(texto);
            }
            rows.AddRow(std::move(row));
            primeira = false;
        }
        // The header goes with the first row: an empty query gives an empty sheet.
        if (!primeira) {
            QStringList keys;
            for (int c = 0; c < colunas; ++c) {
                keys << Chave(c);
                // Spreadsheet character widths as grid pixels (about seven a character).
                columns.push_back(ExportColumn{Chave(c), Q_Registro->Fields[c]->DisplayLabel(), larguras[size_t(c)] * 7.0, {}});
            }
            rows.SetFields(keys);
        }
    }
    // The file is written even when no row was read, and it then has no cells at all.
    ExportToXlsx(rows, columns, arquivo, QStringLiteral("Plan1"));
    MessageDlg(QStringLiteral("Relatório exportado com sucesso"), mtInformation, {mbOK});
}

void TF_Print_Form5::exportar_pdf(TReport* relatorio, const QString& arquivo) {
    if (!PodeSobrescrever(arquivo)) return;
    // The report is switched to PDF output with no print dialog, and these settings stay on the
    // report after the call.
    relatorio->DeviceType = QStringLiteral("PDFFile");
    relatorio->FileName = arquivo;
    relatorio->ShowPrintDialog = false;
    relatorio->Print();
    MessageDlg(QStringLiteral("Relatório exportado com sucesso"), mtInformation, {mbOK});
}
