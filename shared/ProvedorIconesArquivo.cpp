#include "ProvedorIconesArquivo.h"

#include "modInternacional.h"

#include <QFileInfo>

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
    // The program's words where its table has them, English where it has
    // not (the updater's and the monitor's tables).
    if (info.isRoot())
        return modInternacional::CarregarTextoOu(TextoUnidade, "Drive");
    if (info.isDir())
        return modInternacional::CarregarTextoOu(TextoPasta, "Folder");
    // By the suffix only, in the program's language (the desktop's type names
    // follow the system's language, not the program's).
    if (info.suffix().isEmpty())
        return modInternacional::CarregarTextoOu(TextoArquivo, "File");
    return modInternacional::CarregarTextoOu(TextoArquivoTipo, "|1 File")
        .replace(QStringLiteral("|1"), info.suffix().toUpper());
}
