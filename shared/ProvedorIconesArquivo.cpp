#include "ProvedorIconesArquivo.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QMimeDatabase>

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
        return QCoreApplication::translate("ProvedorIconesArquivo", "Drive");
    if (info.isDir())
        return QCoreApplication::translate("ProvedorIconesArquivo", "Folder");
    // By the suffix only: a name that tells nothing is a plain file.
    const QMimeType tipo = QMimeDatabase().mimeTypeForFile(info, QMimeDatabase::MatchExtension);
    if (!tipo.isValid() || tipo.isDefault())
        return info.suffix().isEmpty()
            ? QCoreApplication::translate("ProvedorIconesArquivo", "File")
            : QCoreApplication::translate("ProvedorIconesArquivo", "%1 File")
                  .arg(info.suffix().toUpper());
    return tipo.comment().isEmpty() ? tipo.name() : tipo.comment();
}
