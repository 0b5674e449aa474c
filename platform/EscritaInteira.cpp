#include "EscritaInteira.h"

#include <QFileDevice>

namespace platform {

namespace {

constexpr qsizetype TamanhoBloco = 256 * 1024;

} // namespace

EscritaInteira::EscritaInteira(QFileDevice &destino, QObject *dono)
    : QIODevice(dono)
    , m_destino(destino)
{ }

EscritaInteira::~EscritaInteira() = default;

QString EscritaInteira::escreverTudo(QIODevice &destino, const char *dados, qint64 n)
{
    for (qint64 feito = 0; feito < n;) {
        const qint64 escrito = destino.write(dados + feito, n - feito);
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
    if (m_bloco.size() >= TamanhoBloco && !esvaziar())
        return -1;
    return n;
}

bool EscritaInteira::esvaziar()
{
    if (!m_erro.isEmpty())
        return false;
    m_erro = escreverTudo(m_destino, m_bloco.constData(), m_bloco.size());
    m_bloco.clear();
    // A buffered file's rest, for one opened so.
    if (m_erro.isEmpty() && !m_destino.flush())
        m_erro = m_destino.errorString().isEmpty() ? QStringLiteral("the file could not be written")
                                                   : m_destino.errorString();
    return m_erro.isEmpty();
}

bool EscritaInteira::concluir()
{
    return esvaziar();
}

} // namespace platform
