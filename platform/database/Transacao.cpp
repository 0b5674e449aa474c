/*
 * Ties transactions and savepoints to the lifetime of an object: whatever is still open when it is
 * destroyed is rolled back. Each object keeps the error of its opening and an active flag, which
 * is set only if the opening worked and cleared by the first call that ends it. executarOpcional
 * uses a savepoint to run one statement whose failure must not spoil the transaction around it.
 */
#include "Transacao.h"

#include <QLoggingCategory>

namespace {

Q_LOGGING_CATEGORY(lcTransacao, "portaris.database.transacao")

// A rollback that fails where nobody can take its result (a destructor, a
// second failure after the first) still leaves its trace.
void avisarSeFalhou(const platform::database::ErroBanco &erro, const char *oQue)
{
    if (!erro.ok())
        qCWarning(lcTransacao).noquote() << oQue << "failed:" << erro.mensagem;
}

} // namespace

namespace platform::database {

Transacao::Transacao(Conexao &conexao)
    : m_conexao(conexao)
    , m_erro(conexao.iniciarTransacao())
    , m_ativa(m_erro.ok())
{ }

Transacao::Transacao(Conexao &conexao, int esperaMs)
    : m_conexao(conexao)
    , m_erro(conexao.iniciarTransacao(esperaMs))
    , m_ativa(m_erro.ok())
{ }

Transacao::~Transacao()
{
    if (m_ativa)
        avisarSeFalhou(m_conexao.desfazer(), "rolling back an unfinished transaction");
}

ErroBanco Transacao::confirmar()
{
    if (!m_ativa)
        return ErroBanco::outro(QStringLiteral("the transaction is not open"));
    // Cleared before the commit and whatever its outcome, so the destructor will not roll back
    // after a failed commit; the caller learns of it from the returned error.
    m_ativa = false;
    return m_conexao.confirmar();
}

ErroBanco Transacao::desfazer()
{
    if (!m_ativa)
        return ErroBanco::outro(QStringLiteral("the transaction is not open"));
    m_ativa = false;
    return m_conexao.desfazer();
}

PontoDeSalvamento::PontoDeSalvamento(Conexao &conexao)
    : m_conexao(conexao)
{
    // Shared by all savepoints, so nested ones get different names, such as ponto_1 and ponto_2,
    // and each release or rollback reaches its own.
    static int contador = 0;
    m_nome = QStringLiteral("ponto_") + QString::number(++contador);
    m_erro = m_conexao.criarPonto(m_nome);
    m_ativo = m_erro.ok();
}

PontoDeSalvamento::~PontoDeSalvamento()
{
    if (m_ativo)
        avisarSeFalhou(voltar(), "rolling back to an unreleased savepoint");
}

ErroBanco PontoDeSalvamento::liberar()
{
    if (!m_ativo)
        return ErroBanco::outro(QStringLiteral("the savepoint is not open"));
    m_ativo = false;
    return m_conexao.liberarPonto(m_nome);
}

ErroBanco PontoDeSalvamento::voltar()
{
    if (!m_ativo)
        return ErroBanco::outro(QStringLiteral("the savepoint is not open"));
    m_ativo = false;
    // Rolling back to a savepoint undoes the work after it but leaves the savepoint itself in
    // place, so it is released as well.
    ErroBanco e = m_conexao.voltarAoPonto(m_nome);
    if (e.ok())
        e = m_conexao.liberarPonto(m_nome);
    return e;
}

Execucao executarOpcional(Conexao &conexao, const QString &sql, const QVariantList &valores)
{
    // PostgreSQL refuses further statements in a transaction after one fails, until it is rolled
    // back to a savepoint. If the savepoint cannot be made, the statement is not run at all.
    PontoDeSalvamento ponto(conexao);
    if (!ponto.erro().ok())
        return Execucao { ponto.erro(), -1 };
    Execucao r = conexao.executar(sql, valores);
    // The statement's own error is what the caller gets; a failing rollback is only logged. When
    // the statement worked but the release failed, the release's error is returned instead.
    if (!r.ok())
        avisarSeFalhou(ponto.voltar(), "rolling back a failed optional statement");
    else if (ErroBanco e = ponto.liberar(); !e.ok())
        r.erro = e;
    return r;
}

} // namespace platform::database
