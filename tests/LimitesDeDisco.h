#pragma once

// Files that cannot grow, as on a small or full disk: a limit on this
// process's file size (ulimit -f), and a small folder of its own (a tmpfs
// mounted over a folder, which takes root: montada() says whether it is).

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>

#include <sys/mount.h>
#include <sys/resource.h>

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

} // namespace teste
