#pragma once

#include "DadosOperador.h"

#include <QString>

#include <functional>

#include <optional>

class CCifrel;
class CSecurityPolicy;
class ContextoMonitor;

namespace platform::database {
class Conexao;
}

// The operator checks the logon, logoff and change-of-operator windows share:
// who the typed name and password belong to, the counting of failures and
// the audit of a lock, and the refusals of an identified operator. Every
// answer is read afresh from the database.
class LogonOperador
{
public:
    // The run's security policy, cipher and connection. The windows keep the
    // operator they let in in the context.
    explicit LogonOperador(ContextoMonitor &contexto);

    // Messages of the refusals (string-table ids).
    static constexpr qint32 kCredenciaisInvalidas = 3204;
    static constexpr qint32 kCredenciaisInvalidasLogoff = 1004;
    static constexpr qint32 kSenhaBloqueada = 3206;
    static constexpr qint32 kSenhaExpirada = 3207;
    static constexpr qint32 kPrecisaAlterarSenha = 3208;

    // The login as Funcionarios stores it: enciphered when the policy
    // enciphers credentials (also when the policy cannot be read), else as
    // typed.
    QString ChaveLogin(const QString &nome) const;

    // The operator whose login and password are the typed ones: name, person
    // code and level from the row, the login as typed. nullopt when none
    // matches or the database fails.
    std::optional<DadosOperador> ValidarOperador(const QString &nome, const QString &senha) const;

    // A failed attempt with this typed name: one more failure for the
    // operator it names, and the lock audit when no tries are left. Written
    // for the current operator (blank while a logon fails).
    void RegistrarFalha(const QString &nome) const;

    // Why the current operator may not work now: no tries left, an expired
    // password, a password to change (the message id); nullopt when he may. A
    // rule that cannot be read refuses.
    std::optional<qint32> Recusa() const;
    // The icon of a refusal's message box: the stop sign for a locked
    // password, the information sign for the others.
    static qint32 IconeDaRecusa(qint32 recusa);

    // The logon of the current operator succeeded: his failures are cleared.
    void Aceitar() const;

    CSecurityPolicy &Politica() const { return m_politica; }
    platform::database::Conexao &Conexao() const;
    ContextoMonitor &Contexto() const { return m_contexto; }

private:
    ContextoMonitor &m_contexto;
    CSecurityPolicy &m_politica;
    const CCifrel &m_cifrel;
};
