/*
 * Notes the device and inode of a database's log and index files, and compares them with a fresh
 * stat on later checks.
 */
#include "VigiaArquivosSQLite.h"

#include <QStringBuilder>

#include <sys/stat.h>

namespace platform::database {

std::optional<VigiaArquivosSQLite::Identidade> VigiaArquivosSQLite::identidade(
    const QByteArray &caminho)
{
    struct stat s
    {
    };
    if (::stat(caminho.constData(), &s) != 0)
        return std::nullopt;
    return Identidade { s.st_dev, s.st_ino };
}

void VigiaArquivosSQLite::armar(const QByteArray &arquivoBanco)
{
    m_armada = !arquivoBanco.isEmpty();
    m_caminhoLog = arquivoBanco + "-wal";
    m_caminhoIndice = arquivoBanco + "-shm";
    m_log = identidade(m_caminhoLog);
    m_indice = m_log ? identidade(m_caminhoIndice) : std::nullopt;
}

void VigiaArquivosSQLite::desarmar()
{
    m_armada = false;
    m_log.reset();
    m_indice.reset();
}

bool VigiaArquivosSQLite::intacta()
{
    if (!m_armada)
        return true;
    // No log was found so far, so this check takes note of the files instead of comparing them and
    // reports them as intact.
    if (!m_log) {
        m_log = identidade(m_caminhoLog);
        m_indice = m_log ? identidade(m_caminhoIndice) : std::nullopt;
        return true;
    }
    if (identidade(m_caminhoLog) != m_log)
        return false;
    // An index absent when the log was noted is not compared.
    return !m_indice || identidade(m_caminhoIndice) == m_indice;
}

} // namespace platform::database
