#include "ReconstrucoesAdiadas.h"

#include "ComandoDeDados.h"

#include <algorithm>

namespace AtualizacaoBD {

using namespace platform::database;

void ReconstrucoesAdiadas::adiar(const QString &tabela, const AlteracaoEsquema::Etapa &etapa)
{
    const auto it = std::find_if(m_tabelas.begin(), m_tabelas.end(),
        [&](const Adiada &a) { return mesmoNome(a.tabela, tabela); });
    if (it != m_tabelas.end())
        it->etapas.append(etapa);
    else
        m_tabelas.append({ tabela, { etapa }, m_passo });
}

bool ReconstrucoesAdiadas::espera(const QString &tabela) const
{
    return std::any_of(m_tabelas.cbegin(), m_tabelas.cend(),
        [&](const Adiada &a) { return mesmoNome(a.tabela, tabela); });
}

ErroBanco ReconstrucoesAdiadas::construirCitadas(const QString &sql)
{
    QStringList citadas;
    for (const auto &a : std::as_const(m_tabelas)) {
        if (citaNome(sql, a.tabela))
            citadas << a.tabela;
    }
    for (const auto &t : std::as_const(citadas)) {
        if (ErroBanco e = construir(t); !e.ok())
            return e;
    }
    return {};
}

ErroBanco ReconstrucoesAdiadas::construir(const QString &tabela)
{
    while (true) {
        const auto it = std::find_if(m_tabelas.begin(), m_tabelas.end(),
            [&](const Adiada &a) { return tabela.isEmpty() || mesmoNome(a.tabela, tabela); });
        if (it == m_tabelas.end())
            return {};
        const Adiada a = *it;
        m_tabelas.erase(it);
        if (ErroBanco e = m_esquema.reconstruirTabela(a.tabela, a.etapas); !e.ok()) {
            e.mensagem = QStringLiteral("step ") + a.passo + QStringLiteral(": ") + e.mensagem;
            return e;
        }
    }
}

} // namespace AtualizacaoBD
