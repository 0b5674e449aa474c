#pragma once

#include <Conexao.h>
#include <ErroBanco.h>

#include <QDateTime>
#include <QList>
#include <QString>

#include <map>
#include <optional>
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
// pending turns only the rows the last run left are removed, one by one,
// never a terminal's rows as a whole: a turnstile's release of this run may
// be pending there by then. Those rows are the ones read before this run
// wrote any; a read the lock refused is tried again as a read, this run's
// own rows (GiroDestaExecucao) left out of it. A read that found none leaves
// nothing to do. While they stay, no decision counts them (GiroAnterior).
class LimpezaEstacao
{
public:
    explicit LimpezaEstacao(platform::database::Conexao &conexao)
        : m_conexao(conexao)
    { }

    // Empties the table's rows of those terminals (coluna: the terminal's
    // number), waiting at most esperaMs for another session's lock. When
    // the lock is not had, the clean-up waits here for Tentar; the error
    // says why. Of the pending turns, the rows are read then (as long
    // waited): none read, nothing waits, and the result is ok.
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
    // This run writes a pending turn: while the last run's are still to be
    // read, a later read leaves it out.
    void GiroDestaExecucao(qint32 codPessoa, qint32 numZarvo, const QDateTime &dataHora);

    static constexpr auto TabelaGiros = "BilhetesTemp";

private:
    using Giro = std::tuple<qint32, qint32, QDateTime>; // person, terminal, moment

    struct Tabela
    {
        QString coluna;
        QList<qint16> terminais;
        // Of the pending turns: the rows the last run left, once read
        // (nothing while the lock refused the read).
        std::optional<std::vector<Giro>> giros;
    };

    [[nodiscard]] platform::database::ErroBanco tentar(
        const QString &tabela, Tabela &p, int esperaMs);
    // Inside the open transaction.
    [[nodiscard]] platform::database::ErroBanco lerGiros(Tabela &p);
    [[nodiscard]] platform::database::ErroBanco apagarGiros(const Tabela &p);
    bool giroDestaExecucao(const Giro &giro) const;
    // The pending turns are still to be read.
    bool girosPorLer() const;

    platform::database::Conexao &m_conexao;
    std::map<QString, Tabela> m_pendentes;
    // The pending turns this run wrote while the last run's were still to be
    // read, to the second (as both engines keep them).
    std::vector<Giro> m_destaExecucao;
};
