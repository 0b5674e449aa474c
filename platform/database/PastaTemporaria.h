#pragma once

#include <QString>

namespace platform::database {

// The folders temporary files go to, and the room left in them: the
// programs' own (a report preview's page file) and SQLite's (the sorts of a
// large query, which it writes as unnamed files of its own). A run that
// fails for want of room there names the folder, not only "disk full".
namespace PastaTemporaria {

struct Escolha
{
    // The folder to write in; empty when the one named cannot be used.
    QString pasta;
    // Why the folder named cannot be used, with its name; empty when it can.
    QString recusa;
};

// The programs' temporary folder as TMPDIR (tmpdir here) names it, /tmp
// when it is empty. A TMPDIR that names no folder is refused: Qt would
// take it for the file system's root; so is one this user may not write in.
[[nodiscard]] Escolha DosProgramas(const QString &tmpdir);
// The same with this process's TMPDIR.
[[nodiscard]] Escolha DosProgramas();

// The folder SQLite writes its temporary files to, chosen as SQLite
// chooses it: SQLITE_TMPDIR, TMPDIR, /var/tmp, /usr/tmp, /tmp, then the
// current folder, the first that is a folder this process may write in.
QString DoSQLite();

// "/tmp (12.4 MB free)"; the folder alone when its room cannot be read. In
// English, for the messages that are English as a whole.
QString ComEspaco(const QString &pasta);
// The same in the program's words (TextosOperador), for its messages.
QString ComEspacoNoIdioma(const QString &pasta);

} // namespace PastaTemporaria

} // namespace platform::database
