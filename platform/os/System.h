#pragma once
// Folders and names of the machine the program runs on.
#include <QString>

namespace os {

// The folder of the host program's executable, without a trailing separator.
QString HostProgramFolder();
// The temporary folder, ending with a separator so a file name can follow.
QString TempFolder();
// The data folder shared by all users: ORVEX_COMMON_DATA_DIR when set, else the
// first of XDG_DATA_DIRS (/usr/local/share by default). Not created here.
QString CommonDataFolder();
QString CurrentFolder();
bool SetCurrentFolder(const QString& folder);

// The computer's host name.
QString ComputerName();
// The name of the remote client when the program runs in a remote session
// (the "ClientName" variable such sessions set), else empty.
QString TerminalClientName();

}  // namespace os
