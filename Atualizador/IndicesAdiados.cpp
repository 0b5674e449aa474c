#include "IndicesAdiados.h"

#include <algorithm>

namespace AtualizacaoBD {

using namespace platform::database;

ErroBanco IndicesAdiados::adiar(const QString &tabela, const Indice &indice)
{
    for (const auto &a : m_indices) {
        if (mesmoNome(a.tabela, tabela) && mesmoNome(a.indice.nome, indice.nome))
            return ErroBanco::outro(QStringLiteral("index ") + indice.nome + QStringLiteral(" of ")
                + tabela + QStringLiteral(" already exists"));
    }
    m_indices.append({ tabela, indice, m_passo });
    return {};
}

bool IndicesAdiados::retirar(const QString &tabela, const QString &nome)
{
    return m_indices.removeIf([&](const Adiado &a) {
        return mesmoNome(a.tabela, tabela) && mesmoNome(a.indice.nome, nome);
    }) > 0;
}

bool IndicesAdiados::usaColuna(const QString &tabela, const QString &coluna) const
{
    for (const auto &a : m_indices) {
        if (!mesmoNome(a.tabela, tabela))
            continue;
        for (const auto &c : a.indice.colunas) {
            if (mesmoNome(c.nome, coluna))
                return true;
        }
    }
    return false;
}

ErroBanco IndicesAdiados::construir(const QString &tabela)
{
    while (true) {
        const auto it = std::find_if(m_indices.begin(), m_indices.end(),
            [&](const Adiado &a) { return tabela.isEmpty() || mesmoNome(a.tabela, tabela); });
        if (it == m_indices.end())
            return {};
        const Adiado a = *it;
        m_indices.erase(it);
        if (ErroBanco e = m_esquema.criarIndice(a.tabela, a.indice); !e.ok()) {
            e.mensagem = QStringLiteral("step ") + a.passo + QStringLiteral(": ") + e.mensagem;
            return e;
        }
    }
}

} // namespace AtualizacaoBD
