#pragma once

#include <QString>

// Where the programs keep their files. The program folder of the original
// installations (PORTARIS.INI, the debug file, log.txt, export files) and the
// machine scope of the settings store live in PORTARIS_HOME; the user scope
// of the settings store lives under XDG_CONFIG_HOME. Both are read from the
// environment at every call, so tests and the demo can point them elsewhere.
namespace platform::ProgramFolder {

inline constexpr auto kDefaultHome = "/var/lib/portaris";
inline constexpr auto kStoreFileName = "registry.ini";

// PORTARIS_HOME as an absolute path without a trailing slash.
QString path();
// A file in the program folder.
QString filePath(const QString &name);

// The folder the system's own libraries are installed in, which the original
// programs called the system folder: PORTARIS_SYSTEM_DIR when set, else the
// folder of the running program (our libraries are installed beside it).
QString systemFolder();

// The user's own folder for this system: $XDG_CONFIG_HOME/portaris, or
// ~/.config/portaris when XDG_CONFIG_HOME is unset or not absolute.
QString userConfigFolder();

// The files of the settings store's two scopes.
QString machineStoreFile();
QString userStoreFile();

// Lets the process's new files and folders be read and written by their
// group (the program folder's, portaris) whatever the umask the program was
// started with: the station's operators share the database, its logs, the
// debug file, exports and journals. What the umask denies others stays
// denied. Called first thing by each program.
void shareNewFilesWithGroup();

} // namespace platform::ProgramFolder
