#pragma once

// Files that cannot grow, as on a small or full disk: a limit on this
// process's file size (ulimit -f), and a small folder of its own (a tmpfs
// mounted over a folder, which takes root: montada() says whether it is),
// and a folder this user may not write in.

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>

#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>

namespace teste {

// A write past the limit fails with the system's error (EFBIG), the signal
// that would end the process ignored meanwhile.
class ArquivosLimitados
{
public:
    explicit ArquivosLimitados(rlim_t bytes)
    {
        getrlimit(RLIMIT_FSIZE, &m_antes);
        m_sinal = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limite = m_antes;
        limite.rlim_cur = bytes;
        m_posto = setrlimit(RLIMIT_FSIZE, &limite) == 0;
    }
    ~ArquivosLimitados()
    {
        setrlimit(RLIMIT_FSIZE, &m_antes);
        std::signal(SIGXFSZ, m_sinal);
    }
    ArquivosLimitados(const ArquivosLimitados &) = delete;
    ArquivosLimitados &operator=(const ArquivosLimitados &) = delete;
    bool posto() const { return m_posto; }

private:
    rlimit m_antes {};
    void (*m_sinal)(int) = SIG_DFL;
    bool m_posto = false;
};

// A folder of tamanhoKb holding nothing else, unmounted when it goes.
class PastaPequena
{
public:
    PastaPequena(const QString &pasta, int tamanhoKb)
        : m_pasta(pasta)
    {
        QDir().mkpath(pasta);
        const QByteArray opcoes = "size=" + QByteArray::number(tamanhoKb) + "k";
        m_montada
            = ::mount("tmpfs", QFile::encodeName(pasta).constData(), "tmpfs", 0, opcoes.constData())
            == 0;
    }
    ~PastaPequena()
    {
        if (m_montada)
            ::umount2(QFile::encodeName(m_pasta).constData(), MNT_DETACH);
    }
    PastaPequena(const PastaPequena &) = delete;
    PastaPequena &operator=(const PastaPequena &) = delete;
    bool montada() const { return m_montada; }
    const QString &pasta() const { return m_pasta; }

private:
    QString m_pasta;
    bool m_montada = false;
};

// A folder this user may not write in: a read-only file system of its own
// for the superuser (whom permissions do not stop), else a folder without
// write permission. pronta() says whether it could be made.
class PastaSemEscrita
{
public:
    explicit PastaSemEscrita(const QString &pasta)
        : m_pasta(pasta)
    {
        QDir().mkpath(pasta);
        const QByteArray p = QFile::encodeName(pasta);
        if (::geteuid() == 0) {
            m_montada = ::mount("tmpfs", p.constData(), "tmpfs", MS_RDONLY, "size=16k") == 0;
            m_pronta = m_montada;
        } else {
            m_pronta = ::chmod(p.constData(), 0555) == 0;
        }
    }
    ~PastaSemEscrita()
    {
        const QByteArray p = QFile::encodeName(m_pasta);
        if (m_montada)
            ::umount2(p.constData(), MNT_DETACH);
        else
            ::chmod(p.constData(), 0755);
    }
    PastaSemEscrita(const PastaSemEscrita &) = delete;
    PastaSemEscrita &operator=(const PastaSemEscrita &) = delete;
    bool pronta() const { return m_pronta; }
    const QString &pasta() const { return m_pasta; }

private:
    QString m_pasta;
    bool m_montada = false;
    bool m_pronta = false;
};

} // namespace teste
