#include "ProvedorIconesArquivo.h"

#include "modInternacional.h"

#include <QFileInfo>

namespace {

// The program's words where its table has them, English where it has not
// (the updater's and the monitor's tables).
QString palavra(qint32 id, const char *ingles)
{
    return modInternacional::TentarCarregarTexto(id).value_or(QString::fromLatin1(ingles));
}

} // namespace

QIcon ProvedorIconesArquivo::icon(const QFileInfo &info) const
{
    // What the entry is comes from the folder listing (its stat), never from
    // its contents.
    if (info.isRoot())
        return icon(Drive);
    if (info.isDir())
        return icon(Folder);
    return icon(File);
}

QString ProvedorIconesArquivo::type(const QFileInfo &info) const
{
    if (info.isRoot())
        return palavra(TextoUnidade, "Drive");
    if (info.isDir())
        return palavra(TextoPasta, "Folder");
    // By the suffix only, in the program's language (the desktop's type names
    // follow the system's language, not the program's).
    if (info.suffix().isEmpty())
        return palavra(TextoArquivo, "File");
    return palavra(TextoArquivoTipo, "|1 File")
        .replace(QStringLiteral("|1"), info.suffix().toUpper());
}
