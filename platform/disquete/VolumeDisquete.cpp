/*
 * Works on files directly under one folder with plain system calls. TestarEscrita, Ler and Gravar
 * each open through abrir, which first checks that the folder is there, and hold the descriptor in
 * a Descritor that closes it on an early return. A failing call's errno goes through erro, which
 * turns it into one of the class's numbers and a message with the path.
 */
#include "VolumeDisquete.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStorageInfo>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace {

QString textoErro(qint32 numero)
{
    switch (numero) {
    case VolumeDisquete::ArquivoNaoEncontrado:
        return QStringLiteral("Arquivo não encontrado");
    case VolumeDisquete::ErroDispositivo:
        return QStringLiteral("Erro de E/S no dispositivo");
    case VolumeDisquete::PermissaoNegada:
        return QStringLiteral("Permissão negada");
    case VolumeDisquete::DiscoNaoPronto:
        return QStringLiteral("Disco não está pronto");
    default:
        return QStringLiteral("Erro de acesso ao caminho/arquivo");
    }
}

// A file descriptor closed however the operation ends.
struct Descritor
{
    int fd = -1;
    ~Descritor()
    {
        if (fd >= 0)
            ::close(fd);
    }
};

} // namespace

VolumeDisquete::VolumeDisquete(QString pasta)
    : m_pasta(std::move(pasta))
{ }

QString VolumeDisquete::Rotulo() const
{
    if (m_rotulo)
        return *m_rotulo;
    const QFileInfo info(m_pasta);
    if (!info.isDir())
        return {};
    const QStorageInfo volume(m_pasta);
    // The folder itself must be where a medium is mounted: an empty mount
    // point belongs to the disk beneath it, whose label is not the diskette's.
    if (!volume.isValid() || !volume.isReady()
        || QDir(volume.rootPath()).canonicalPath() != info.canonicalFilePath())
        return {};
    return volume.name();
}

QString VolumeDisquete::caminho(const QString &nome) const
{
    return QDir(m_pasta).filePath(nome);
}

// ENOENT gives 53 while the folder exists and 71 when it does not; a number not listed, such as
// ENOSPC, keeps 75.
ErroArquivo VolumeDisquete::erro(int numeroSistema, const QString &nome) const
{
    qint32 numero = ErroAcesso;
    switch (numeroSistema) {
    case ENOENT:
    case ENOTDIR:
        // A missing file on a present folder; a missing folder is a drive
        // with nothing in it.
        numero = QFileInfo(m_pasta).isDir() ? ArquivoNaoEncontrado : DiscoNaoPronto;
        break;
    case ENOMEDIUM:
    case ENODEV:
    case ENXIO:
        numero = DiscoNaoPronto;
        break;
    case EROFS:
    case EACCES:
    case EPERM:
        numero = PermissaoNegada;
        break;
    case EIO:
        numero = ErroDispositivo;
        break;
    default:
        break;
    }
    // The three texts go in one arg call, so a %1 inside a file name is not replaced in turn.
    return { numero,
        QStringLiteral("%1 (%2: %3)")
            .arg(textoErro(numero), caminho(nome),
                QString::fromLocal8Bit(std::strerror(numeroSistema))) };
}

ErroArquivo VolumeDisquete::abrir(const QString &nome, int modo, int &fd) const
{
    // This return leaves fd as it came in, so the caller must pass it as -1.
    if (!QFileInfo(m_pasta).isDir())
        return erro(ENOENT, nome);
    fd = ::open(QFile::encodeName(caminho(nome)).constData(), modo | O_CLOEXEC, 0666);
    return fd < 0 ? erro(errno, nome) : ErroArquivo {};
}

ErroArquivo VolumeDisquete::TestarEscrita(const QString &nome) const
{
    Descritor d;
    if (const ErroArquivo e = abrir(nome, O_WRONLY | O_CREAT | O_TRUNC, d.fd); !e.ok())
        return e;
    // On Linux close gives the descriptor up even when it reports an error, so fd is cleared on
    // both ways out to keep Descritor from closing it a second time.
    if (::close(d.fd) != 0) {
        d.fd = -1;
        return erro(errno, nome);
    }
    d.fd = -1;
    if (::unlink(QFile::encodeName(caminho(nome)).constData()) != 0)
        return erro(errno, nome);
    return {};
}

ErroArquivo VolumeDisquete::Ler(const QString &nome, QByteArray &conteudo) const
{
    conteudo.clear();
    Descritor d;
    if (const ErroArquivo e = abrir(nome, O_RDONLY, d.fd); !e.ok())
        return e;
    char bloco[16384];
    for (;;) {
        const ssize_t n = ::read(d.fd, bloco, sizeof bloco);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            // Saved first, as later calls may change errno; the part already read is dropped so
            // that a failure returns no half content.
            const int e = errno;
            conteudo.clear();
            return erro(e, nome);
        }
        if (n == 0)
            return {};
        conteudo.append(bloco, n);
    }
}

ErroArquivo VolumeDisquete::Gravar(const QString &nome, const QByteArray &conteudo) const
{
    Descritor d;
    if (const ErroArquivo e = abrir(nome, O_WRONLY | O_CREAT | O_TRUNC, d.fd); !e.ok())
        return e;
    qsizetype escrito = 0;
    // write may take less than it was given: of 100 bytes it may take 60, and the next turn sends
    // the other 40 from offset 60.
    while (escrito < conteudo.size()) {
        const ssize_t n = ::write(d.fd, conteudo.constData() + escrito, conteudo.size() - escrito);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return erro(errno, nome);
        escrito += n;
    }
    // Errors of the medium may show first here, since write may have done no more than fill the
    // system's cache.
    if (::fsync(d.fd) != 0)
        return erro(errno, nome);
    const int fd = d.fd;
    d.fd = -1;
    if (::close(fd) != 0)
        return erro(errno, nome);
    return {};
}
