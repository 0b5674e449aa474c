/*
 * Appends time-stamped lines to the debug file, opening and closing it for each line.
 */
#include "comum/RegistroDebug.h"

#include "ProgramFolder.h"

#include <QDateTime>
#include <QFile>
#include <QLoggingCategory>

Q_LOGGING_CATEGORY(lcRegistroDebug, "portaris.mon.debug")

namespace RegistroDebug {

QString CaminhoArquivo()
{
    return platform::ProgramFolder::filePath(QString::fromLatin1(kArquivo));
}

bool Gravar(const QString &texto)
{
    const QString linha = QLatin1Char('[')
        + QDateTime::currentDateTime().toString(QStringLiteral("dd/MM/yyyy HH:mm:ss"))
        + QStringLiteral("] -> ") + texto;
    // Logged before the file is opened, so the text gets out even when opening fails.
    qCWarning(lcRegistroDebug).noquote() << texto;
    QFile arquivo(CaminhoArquivo());
    if (!arquivo.open(QIODevice::Append))
        return false;
    const QByteArray bytes = linha.toUtf8() + "\r\n";
    // A partial write counts as a failure too.
    const bool ok = arquivo.write(bytes) == bytes.size();
    arquivo.close();
    return ok;
}

} // namespace RegistroDebug
