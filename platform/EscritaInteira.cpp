/*
 * Gathers small writes into blocks and passes them to a file, keeping the first failure as a text.
 * writeData fills the block, esvaziar sends it through escreverTudo, and concluir sends the rest,
 * so it has to be called after the last write. Once a failure is kept, later writes and concluir
 * fail too. gravarArquivo stands apart: it uses escreverTudo directly on a QSaveFile and gathers
 * nothing.
 */
#include "EscritaInteira.h"

#include <QFileDevice>
#include <QSaveFile>

#include <cerrno>

namespace platform {

namespace {

constexpr qsizetype TamanhoBloco = 256 * 1024;

} // namespace

EscritaInteira::EscritaInteira(QFileDevice &destino, QObject *dono)
    : QIODevice(dono)
    , m_destino(destino)
{ }

// Does not write what is still gathered; without concluir those bytes are lost.
EscritaInteira::~EscritaInteira() = default;

QString EscritaInteira::escreverTudo(QIODevice &destino, const char *dados, qint64 n)
{
    for (qint64 feito = 0; feito < n;) {
        const qint64 escrito = destino.write(dados + feito, n - feito);
        // Zero counts as a refusal too, or the loop might never end.
        if (escrito <= 0) {
            const QString motivo = destino.errorString();
            return motivo.isEmpty() ? QStringLiteral("the file could not be written") : motivo;
        }
        feito += escrito;
    }
    return {};
}

qint64 EscritaInteira::readData(char *dados, qint64 n)
{
    (void)dados;
    (void)n;
    return -1;
}

qint64 EscritaInteira::writeData(const char *dados, qint64 n)
{
    if (!m_erro.isEmpty())
        return -1;
    m_bloco.append(dados, n);
    // Three writes of 100000 bytes reach 300000, over the 262144 of a block, and go out together
    // at the third.
    if (m_bloco.size() >= TamanhoBloco && !esvaziar())
        return -1;
    return n;
}

bool EscritaInteira::esvaziar()
{
    if (!m_erro.isEmpty())
        return false;
    m_erro = escreverTudo(m_destino, m_bloco.constData(), m_bloco.size());
    // Dropped on failure as well, since part of the block may already be in the file and sending
    // it again would repeat those bytes.
    m_bloco.clear();
    // A buffered file's rest, for one opened so.
    if (m_erro.isEmpty() && !m_destino.flush())
        m_erro = m_destino.errorString().isEmpty() ? QStringLiteral("the file could not be written")
                                                   : m_destino.errorString();
    return m_erro.isEmpty();
}

std::optional<EscritaInteira::FalhaArquivo> EscritaInteira::gravarArquivo(const QString &caminho,
    QByteArrayView dados, std::optional<QFileDevice::Permissions> permissoes)
{
    QSaveFile arquivo(caminho);
    const auto falha = [&](FalhaArquivo::Passo passo, int erro, QString motivo) {
        arquivo.cancelWriting();
        if (motivo.isEmpty())
            motivo = QStringLiteral("the file could not be written");
        return FalhaArquivo { passo, std::move(motivo), erro };
    };
    // Cleared before each step, so that an error number left by an earlier one is not reported as
    // its cause.
    errno = 0;
    if (!arquivo.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return falha(FalhaArquivo::Passo::Abrir, errno, arquivo.errorString());
    errno = 0;
    if (const QString motivo = escreverTudo(arquivo, dados.data(), dados.size()); !motivo.isEmpty())
        return falha(FalhaArquivo::Passo::Escrever, errno, motivo);
    errno = 0;
    if (permissoes && !arquivo.setPermissions(*permissoes))
        return falha(FalhaArquivo::Passo::Permissoes, errno, arquivo.errorString());
    errno = 0;
    if (!arquivo.commit()) {
        const int erro = errno;
        // Qt says only "Unknown error" of some refusals at the commit (a name
        // for the new file beside the old one longer than the folder takes):
        // the system's own words tell why.
        QString motivo = erro != 0 ? qt_error_string(erro) : arquivo.errorString();
        if (motivo.isEmpty())
            motivo = QStringLiteral("the file could not be written");
        return FalhaArquivo { FalhaArquivo::Passo::Confirmar, std::move(motivo), erro };
    }
    return std::nullopt;
}

bool EscritaInteira::concluir()
{
    return esvaziar();
}

} // namespace platform
