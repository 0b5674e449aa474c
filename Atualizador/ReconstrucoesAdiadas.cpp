#include "ReconstrucoesAdiadas.h"

#include "ComandoDeDados.h"

#include <algorithm>

namespace AtualizacaoBD {

using namespace platform::database;

void ReconstrucoesAdiadas::adiar(const QString &tabela, const AlteracaoEsquema::Etapa &etapa)
{
    auto &esperas = m_tabelas.esperas();
    const auto it = std::find_if(
        esperas.begin(), esperas.end(), [&](const auto &a) { return mesmoNome(a.tabela, tabela); });
    if (it != esperas.end())
        it->pedido.append(etapa);
    else
        m_tabelas.acrescentar(tabela, { etapa });
}

bool ReconstrucoesAdiadas::espera(const QString &tabela) const
{
    return std::any_of(m_tabelas.esperas().cbegin(), m_tabelas.esperas().cend(),
        [&](const auto &a) { return mesmoNome(a.tabela, tabela); });
}

bool ReconstrucoesAdiadas::deixaColunas(const QString &tabela, const QStringList &colunas)
{
    const auto &esperas = m_tabelas.esperas();
    const auto it = std::find_if(esperas.cbegin(), esperas.cend(),
        [&](const auto &a) { return mesmoNome(a.tabela, tabela); });
    if (it == esperas.cend())
        return true;
    const auto mudadas = m_esquema.colunasMudadas(it->tabela, it->pedido);
    return mudadas && std::none_of(colunas.cbegin(), colunas.cend(), [&](const QString &c) {
        return mudadas->contains(c.toLower());
    });
}

ErroBanco ReconstrucoesAdiadas::construirCitadas(const QString &sql, const QString &exceto)
{
    QStringList citadas;
    for (const auto &a : std::as_const(m_tabelas.esperas())) {
        if (citaNome(sql, a.tabela) && !mesmoNome(a.tabela, exceto))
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
    return m_tabelas.fazer(tabela, [this](const QString &t, const auto &etapas) {
        return m_esquema.reconstruirTabela(t, etapas);
    });
}

} // namespace AtualizacaoBD
