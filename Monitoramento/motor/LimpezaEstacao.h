#pragma once

#include <Conexao.h>
#include <ErroBanco.h>

#include <QDateTime>
#include <QList>
#include <QString>

#include <map>
#include <tuple>
#include <vector>

// The rows this station's terminals left in the last run in the tables a
// start empties: what they reported (InformacaoZarvoOnline) and their
// pending turns (BilhetesTemp). Another connection (an office, another
// station's program) may hold the database's lock for minutes, and the
// doors cannot wait for it: the start tries once, waiting no longer than the
// records do, and what it could not empty is tried again between the
// engine's visits, with the records' journal, while the doors are served.
//
// Until then nothing of this run is taken for the last run's: a terminal
// that wrote its own rows anew leaves the clean-up of that table, and of the
// pending turns only the rows read at the start are removed, one by one;
// while they stay, no decision counts them (GiroAnterior).
class LimpezaEstacao
{
public:
    explicit LimpezaEstacao(platform::database::Conexao &conexao)
        : m_conexao(conexao)
    { }

    // Empties the table's rows of those terminals (coluna: the terminal's
    // number), waiting at most esperaMs for another session's lock. When
    // the lock is not had, the clean-up waits here for Tentar; the error
    // says why.
    [[nodiscard]] platform::database::ErroBanco Limpar(
        const QString &tabela, const QString &coluna, const QList<qint16> &terminais, int esperaMs);
    // What waits is tried again, each statement waiting at most esperaMs.
    // True when nothing waits any more.
    bool Tentar(int esperaMs);
    bool Pendente() const { return !m_pendentes.empty(); }
    // The terminal wrote its rows of the table anew in this run (what it
    // reported; its pending turns dropped at its configuration): the last
    // run's are gone with them, and the clean-up leaves that terminal alone.
    void TerminalRefeito(const QString &tabela, qint16 numero);
    // The pending turn is one the last run left and the clean-up has not
    // removed yet: no pending turn of this run.
    bool GiroAnterior(qint32 codPessoa, qint32 numZarvo, const QDateTime &dataHora) const;

    static constexpr auto TabelaGiros = "BilhetesTemp";

private:
    using Giro = std::tuple<qint32, qint32, QDateTime>; // person, terminal, moment

    struct Tabela
    {
        QString coluna;
        QList<qint16> terminais;
        // Of the pending turns: the rows read when the start found them
        // locked.
        std::vector<Giro> giros;
    };

    [[nodiscard]] platform::database::ErroBanco tentar(
        const QString &tabela, const Tabela &p, int esperaMs);
    [[nodiscard]] platform::database::ErroBanco lerGiros(Tabela &p);

    platform::database::Conexao &m_conexao;
    std::map<QString, Tabela> m_pendentes;
};
