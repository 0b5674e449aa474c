#pragma once

#include "IAtualizaBD.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace platform::database {
class Conexao;
}

// What both engines' upgraders share: the steps run in ascending order inside
// one transaction, every optional statement on a savepoint; the first failure
// of a statement that is not optional, or of a step's own check, rolls the
// whole upgrade back and answers false. The older file engine committed at
// fixed points and could be left half way, at a version no later run could
// upgrade; SQLite changes its schema inside a transaction, so it needs none.
// After the commit the space of the upgrade is given back, in the way of the
// connection's engine.
class AtualizadorBD : public IAtualizaBD
{
public:
    bool Atualizar() override;
    void SetConexao(platform::database::Conexao &conexao) override { m_conexao = &conexao; }
    void SetVersaoOriginal(int indice) override { m_versaoOriginal = indice; }

    // Stops after the steps that bring a database to this version index and
    // stamps its version instead of the current one (tests and checks of the
    // steps; the updater always goes to the current version).
    void SetVersaoAlvo(std::optional<int> indice) { m_alvo = indice; }

    // Why the upgrade failed: the step and the statement.
    const QString &falha() const { return m_falha; }
    // What was passed over: failed optional statements, a failed compaction.
    const QStringList &avisos() const { return m_avisos; }

    // How long each step of the last run took (and the commit and the
    // compaction), in microseconds, in the order they ran: where an upgrade
    // spends its time on a large database. Most steps take less than a
    // millisecond, so that whole milliseconds would lose most of their sum.
    struct Tempo
    {
        QString etapa;
        qint64 us;
    };
    const QList<Tempo> &tempos() const { return m_tempos; }

private:
    bool rodarPassos(platform::database::Conexao &conexao);

    platform::database::Conexao *m_conexao = nullptr;
    int m_versaoOriginal = 0;
    std::optional<int> m_alvo;
    QString m_falha;
    QStringList m_avisos;
    QList<Tempo> m_tempos;
};
