#pragma once

#include "Conexao.h"

namespace platform::database {

// Steps that must succeed together: begun on construction, kept only by an
// explicit confirmar(), rolled back by the destructor otherwise.
class Transacao
{
public:
    explicit Transacao(Conexao &conexao);
    // One whose statements wait at most esperaMs for another session's lock
    // (Conexao::iniciarTransacao(int)).
    Transacao(Conexao &conexao, int esperaMs);
    ~Transacao();
    Transacao(const Transacao &) = delete;
    Transacao &operator=(const Transacao &) = delete;

    // Whether the transaction began; when it did not, nothing is rolled back.
    const ErroBanco &erro() const { return m_erro; }
    bool ativa() const { return m_ativa; }
    ErroBanco confirmar();
    ErroBanco desfazer();

private:
    Conexao &m_conexao;
    ErroBanco m_erro;
    bool m_ativa = false;
};

// A savepoint inside an open transaction: a statement that may fail without
// spoiling the transaction (on PostgreSQL a failed statement otherwise
// aborts the whole transaction). liberar() keeps its work; the destructor
// goes back to it otherwise.
class PontoDeSalvamento
{
public:
    explicit PontoDeSalvamento(Conexao &conexao);
    ~PontoDeSalvamento();
    PontoDeSalvamento(const PontoDeSalvamento &) = delete;
    PontoDeSalvamento &operator=(const PontoDeSalvamento &) = delete;

    const ErroBanco &erro() const { return m_erro; }
    ErroBanco liberar();
    ErroBanco voltar();

private:
    Conexao &m_conexao;
    QString m_nome;
    ErroBanco m_erro;
    bool m_ativo = false;
};

// Runs a statement that may fail on a savepoint: a failure is undone and
// returned, and the transaction goes on.
Execucao executarOpcional(Conexao &conexao, const QString &sql, const QVariantList &valores = {});

} // namespace platform::database
