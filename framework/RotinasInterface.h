#pragma once
// Routines the screens share: locking and unlocking edit controls in one call,
// bringing a control into view, laying out tool bars, exporting a grid to a
// spreadsheet, merging PDFs, opening and printing files through the desktop,
// and the workstation's name and folders. They touch no database.
#include "platform/ui/Controls.h"
#include <QString>
#include <QStringList>

class TcxGrid;

// Locks (enable false) or unlocks every control inside the container, depth first.
void HabilitaControles(TWinControl* container, bool enable);
// Locks or unlocks the edit controls inside the container (1 unlocks).
void HabilitaEdicaoControles(TWinControl* container, int enable);
// Makes one field editable (enable non-zero) or read-only, by its exact class.
void HabilitaEdicaoCampo(TControl* control, int enable);
void HabilitaEdicaoCampo(TControl* control, bool enable);
// Opens the tab pages that hold the control and gives it the focus.
void FocaControle(TControl* control);
// Lays out the bar's visible controls from the left in the order of their tags.
void OrganizaBotoesBarra(TWinControl* toolBar);

// The file a grid export goes to, or empty when the person gave up.
QString SelecionaArquivoExportacao();
// Exports the grid's active view, every row, to a spreadsheet file the person picks.
void ExportaGridExcel(TcxGrid* grid);

// Merges the PDFs, in list order, into the file `name` in the temporary folder
// and returns its path. Raises what the merge raises.
QString UneArquivosPdf(const QStringList& arquivos, const QString& name);
// The PDF merge is part of the office layer here: there is nothing to copy or
// register, so this does nothing.
void InstalaPDFSplitMerge(bool showMessage);
// Shared libraries need no registration on this platform: the library is
// loaded to check it and the message (when asked) follows. A library that
// cannot be loaded ends it silently. Never raises.
void RegistraDll(const QString& regsvr32, const QString& dll, bool registra, bool showMessage);
// There is no elevation here: the program runs as the current user, without a
// window, and is waited for. False when it could not be started.
bool ExecutaComoAdministrador(const QString& programa, const QString& parametros);
bool DllCarregavel(const QString& dll);
// The registration program's path, or empty (there is none on this platform).
QString LocalizaRegsvr32();

// Opens (prints) an existing file with its associated program, without waiting.
// False only when the file does not exist.
bool AbreArquivo(const QString& arquivo);
bool ImprimeArquivo(const QString& arquivo);
// The characters " * / : < > ? \ | become "-".
QString NomeArquivoValido(const QString& texto);
// The remote client's name in a remote session, else the computer's, upper-cased.
QString RetornaNomeEstacao();
// The folder of the system's programs.
QString RetornaDiretorioSistema();

// Shell folder ids the callers pass.
constexpr int CSIDL_DESKTOPDIRECTORY = 0x0010;
constexpr int CSIDL_PERSONAL = 0x0005;
constexpr int CSIDL_APPDATA = 0x001A;
constexpr int CSIDL_LOCAL_APPDATA = 0x001C;
constexpr int CSIDL_COMMON_APPDATA = 0x0023;
constexpr int CSIDL_WINDOWS = 0x0024;
constexpr int CSIDL_SYSTEM = 0x0025;
// The special folder, or empty for an id this platform has no folder for.
QString RetornaPastaEspecial(int csidl);
QString RetornaPastaDadosComuns();
// The full path of the module's own library file.
QString NomeModulo();
