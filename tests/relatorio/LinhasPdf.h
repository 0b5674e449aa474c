#pragma once

#include <QProcess>
#include <QRegularExpression>
#include <QStringList>

namespace teste {

// The text lines of a PDF as poppler's pdftotext lays them out, blank lines
// dropped and runs of blanks made one.
inline QStringList linhasPdf(const QString &arquivo)
{
    QProcess p;
    p.start(
        QStringLiteral("pdftotext"), { QStringLiteral("-layout"), arquivo, QStringLiteral("-") });
    if (!p.waitForFinished(-1))
        return { QStringLiteral("pdftotext did not finish") };
    QStringList linhas;
    static const QRegularExpression brancos(QStringLiteral("\\s+"));
    for (QString l : QString::fromUtf8(p.readAllStandardOutput()).split(u'\n')) {
        l = l.replace(brancos, QStringLiteral(" ")).trimmed();
        if (!l.isEmpty())
            linhas << l;
    }
    return linhas;
}

} // namespace teste
