#include "LeituraAntecipada.h"

#include <exception>

namespace platform::database {

LeituraAntecipada::LeituraAntecipada(Conexao &conexao, const QString &sql,
    const QVariantList &valores, PorLinha porLinha, Passo passo)
    : m_porLinha(std::move(porLinha))
    , m_passo(passo)
{
    LeitorAdiante leitor = conexao.abrirLeitor(sql, valores);
    if (!leitor.ok() || conexao.motor() != Motor::PostgreSQL) {
        ler(std::move(leitor));
        return;
    }
    m_linha = std::thread([this, l = std::move(leitor)]() mutable { ler(std::move(l)); });
}

LeituraAntecipada::~LeituraAntecipada()
{
    m_parar.store(true, std::memory_order_relaxed);
    if (m_linha.joinable())
        m_linha.join();
}

ErroBanco LeituraAntecipada::aguardar()
{
    if (m_linha.joinable())
        m_linha.join();
    return m_erro;
}

void LeituraAntecipada::ler(LeitorAdiante leitor)
{
    // An exception cannot cross the thread: what porLinha throws (no room
    // for a value) ends the read and is its error, in place of a silent end.
    try {
        const bool bruto = m_passo == Passo::Bruto && leitor.daBrutosEmTodoMotor();
        while (!m_parar.load(std::memory_order_relaxed)
            && (bruto ? leitor.proximoBruto() : leitor.proximo())) {
            if (!m_porLinha(leitor))
                break;
        }
        m_erro = leitor.erro();
    } catch (const std::exception &e) {
        m_erro = ErroBanco::outro(QString::fromLocal8Bit(e.what()));
    }
    // The session goes back to the connection's pool before the caller is
    // told the read is over.
    leitor = LeitorAdiante(ErroBanco {});
    m_pronta.store(true, std::memory_order_release);
}

} // namespace platform::database
