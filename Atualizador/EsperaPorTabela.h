#pragma once

#include "ErroBanco.h"

#include <QList>
#include <QString>

#include <algorithm>

namespace AtualizacaoBD {

// Names of tables, indexes and columns as SQL compares them: whatever the
// case.
inline bool mesmoNome(const QString &a, const QString &b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

// What the upgrade's steps ask of a table and the upgrade does later, each
// with the step that asked for it, so that a failure at the end still names
// the step.
template<typename Pedido> class EsperaPorTabela
{
public:
    struct Espera
    {
        QString tabela;
        Pedido pedido;
        QString passo;
    };

    // The step whose requests follow.
    void passo(const QString &versao) { m_passo = versao; }
    void acrescentar(const QString &tabela, Pedido pedido)
    {
        m_esperas.append({ tabela, std::move(pedido), m_passo });
    }

    QList<Espera> &esperas() { return m_esperas; }
    const QList<Espera> &esperas() const { return m_esperas; }

    // Does what waits for one table (every table when empty) in the order it
    // was asked, each taken off the list before it is done; the first failure
    // stops and names the step that asked for it.
    template<typename Fazer> platform::database::ErroBanco fazer(const QString &tabela, Fazer fazer)
    {
        while (true) {
            const auto it = std::find_if(m_esperas.begin(), m_esperas.end(),
                [&](const Espera &e) { return tabela.isEmpty() || mesmoNome(e.tabela, tabela); });
            if (it == m_esperas.end())
                return {};
            const Espera e = *it;
            m_esperas.erase(it);
            if (platform::database::ErroBanco erro = fazer(e.tabela, e.pedido); !erro.ok()) {
                erro.mensagem
                    = QStringLiteral("step ") + e.passo + QStringLiteral(": ") + erro.mensagem;
                return erro;
            }
        }
    }

private:
    QList<Espera> m_esperas;
    QString m_passo;
};

} // namespace AtualizacaoBD
