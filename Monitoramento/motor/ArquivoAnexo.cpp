#include "motor/ArquivoAnexo.h"

#include "ArquivosMonitor.h"

#include <QDebug>
#include <QFile>
#include <QFileInfo>

#include <algorithm>

#include <atomic>
#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

namespace {

// The free bytes of a simulated full disk; -1: the disk is real.
std::atomic<qint64> g_livresSimulados { -1 };

qint64 ocupado(int fd)
{
    struct stat st
    {
    };
    return ::fstat(fd, &st) == 0 ? qint64(st.st_blocks) * 512 : 0;
}

} // namespace

void ArquivoAnexo::SimularDiscoCheio(bool cheio)
{
    g_livresSimulados = cheio ? 0 : -1;
}

ArquivoAnexo::ArquivoAnexo(QString arquivo)
    : m_arquivo(std::move(arquivo))
{
    // The room is taken when the journal is opened, at the start of a run,
    // while the disk most likely has it. A room the disk does not give now
    // leaves this run on a full disk from its start.
    if (!refazerReserva())
        m_reservaCedida = true;
    m_thread = std::thread([this] { sincronizador(); });
}

ArquivoAnexo::~ArquivoAnexo()
{
    {
        std::lock_guard<std::mutex> trava(m_mutex);
        m_fim = true;
    }
    m_sinal.notify_all();
    m_thread.join();
    if (m_fd >= 0) {
        if (::fdatasync(m_fd) != 0 || ::close(m_fd) != 0)
            qWarning("the journal %s may not be whole on its disk: %s", qPrintable(m_arquivo),
                std::strerror(errno));
    }
}

QString ArquivoAnexo::arquivoReserva() const
{
    return ArquivosMonitor::Reserva(m_arquivo);
}

bool ArquivoAnexo::abrir()
{
    if (m_fd >= 0) {
        // Another holder of the file (a second writer in one process, an
        // operator) may have removed it: lines must go to the file by name.
        struct stat st
        {
        };
        if (::fstat(m_fd, &st) == 0 && st.st_nlink > 0)
            return true;
        std::lock_guard<std::mutex> trava(m_mutex);
        ::close(m_fd);
        m_fd = -1;
    }
    const QByteArray nome = QFile::encodeName(m_arquivo);
    const int fd = ::open(nome.constData(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0666);
    if (fd < 0) {
        m_erro = QString::fromLocal8Bit(std::strerror(errno));
        m_discoCheio = errno == ENOSPC;
        return false;
    }
    std::lock_guard<std::mutex> trava(m_mutex);
    m_fd = fd;
    return true;
}

qint64 ArquivoAnexo::escreverTudo(const QByteArray &dados)
{
    const char *p = dados.constData();
    qint64 resta = dados.size();
    qint64 escritos = 0;
    while (resta > 0) {
        if (const qint64 livres = g_livresSimulados.load(); livres >= 0 && livres < resta) {
            errno = ENOSPC;
            return escritos;
        }
        const ssize_t n = ::write(m_fd, p, size_t(resta));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return escritos;
        }
        if (g_livresSimulados.load() >= 0)
            g_livresSimulados -= n;
        p += n;
        resta -= n;
        escritos += n;
    }
    return escritos;
}

bool ArquivoAnexo::escrever(const QByteArray &linha)
{
    bool cedeu = false;
    for (;;) {
        // A line cut short by an earlier failure is ended first, so that it
        // reads as a damaged line and never swallows this one.
        const QByteArray dados
            = (m_linhaAberta ? QByteArrayLiteral("\n") : QByteArray()) + linha + '\n';
        int codigo = 0;
        if (abrir()) {
            const qint64 escritos = escreverTudo(dados);
            if (escritos == dados.size())
                break;
            codigo = errno;
            m_linhaAberta = m_linhaAberta || escritos > 0;
        } else {
            codigo = errno;
        }
        m_erro = QString::fromLocal8Bit(std::strerror(codigo));
        m_codigoErro = codigo;
        const bool semEspaco = codigo == ENOSPC || codigo == EDQUOT;
        if (!semEspaco || !cederReserva()) {
            m_discoCheio = semEspaco;
            return false;
        }
        cedeu = true;
    }
    m_linhaAberta = false;
    m_discoCheio = false;
    m_codigoErro = 0;
    // A line that went in without the room's help: the disk may have space
    // again. A journal that never empties (a busy site's releases) would
    // otherwise keep its room given, and its station full, for good.
    if (m_reservaCedida && !cedeu)
        retomarReserva();
    {
        std::lock_guard<std::mutex> trava(m_mutex);
        m_sujo = true;
    }
    m_sinal.notify_all();
    return true;
}

bool ArquivoAnexo::remover()
{
    {
        std::lock_guard<std::mutex> trava(m_mutex);
        if (m_fd >= 0)
            ::close(m_fd);
        m_fd = -1;
        m_sujo = false;
    }
    if (::unlink(QFile::encodeName(m_arquivo).constData()) != 0 && errno != ENOENT) {
        // Still there with every line it had: the next write appends to it
        // (opened again by its name).
        m_codigoErro = errno;
        m_erro = QString::fromLocal8Bit(std::strerror(m_codigoErro));
        return false;
    }
    m_linhaAberta = false;
    m_discoCheio = false;
    // Everything went to the database: the disk has room again, most
    // likely, and the room is taken back while it has.
    (void)refazerReserva();
    return true;
}

bool ArquivoAnexo::substituir(const QByteArray &conteudo)
{
    const QByteArray novo = QFile::encodeName(ArquivosMonitor::Novo(m_arquivo));
    const int fd = ::open(novo.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd < 0) {
        m_codigoErro = errno;
        m_erro = QString::fromLocal8Bit(std::strerror(m_codigoErro));
        return false;
    }
    const char *p = conteudo.constData();
    qint64 resta = conteudo.size();
    // A simulated full disk holds the new file to the bytes it has, as a
    // real one would while the old file still takes its own.
    if (const qint64 livres = g_livresSimulados.load(); livres >= 0 && livres < resta) {
        ::close(fd);
        (void)::unlink(novo.constData());
        m_codigoErro = ENOSPC;
        m_erro = QString::fromLocal8Bit(std::strerror(m_codigoErro));
        return false;
    }
    while (resta > 0) {
        const ssize_t n = ::write(fd, p, size_t(resta));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            m_codigoErro = errno;
            m_erro = QString::fromLocal8Bit(std::strerror(m_codigoErro));
            ::close(fd);
            (void)::unlink(novo.constData());
            return false;
        }
        p += n;
        resta -= n;
    }
    // On the disk before it takes the old file's place: a crash after the
    // rename must not leave a file whose lines never reached the disk.
    int codigo = ::fdatasync(fd) == 0 ? 0 : errno;
    if (::close(fd) != 0 && codigo == 0)
        codigo = errno;
    if (codigo != 0) {
        m_codigoErro = codigo;
        m_erro = QString::fromLocal8Bit(std::strerror(m_codigoErro));
        (void)::unlink(novo.constData());
        return false;
    }
    const qint64 tamanhoAntes = QFileInfo(m_arquivo).size();
    if (::rename(novo.constData(), QFile::encodeName(m_arquivo).constData()) != 0) {
        m_codigoErro = errno;
        m_erro = QString::fromLocal8Bit(std::strerror(m_codigoErro));
        (void)::unlink(novo.constData());
        return false;
    }
    {
        std::lock_guard<std::mutex> trava(m_mutex);
        if (m_fd >= 0)
            ::close(m_fd);
        m_fd = -1;
    }
    if (g_livresSimulados.load() >= 0)
        g_livresSimulados += tamanhoAntes - conteudo.size();
    m_linhaAberta = false;
    m_codigoErro = 0;
    // The new file is synced like any line.
    if (abrir()) {
        {
            std::lock_guard<std::mutex> trava(m_mutex);
            m_sujo = true;
        }
        m_sinal.notify_all();
    }
    return true;
}

bool ArquivoAnexo::cederReserva()
{
    const QByteArray nome = QFile::encodeName(arquivoReserva());
    const int fd = ::open(nome.constData(), O_WRONLY | O_CLOEXEC);
    if (fd < 0) {
        m_tamanhoReserva = 0;
        return false;
    }
    const qint64 antes = ocupado(fd);
    bool cedeu = false;
    if (antes > 0) {
        const qint64 depois = std::max<qint64>(0, antes - PedacoReserva);
        cedeu = ::ftruncate(fd, off_t(depois)) == 0;
        m_reservaCedida = m_reservaCedida || cedeu;
        if (cedeu && g_livresSimulados.load() >= 0)
            g_livresSimulados += antes - depois;
        m_tamanhoReserva = ocupado(fd);
    }
    ::close(fd);
    return cedeu;
}

qint64 ArquivoAnexo::livresNoDisco() const
{
    if (const qint64 livres = g_livresSimulados.load(); livres >= 0)
        return livres;
    struct statvfs s
    {
    };
    const QByteArray pasta = QFile::encodeName(QFileInfo(m_arquivo).absolutePath());
    if (::statvfs(pasta.constData(), &s) != 0)
        return -1;
    return qint64(s.f_bavail) * qint64(s.f_frsize);
}

bool ArquivoAnexo::discoComFolga() const
{
    return livresNoDisco() >= 2 * PedacoReserva;
}

void ArquivoAnexo::retomarReserva()
{
    if (!m_reservaCedida && !m_discoCheio)
        return;
    const QByteArray nome = QFile::encodeName(arquivoReserva());
    const int fd = ::open(nome.constData(), O_RDONLY | O_CLOEXEC);
    const qint64 falta = Reserva - (fd >= 0 ? ocupado(fd) : 0);
    if (fd >= 0)
        ::close(fd);
    // Only once the disk has the room free, with as much again to spare:
    // taken on a disk that is still full, it would fill the disk for the
    // other writers (the database beside it) and give it back at once.
    const qint64 livres = livresNoDisco();
    if (livres <= 0 || livres < 2 * falta)
        return;
    (void)refazerReserva();
    // A line refused for want of room would go in now.
    m_discoCheio = false;
}

bool ArquivoAnexo::refazerReserva()
{
    const QByteArray nome = QFile::encodeName(arquivoReserva());
    // Shared as the journal is: another operator's monitor at this station
    // gives the room back and takes it again.
    const int fd = ::open(nome.constData(), O_WRONLY | O_CREAT | O_CLOEXEC, 0666);
    if (fd < 0) {
        const bool semEspaco = errno == ENOSPC || errno == EDQUOT;
        m_tamanhoReserva = 0;
        m_falhaReserva = semEspaco ? QString() : QString::fromLocal8Bit(std::strerror(errno));
        return !semEspaco;
    }
    m_falhaReserva.clear();
    const qint64 antes = ocupado(fd);
    bool recusada = false;
    if (const qint64 livres = g_livresSimulados.load(); livres >= 0) {
        // A simulated disk gives the room what it has.
        const qint64 toma = std::min(Reserva - antes, livres);
        if (toma > 0 && ::posix_fallocate(fd, 0, off_t(antes + toma)) == 0)
            g_livresSimulados -= toma;
        recusada = antes + std::max<qint64>(toma, 0) < Reserva;
    } else if (antes < Reserva) {
        // On a full disk the room grows as far as it can and no further.
        if (const int e = ::posix_fallocate(fd, 0, off_t(Reserva)); e != 0) {
            // What a refused room took is given back; should even that
            // fail, the room is measured as it is below.
            if (::ftruncate(fd, off_t(antes)) != 0)
                m_falhaReserva = QString::fromLocal8Bit(std::strerror(errno));
            recusada = e == ENOSPC || e == EDQUOT;
            // Not a full disk (a file-size limit below the room, a file
            // system that cannot hold it): the room is missing all the
            // same, and no free space will bring it.
            if (!recusada)
                m_falhaReserva = QString::fromLocal8Bit(std::strerror(e));
        }
    }
    m_tamanhoReserva = ocupado(fd);
    if (reservaInteira())
        m_reservaCedida = false;
    ::close(fd);
    return !recusada;
}

void ArquivoAnexo::sincronizar()
{
    int fd = -1;
    {
        std::lock_guard<std::mutex> trava(m_mutex);
        if (m_fd >= 0)
            fd = ::dup(m_fd);
    }
    if (fd >= 0) {
        if (::fdatasync(fd) != 0)
            qWarning("the journal %s did not reach its disk: %s", qPrintable(m_arquivo),
                std::strerror(errno));
        ::close(fd);
    }
}

void ArquivoAnexo::sincronizador()
{
    std::unique_lock<std::mutex> trava(m_mutex);
    for (;;) {
        m_sinal.wait(trava, [this] { return m_fim || m_sujo; });
        if (m_fim)
            return;
        m_sujo = false;
        const int fd = m_fd >= 0 ? ::dup(m_fd) : -1;
        trava.unlock();
        // Off the polling's thread: a slow disk holds only this one. A
        // disk that fails the sync may have lost lines the program was told
        // were written: said, for nobody else can see it.
        if (fd >= 0) {
            if (::fdatasync(fd) != 0)
                qWarning("the journal %s did not reach its disk: %s", qPrintable(m_arquivo),
                    std::strerror(errno));
            ::close(fd);
        }
        trava.lock();
    }
}
