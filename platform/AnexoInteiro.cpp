/*
 * Keeps a note on disk beside a file while bytes are appended to it, so that a later run can undo
 * an append that was cut short. A caller runs Desfazer, then Anotar, writes its bytes, and ends
 * with Concluir. The functions share no state in memory: what one leaves for the next is the note,
 * at the path Nota derives. Success is an empty string, and failure is a text that names the path.
 */
#include "AnexoInteiro.h"

#include <QDir>
#include <QFileInfo>

#include <cerrno>
#include <cstring>
#include <optional>

#include <fcntl.h>
#include <unistd.h>

namespace platform::AnexoInteiro {

namespace {

// Holds no space, since lerNota splits the note at spaces and wants exactly three parts.
const QByteArray kMarca = QByteArrayLiteral("portaris-anexo");

QString sistema(int erro)
{
    return QString::fromLocal8Bit(std::strerror(erro));
}

QString falha(const QString &caminho, int erro)
{
    return QStringLiteral("%1: %2").arg(QDir::toNativeSeparators(caminho), sistema(erro));
}

// A rename or a removal lasts across a power cut only once its folder is
// synced.
QString sincronizarPasta(const QString &caminho)
{
    const QString pasta = QFileInfo(caminho).absolutePath();
    const int fd = ::open(QFile::encodeName(pasta).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return falha(pasta, errno);
    const bool ok = ::fsync(fd) == 0;
    // Taken before close, which may overwrite errno.
    const int erro = errno;
    ::close(fd);
    return ok ? QString() : falha(pasta, erro);
}

QString escreverNota(const QString &nota, const QByteArray &texto)
{
    // Made under another name and renamed, so that a note found is whole.
    const QString parcial = nota + QStringLiteral(".novo");
    const QByteArray nome = QFile::encodeName(parcial);
    const int fd = ::open(nome.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0)
        return falha(parcial, errno);
    // A short write counts as a failure: a note cut in the middle must not get the final name.
    const bool escrito = ::write(fd, texto.constData(), size_t(texto.size())) == texto.size();
    const int erroEscrita = errno;
    const bool sincronizado = escrito && ::fsync(fd) == 0;
    const int erroSincronia = errno;
    ::close(fd);
    if (!sincronizado) {
        ::unlink(nome.constData());
        return falha(parcial, escrito ? erroSincronia : (erroEscrita ? erroEscrita : EIO));
    }
    if (::rename(nome.constData(), QFile::encodeName(nota).constData()) != 0) {
        const int erro = errno;
        ::unlink(nome.constData());
        return falha(nota, erro);
    }
    return sincronizarPasta(nota);
}

struct Anotado
{
    qint64 tamanho = -1;
    bool novo = false;
};

// The size noted; a note that is not one of ours is left alone.
std::optional<Anotado> lerNota(const QString &nota)
{
    QFile f(nota);
    if (!f.open(QIODevice::ReadOnly))
        return std::nullopt;
    // "portaris-anexo 1000 0" gives a size of 1000 for a file that was there before; a last part
    // of "1" marks one the append creates.
    const QList<QByteArray> partes = f.read(256).trimmed().split(' ');
    if (partes.size() != 3 || partes[0] != kMarca)
        return std::nullopt;
    bool ok = false;
    Anotado a;
    a.tamanho = partes[1].toLongLong(&ok);
    if (!ok || a.tamanho < 0)
        return std::nullopt;
    a.novo = partes[2] == "1";
    return a;
}

} // namespace

QString Nota(const QString &caminho)
{
    const QFileInfo alvo(caminho);
    // For /d/a.txt the note is /d/.a.txt.tamanho, in the same folder, so one folder sync covers
    // both names.
    return alvo.absoluteDir().filePath(QStringLiteral(".%1.tamanho").arg(alvo.fileName()));
}

QString Desfazer(const QString &caminho)
{
    const QString nota = Nota(caminho);
    if (!QFile::exists(nota))
        return {};
    const std::optional<Anotado> anotado = lerNota(nota);
    if (!anotado)
        return QStringLiteral("%1: not a note of an unfinished append")
            .arg(QDir::toNativeSeparators(nota));
    const QByteArray nome = QFile::encodeName(caminho);
    const QFileInfo alvo(caminho);
    // A file noted at 1000 bytes and now at 1400 is cut to 1000; one at 1000 or less stays as it
    // is.
    if (alvo.exists()) {
        if (anotado->novo) {
            if (::unlink(nome.constData()) != 0)
                return falha(caminho, errno);
        } else if (alvo.size() > anotado->tamanho) {
            const int fd = ::open(nome.constData(), O_WRONLY | O_CLOEXEC);
            if (fd < 0)
                return falha(caminho, errno);
            const bool ok = ::ftruncate(fd, anotado->tamanho) == 0 && ::fsync(fd) == 0;
            const int erro = errno;
            ::close(fd);
            if (!ok)
                return falha(caminho, erro);
        }
    }
    // Comes after the cut is synced: with the note gone first, a stop in between would leave the
    // extra bytes with nothing to tell of them.
    if (::unlink(QFile::encodeName(nota).constData()) != 0 && errno != ENOENT)
        return falha(nota, errno);
    return sincronizarPasta(caminho);
}

QString Anotar(const QString &caminho, qint64 tamanho, bool novo)
{
    const QByteArray texto
        = kMarca + ' ' + QByteArray::number(tamanho) + ' ' + (novo ? "1" : "0") + '\n';
    return escreverNota(Nota(caminho), texto);
}

QString Concluir(QFile &alvo)
{
    // Reaches only bytes already handed to the system, so a buffered alvo has to be flushed before
    // this call.
    if (::fsync(alvo.handle()) != 0)
        return falha(alvo.fileName(), errno);
    const QString nota = Nota(alvo.fileName());
    if (::unlink(QFile::encodeName(nota).constData()) != 0)
        return falha(nota, errno);
    return sincronizarPasta(nota);
}

} // namespace platform::AnexoInteiro
