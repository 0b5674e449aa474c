#pragma once

#include "terminal/PrazoCartao.h"

#include <Conexao.h>
#include <ErroBanco.h>

// The reads of one decision (who holds the card, the facts of the rules)
// under a bound: each statement waits at most EsperaBloqueioMs for a lock
// another session holds (an office's LOCK TABLE, a VACUUM FULL, a SQLite
// writer in the rollback journal), and on PostgreSQL they all end within
// LimiteComandoMs on this side, also where the server stops answering
// (each runs at most that less ParametrosConexao::MargemRespostaMs at the
// server, which so says why first while it answers). A table held for
// minutes, or a server that went silent, then costs the person at that door
// a refusal with its reason, not every door the whole wait: the program
// runs on one thread, whose every call on the database waits no longer
// (COLZarvo sets the connection's limiteRespostaMs to it).
// Made for a card, the reads take no more than what is left of the card's
// time (PrazoCartao): a card whose time is out reads nothing and is refused
// for want of time, and three bounded reads of one card never add up to
// more than the card's 5 s.
// Only reads go inside; the bound ends with the object. On PostgreSQL it
// takes no transaction, and no statement of its own while the session keeps
// the bound from the last decision (Conexao::limitarLeituras): a card costs
// the round trips of its reads and no more. Inside a transaction already
// open, the reads keep that transaction's bounds.
class LeituraLimitada
{
public:
    static constexpr int EsperaBloqueioMs = 500;
    static constexpr int LimiteComandoMs = 5000;
    static constexpr int LimiteComandoMsNoServidor
        = LimiteComandoMs - platform::database::ParametrosConexao::MargemRespostaMs;

    explicit LeituraLimitada(
        platform::database::Conexao &conexao, const PrazoCartao &prazo = PrazoCartao());
    ~LeituraLimitada();
    LeituraLimitada(const LeituraLimitada &) = delete;
    LeituraLimitada &operator=(const LeituraLimitada &) = delete;

    // Why the bound could not be set (the reads would not be had either).
    const platform::database::ErroBanco &erro() const { return m_erro; }

    // The reads that failed for want of time: the lock was not had, or the
    // statement ran out of its time.
    static bool SemTempo(const platform::database::ErroBanco &erro)
    {
        return erro.tipo == platform::database::TipoErro::TempoEsgotado;
    }
    // Of those, a card whose own time was over before its reads began (it
    // waited behind its terminal's other work, or its link was down): no
    // statement ran, the database is not at fault.
    static bool PrazoEsgotadoAntes(const platform::database::ErroBanco &erro)
    {
        return SemTempo(erro) && erro.codigo == QLatin1String(kCodigoPrazoEsgotado);
    }
    // The error's code for it (the engines' codes are SQLSTATEs and numbers).
    static constexpr const char *kCodigoPrazoEsgotado = "prazo-do-cartao";

private:
    platform::database::Conexao &m_conexao;
    // The card the reads are made for, and when they began.
    const PrazoCartao *m_prazo = nullptr;
    qint64 m_inicio = 0;
    bool m_limitada = false;
    platform::database::ErroBanco m_erro;
};
