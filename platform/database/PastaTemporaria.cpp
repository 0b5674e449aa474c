/*
 * Chooses folders for temporary files and describes the room in them. DosProgramas judges the one
 * folder it is given and explains a refusal, while DoSQLite goes down a list and takes the first
 * that passes; both use the same test, pastaGravavel.
 */
#include "PastaTemporaria.h"

#include "TextosOperador.h"

#include <QDir>
#include <QFileInfo>
#include <QLocale>
#include <QStorageInfo>

#include <sys/stat.h>
#include <unistd.h>

namespace platform::database::PastaTemporaria {

namespace {

// SQLite's own test of a candidate, on the path as given.
bool pastaGravavel(const QByteArray &caminho)
{
    struct stat info
    {
    };
    // Creating a file in a folder takes search permission as well as write permission, hence both
    // flags.
    return !caminho.isEmpty() && ::stat(caminho.constData(), &info) == 0 && S_ISDIR(info.st_mode)
        && ::access(caminho.constData(), W_OK | X_OK) == 0;
}

} // namespace

// The tests go from existence to kind to permission, so the refusal names the first cause: a
// TMPDIR naming a plain file is told it is no folder.
Escolha DosProgramas(const QString &tmpdir)
{
    const QString pasta = tmpdir.isEmpty() ? QStringLiteral("/tmp") : tmpdir;
    const QFileInfo info(pasta);
    if (!info.exists())
        return { {},
            TextosOperador::Dizer(
                TextosOperador::Texto::PastaInexistente, { QDir::toNativeSeparators(pasta) }) };
    if (!info.isDir())
        return { {},
            TextosOperador::Dizer(
                TextosOperador::Texto::NaoEPasta, { QDir::toNativeSeparators(pasta) }) };
    // Taken as it is, the folder's first file would fail, and a writer that
    // falls back on the system's folder on its own (the workbook's library)
    // would then name the wrong folder.
    if (!pastaGravavel(QFile::encodeName(pasta)))
        return { {},
            TextosOperador::Dizer(
                TextosOperador::Texto::PastaSemEscrita, { QDir::toNativeSeparators(pasta) }) };
    // Made absolute, so that a later change of the current folder does not move it.
    return { QDir::cleanPath(info.absoluteFilePath()), {} };
}

Escolha DosProgramas()
{
    return DosProgramas(qEnvironmentVariable("TMPDIR"));
}

QString DoSQLite()
{
    for (const char *variavel : { "SQLITE_TMPDIR", "TMPDIR" }) {
        // An unset variable gives an empty path, which pastaGravavel turns down, and the search
        // goes on.
        const QByteArray caminho = qgetenv(variavel);
        if (pastaGravavel(caminho))
            return QString::fromLocal8Bit(caminho);
    }
    for (const char *fixa : { "/var/tmp", "/usr/tmp", "/tmp", "." }) {
        // Only "." needs this, so that a message names the real folder.
        if (pastaGravavel(QByteArray(fixa)))
            return QDir(QString::fromLatin1(fixa)).absolutePath();
    }
    return {};
}

namespace {

QString comEspaco(const QString &pasta, bool noIdioma)
{
    const QString nome = QDir::toNativeSeparators(pasta);
    const QStorageInfo disco(pasta);
    if (!disco.isValid() || !disco.isReady())
        return nome;
    // The C locale and SI units keep the figure alike in both languages: 12,400,000 bytes reads
    // "12.4 MB".
    const QStringList partes { nome,
        QLocale::c().formattedDataSize(disco.bytesAvailable(), 1, QLocale::DataSizeSIFormat) };
    return noIdioma ? TextosOperador::Dizer(TextosOperador::Texto::EspacoLivre, partes)
                    : TextosOperador::DizerEmIngles(TextosOperador::Texto::EspacoLivre, partes);
}

} // namespace

QString ComEspaco(const QString &pasta)
{
    return comEspaco(pasta, false);
}

QString ComEspacoNoIdioma(const QString &pasta)
{
    return comEspaco(pasta, true);
}

} // namespace platform::database::PastaTemporaria
