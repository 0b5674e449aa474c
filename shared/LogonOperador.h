#pragma once

#include "ErroBanco.h"
#include "SessaoOperador.h"

#include <QString>

#include <optional>

class CCifrel;
class CSecurityPolicy;
class IContextoSeguranca;

namespace platform::database {
class Conexao;
}

// What tells the two programs' operator checks apart: the texts of their
// messages (string-table ids), the order of the refusals, the wording of the
// lock audit, and whether an employee blocked for the present period may
// log on.
struct PerfilLogon
{
    qint32 credenciaisInvalidas;
    qint32 senhaBloqueada;
    qint32 senhaExpirada;
    qint32 precisaAlterarSenha;
    // A password to change is refused (or changed) before an expired one.
    bool alterarAntesDeExpirada;
    // The lock audit names the login as stored and the person it names;
    // otherwise the name as typed.
    bool bloqueioComPessoa;
    // An employee blocked for the present moment (Bloqueado, InicioBloqueio,
    // FimBloqueio) is no operator who may log on.
    bool respeitaBloqueioDoPeriodo;
    // The prompt of the box that shows an audit entry that could not be
    // written.
    qint32 erroAuditoria;
};

inline constexpr PerfilLogon PerfilLogonMonitor { 3204, 3206, 3207, 3208, false, false, false,
    2006 };
inline constexpr PerfilLogon PerfilLogonCliente { 2804, 2754, 2757, 2755, true, true, true, 7801 };

// The operator checks both programs' logon windows share: who the typed name
// and password belong to, the counting of failures and the audit of a lock,
// and the refusals of an identified operator. Every answer is read afresh
// from the database.
//
// The typed name finds the operator's row as the database compares text, so
// a failure typed in other letters still counts against that operator; the
// password must then equal the stored one exactly.
class LogonOperador
{
public:
    // The program's security policy, cipher, connection and session.
    LogonOperador(IContextoSeguranca &contexto, const PerfilLogon &perfil);

    const PerfilLogon &Perfil() const { return m_perfil; }

    // The login as Funcionarios stores it: enciphered when the policy
    // enciphers credentials (also when the policy cannot be read), else as
    // typed.
    QString ChaveLogin(const QString &nome) const;
    // A stored login as the operator typed it, for showing: deciphered when
    // the policy enciphers; as stored when it cannot be deciphered.
    QString LoginDaChave(const QString &chave) const;

    // The operator whose login and password are the typed ones: login, name,
    // person code, level and department from the row, the station of the
    // present session. nullopt when none matches or the database fails.
    std::optional<SessaoOperador> ValidarOperador(const QString &nome, const QString &senha) const;

    // A failed attempt with this typed name: one more failure for the
    // operator it names, and the lock audit when no tries are left. Written
    // for the present session. The error of a lock entry that could not be
    // written; the caller shows it (MostrarFalhaAuditoria).
    [[nodiscard]] platform::database::ErroBanco RegistrarFalha(const QString &nome) const;

    // Logs and shows an audit entry that could not be written: nobody may
    // think the trail holds what it lacks.
    void MostrarFalhaAuditoria(
        const QString &entrada, const platform::database::ErroBanco &erro) const;

    // The operator this typed name names has no tries left (also when the
    // count cannot be read).
    bool SemTentativas(const QString &nome) const;

    // Why the session's operator may not work now: no tries left, an expired
    // password, a password to change, in the profile's order (the message
    // id); nullopt when he may. A rule that cannot be read refuses.
    std::optional<qint32> Recusa() const;
    // The icon of a refusal's message box: the stop sign for a locked
    // password, the information sign for the others.
    qint32 IconeDaRecusa(qint32 recusa) const;

    // The logon of the session's operator succeeded: his failures are
    // cleared.
    void Aceitar() const;

    CSecurityPolicy &Politica() const { return m_politica; }
    platform::database::Conexao &Conexao() const;
    IContextoSeguranca &Contexto() const { return m_contexto; }

private:
    bool bloqueadoAgora(
        const QVariant &bloqueado, const QVariant &inicio, const QVariant &fim) const;

    IContextoSeguranca &m_contexto;
    CSecurityPolicy &m_politica;
    const CCifrel &m_cifrel;
    PerfilLogon m_perfil;
};
