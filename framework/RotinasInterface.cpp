/*
 * Form helpers the screens share: enabling or locking whole control trees and single fields,
 * focusing a control through its tab sheets, placing toolbar buttons by Tag, exporting a grid view
 * to a workbook, and merging PDFs into the temporary folder. Thin wrappers cover library loading,
 * the shell, processes, folders and the station name. The control helpers pick a class by name,
 * through InheritsFrom or an exact ClassName, and then reach the edit kinds through dynamic casts.
 * A class that is in no list is left as it is.
 */
#include "framework/RotinasInterface.h"

#include "platform/office/GridExport.h"
#include "platform/office/PdfMerge.h"
#include "platform/os/FileNames.h"
#include "platform/os/Library.h"
#include "platform/os/Shell.h"
#include "platform/os/System.h"
#include "platform/ui/DBCtrls.h"
#include "platform/ui/Desktop.h"
#include "platform/ui/cxEdits.h"
#include "platform/ui/cxGrid.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <initializer_list>

namespace {

// Matches derived classes too; IsExactly below does not, so there a subclass is not matched.
bool IsAny(const TObject* c, std::initializer_list<const char*> classes) {
    for (const char* name : classes)
        if (c->InheritsFrom(QLatin1String(name))) return true;
    return false;
}

bool IsExactly(const TObject* c, std::initializer_list<const char*> classes) {
    const QString cls = c->ClassName();
    for (const char* name : classes)
        if (cls == QLatin1String(name)) return true;
    return false;
}

// Controls of any other kind keep their read-only state unchanged.
void SetReadOnly(TControl* c, bool readOnly) {
    if (auto* e = dynamic_cast<TCustomEdit*>(c)) e->SetReadOnly(readOnly);
    else if (auto* l = dynamic_cast<TDBLookupControl*>(c)) l->SetReadOnly(readOnly);
    else if (auto* cb = dynamic_cast<TDBComboBox*>(c)) cb->SetReadOnly(readOnly);
    else if (auto* cx = dynamic_cast<TcxCustomEdit*>(c)) {
        cx->Properties()->ReadOnly = readOnly;
        cx->Changed();
    }
}

void Paint(TControl* c, TColor color) {
    if (auto* cx = dynamic_cast<TcxCustomEdit*>(c)) {
        cx->Style.Color = color;  // the grid pack's editors paint through their style
        cx->Changed();
    } else {
        c->Color = color;
        c->Changed();
    }
}

void SetTabStop(TControl* c, bool tabStop) {
    if (auto* w = dynamic_cast<TWinControl*>(c)) w->TabStop = tabStop;
}

// A lone separator is kept as the root; "/tmp//" becomes "/tmp".
QString WithoutTrailingSeparator(QString folder) {
    while (folder.size() > 1 && (folder.endsWith(QLatin1Char('/')) || folder.endsWith(QLatin1Char('\\')))) folder.chop(1);
    return folder;
}

}  // namespace

void HabilitaControles(TWinControl* container, bool enable) {
    if (!container) return;
    const std::vector<TControl*> controls = container->ControlList();
    for (TControl* c : controls) {
        // Children are handled first, and the container is still matched below, so a TcxGrid with
        // children is both walked and switched.
        if (auto* w = dynamic_cast<TWinControl*>(c); w && w->ControlCount() > 0) HabilitaControles(w, enable);
        // Plain and data edits become read-only instead of disabled, so they stay enabled.
        if (IsAny(c, {"TEdit", "TDBEdit"})) {
            SetReadOnly(c, !enable);
        } else if (IsAny(c, {"TCustomEdit", "TButton", "TSpeedButton", "TCustomRadioGroup", "TCheckBox", "TDBCheckBox",
                             "TcxRadioGroup", "TcxDBRadioGroup", "TcxDBCheckBox", "TcxDateEdit", "TcxDBDateEdit",
                             "TDBLookupComboBox", "TcxDBCurrencyEdit", "TcxGrid"})) {
            c->Enabled = enable;
        }
    }
}

// enable is an int: any nonzero value opens fields through HabilitaEdicaoCampo, but only 1 enables
// buttons.
void HabilitaEdicaoControles(TWinControl* container, int enable) {
    if (!container) return;
    const std::vector<TControl*> controls = container->ControlList();
    for (TControl* c : controls) {
        // An editor with one inner control (the grid pack's) counts as one field.
        if (auto* w = dynamic_cast<TWinControl*>(c); w && w->ControlCount() > 1) {
            HabilitaEdicaoControles(w, enable);
            continue;
        }
        if (IsAny(c, {"TCustomEdit", "TcxDateEdit", "TcxDBDateEdit", "TDBLookupComboBox", "TcxDBCalcEdit", "TDBComboBox"})) {
            HabilitaEdicaoCampo(c, enable);
        } else if (IsAny(c, {"TButton", "TSpeedButton", "TCustomRadioGroup", "TCheckBox", "TDBCheckBox", "TcxRadioGroup"})) {
            c->Enabled = enable == 1;
        } else if (IsAny(c, {"TcxDBRadioGroup"})) {
            SetReadOnly(c, enable == 0);
        }
    }
}

void HabilitaEdicaoCampo(TControl* control, int enable) {
    if (!control) return;
    // Exact class names only: a subclass of TEdit is not a field here and is left alone.
    const bool field = IsExactly(control, {"TEdit", "TDBEdit", "TMemo", "TDBMemo", "TcxDateEdit", "TcxDBDateEdit",
                                           "TDBLookupComboBox", "TDBDateEdit", "TcxDBCalcEdit", "TDBComboBox", "TcxDBMemo"});
    if (!field) return;
    const bool cxMemo = IsExactly(control, {"TcxDBMemo"});
    if (enable != 0) {
        // A TcxDBMemo only switches read-only and colour; its Enabled and tab stop stay as they
        // are.
        if (!cxMemo) control->Enabled = true;
        SetReadOnly(control, false);
        if (!cxMemo) SetTabStop(control, true);
        // Open fields are painted white and locked ones clMenu.
        Paint(control, clWhite);
    } else {
        SetReadOnly(control, true);
        // Locked memos stay in the tab order so their text can still be scrolled.
        if (!cxMemo && !IsExactly(control, {"TMemo", "TDBMemo"})) SetTabStop(control, false);
        Paint(control, clMenu);
    }
}

void HabilitaEdicaoCampo(TControl* control, bool enable) { HabilitaEdicaoCampo(control, enable ? 1 : 0); }

void FocaControle(TControl* control) {
    if (!control) return;
    std::vector<TControl*> chain;
    // Collects the control and its parents up to the form, without the form itself.
    for (TControl* c = control; c && !dynamic_cast<TCustomForm*>(c); c = c->Parent()) chain.push_back(c);
    // Walks from the outermost parent inward, so each tab sheet becomes the active page before the
    // controls on it are asked to take focus.
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
        if (auto* sheet = dynamic_cast<TTabSheet*>(*it)) {
            if (auto* pc = dynamic_cast<TPageControl*>(sheet->Parent())) pc->ActivePage = sheet;
        }
        // Each focusable control on the path takes focus in turn, and the last one to take it is
        // the innermost.
        if (auto* w = dynamic_cast<TWinControl*>(*it); w && w->CanFocus()) w->SetFocus();
    }
}

void OrganizaBotoesBarra(TWinControl* toolBar) {
    if (!toolBar) return;
    const int n = toolBar->ControlCount();
    int position = 0;
    // Tags 0 to count-1 set the order left to right, e.g. three buttons tagged 0, 1, 2. A control
    // whose Tag is outside that range is never moved.
    for (int tag = 0; tag < n; ++tag) {
        for (TControl* c : toolBar->ControlList()) {
            if (c->Tag != tag) continue;
            if (c->Visible()) {
                c->Left = position;
                position += c->Width;
                c->Changed();
            }
            // Only the first control with each Tag is used; a hidden one takes no space, and later
            // ones with the same Tag keep their place.
            break;
        }
    }
}

QString SelecionaArquivoExportacao() {
    TSaveDialog dialog;
    dialog.Title = QStringLiteral("Exportar dados do grid");
    dialog.Filter = QStringLiteral("Excel XLSX (*.xlsx)|*.XLSX|Excel XLS (*.xls)|*.XLS");
    dialog.DefaultExt = QStringLiteral("Null");
    // Cancel gives an empty name, which the caller treats as no export.
    if (!dialog.Execute()) return {};
    // Declining to overwrite an existing file also gives an empty name.
    if (QFileInfo::exists(dialog.FileName) &&
        MessageDlg(QStringLiteral("Arquivo já existe. Deseja substituí-lo?"), mtConfirmation, mbYesNo) != mrYes)
        return {};
    return dialog.FileName;
}

void ExportaGridExcel(TcxGrid* grid) {
    const QString file = SelecionaArquivoExportacao();
    if (file.isEmpty()) return;
    // The suffix is upper-cased, so "dados.xls" gives ".XLS".
    const QString ext = QLatin1Char('.') + QFileInfo(file).suffix().toUpper();
    // Both choices write the Excel 2007 workbook format: the older binary
    // format has no writer here, and spreadsheet programs read the contents
    // whatever the name's extension.
    if (ext != QLatin1String(".XLS") && ext != QLatin1String(".XLSX"))
        throw Exception(QStringLiteral("Extensão de arquivo não suportada!"));
    TcxCustomGridTableView* view = grid ? grid->ActiveView() : nullptr;
    TDataSet* data = view ? view->DataController.DataSet() : nullptr;
    // A missing grid, active view or dataset all raise this one error.
    if (!data) throw Exception(QStringLiteral("O grid não está ligado a dados."));
    std::vector<ExportColumn> columns;
    for (int i = 0; i < view->VisibleColumnCount(); ++i) {
        TcxGridColumn* c = view->VisibleColumns(i);
        ExportColumn col{c->DataBinding.FieldName, c->Caption, double(c->Width), {}};
        if (auto* cur = c->PropertiesAs<TcxCurrencyEditProperties>()) col.DisplayFormat = cur->DisplayFormat;
        else if (auto* dt = c->PropertiesAs<TcxDateEditProperties>()) col.DisplayFormat = dt->DisplayFormat;
        // Columns keep their visible order and width, and currency and date columns carry their
        // display format; a column with no bound field is skipped.
        if (!col.FieldName.isEmpty()) columns.push_back(col);
    }
    ExportToXlsx(*data, columns, file, QStringLiteral("Sheet1"));
    MessageDlg(QStringLiteral("Exportação do grid concluída."), mtInformation, {mbOK});
}

QString UneArquivosPdf(const QStringList& arquivos, const QString& name) {
    // The name may come from outside data: it stays a file of the temporary folder.
    const QString output = os::SafeFilePathIn(WithoutTrailingSeparator(os::TempFolder()), name);
    MergePdfFiles(arquivos, output);
    return output;
}

void InstalaPDFSplitMerge(bool) {}

void RegistraDll(const QString&, const QString& dll, bool, bool showMessage) {
    try {
        {
            os::SharedLibrary library;
            // A failed load returns without a message; the library object is destroyed at the end
            // of this block, before the success message.
            if (!library.Load(dll)) return;
        }
        if (showMessage) MessageDlg(QStringLiteral("DLL %1 registrada com sucesso!").arg(dll), mtInformation, {mbOK});
    } catch (const std::exception& e) {
        MessageDlg(QStringLiteral("Atenção não foi possível registrar a DLL %1\r%2").arg(dll, QString::fromUtf8(e.what())),
                   mtError, {mbOK});
    }
}

bool ExecutaComoAdministrador(const QString& programa, const QString& parametros) {
    // Runs as the current user: this platform has no elevation on request.
    const os::RunResult r = os::RunProgram(programa, QProcess::splitCommand(parametros));
    // Only whether the program started is reported, not how it ended.
    return r.started;
}

bool DllCarregavel(const QString& dll) { return os::CanLoadLibrary(dll); }

QString LocalizaRegsvr32() {
    const QString path = RetornaDiretorioSistema() + QStringLiteral("/regsvr32.exe");
    // Empty when the file is not there.
    return QFileInfo::exists(path) ? path : QString();
}

bool AbreArquivo(const QString& arquivo) {
    // A missing file returns false without calling the shell.
    if (!QFileInfo::exists(arquivo)) return false;
    os::ShellOpen(arquivo);
    return true;
}

bool ImprimeArquivo(const QString& arquivo) {
    if (!QFileInfo::exists(arquivo)) return false;
    os::ShellPrint(arquivo);
    return true;
}

QString NomeArquivoValido(const QString& texto) {
    static const QString invalid = QStringLiteral("\"*/:<>?\\|");
    QString out = texto;
    // Each character that file names reject becomes '-', so the length is kept: "a/b:c" gives
    // "a-b-c".
    for (QChar& c : out)
        if (invalid.contains(c)) c = QLatin1Char('-');
    return out;
}

QString RetornaNomeEstacao() {
    const QString client = os::TerminalClientName();
    const QString trimmed = client.trimmed();
    // The terminal client name is used only when it has at least four characters, has no '?' or
    // U+00FF, and is not one of the two listed names. Otherwise the computer name, cut to 16
    // characters, is used. Either name is upper-cased, and the client name is returned untrimmed.
    const bool usable = !trimmed.isEmpty() && trimmed != QLatin1String("Console") &&
                        trimmed != QLatin1String("MS Sans Serif") && client.size() >= 4 &&
                        !client.contains(QLatin1Char('?')) && !client.contains(QChar(0xFF));
    if (usable) return client.toUpper();
    return os::ComputerName().left(16).toUpper();
}

QString RetornaDiretorioSistema() { return QStringLiteral("/usr/bin"); }

// Known CSIDL codes map to writable standard locations; any other code gives an empty string.
QString RetornaPastaEspecial(int csidl) {
    auto standard = [](QStandardPaths::StandardLocation l) { return QStandardPaths::writableLocation(l); };
    switch (csidl) {
    case CSIDL_DESKTOPDIRECTORY: return standard(QStandardPaths::DesktopLocation);
    case CSIDL_PERSONAL: return standard(QStandardPaths::DocumentsLocation);
    case CSIDL_APPDATA: return standard(QStandardPaths::GenericConfigLocation);
    case CSIDL_LOCAL_APPDATA: return standard(QStandardPaths::GenericDataLocation);
    // Drops trailing separators so the result joins like the other folders.
    case CSIDL_COMMON_APPDATA: return WithoutTrailingSeparator(os::CommonDataFolder());
    case CSIDL_SYSTEM: return RetornaDiretorioSistema();
    default: return {};
    }
}

QString RetornaPastaDadosComuns() { return RetornaPastaEspecial(CSIDL_COMMON_APPDATA); }

// The address of this function lies inside the module, so the result is the file of the module
// that holds this code.
QString NomeModulo() { return os::ModuleFileName(reinterpret_cast<const void*>(&NomeModulo)); }
