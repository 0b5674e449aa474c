#pragma once

#include "Conexao.h"
#include "SessaoOperador.h"

#include <QDateTime>
#include <QString>
#include <QVariant>

#include <functional>
#include <optional>

class CCifrel;
class IContextoSeguranca;

// The security policy both programs share: the password rules of the single
// PoliticaSeguranca row, the operators' failed logons, expiry and reuse, the
// audit switches of the single Auditoria row, and the audit trails. It keeps
// nothing between calls: every answer is read afresh, so a change saved at
// one station applies at the next call everywhere.
//
// Answers are nullopt when the database fails or a value the rule needs is
// Null; UltimoErro() then says why. Missing rows give each operation's own
// answer. The current operator and the station address are those of the
// program's session.
//
// A login names an operator as the database compares text (without regard
// to letter case on both engines); a password is compared exactly, in code.
class CSecurityPolicy
{
public:
    using Relogio = std::function<QDateTime()>;

    // On the program's connection and the system's clock unless another is
    // given.
    explicit CSecurityPolicy(IContextoSeguranca &contexto, Relogio relogio = {});

    // The Funcionarios row a login names, as read.
    struct LinhaOperador
    {
        qint32 codPessoa = 0;
        QString login;
        QVariant senha;
        QVariant contador;
        QVariant nome;
        QVariant nivel;
        QVariant departamento;
        QVariant bloqueado;
        QVariant inicioBloqueio;
        QVariant fimBloqueio;
    };
    // The operator a login (in its stored form) names: among the rows the
    // database finds equal to it, the one written with the same letters, else
    // the one with the lowest COD_PESSOA. The inner nullopt: no such row.
    std::optional<std::optional<LinhaOperador>> OperadorDoLogin(const QString &login);

    // Length of the Trilha* text columns; DescAlt holds more.
    static constexpr int kTamanhoTexto = 50;
    static constexpr int kTamanhoDescricao = 255;
    // Passwords longer than this never meet the length rule.
    static constexpr int kMaiorSenha = 15;

    std::optional<bool> VerifyPassWordLength(const QString &senha);
    std::optional<bool> VerifyPasswordStrength(const QString &senha);
    // Days are calendar days: a password changed at 23:59 has used one day
    // at 00:00. A Null change date starts the period now.
    std::optional<bool> ExpiredPasswd();
    std::optional<qint16> RemainingDaysToChangePasswd();
    // Below 1: no tries left. An empty (Null) counter counts as no failure.
    std::optional<qint16> RemainingTriesLoged();
    std::optional<qint16> RemainingTries(const QString &login);
    std::optional<bool> PasswdBlocked();
    std::optional<bool> VerifyReusedPasswd(const QString &senha);
    std::optional<bool> NeedChangePasswd();
    // Counts one failed logon of the operator this login names, in one update
    // of the database, so that failures counted by two stations at once both
    // count. A Null counter becomes 1; an unknown login changes nothing.
    // False when the database refused.
    bool AddLoginFail(const QString &login);
    // Sets the current operator's counter to 0; failures are only logged.
    void ClearLoginFail();
    std::optional<bool> IsUsingPassOnMon()
    {
        return politica(QStringLiteral("PedirSenhaLoginMon"));
    }
    std::optional<bool> OperatorOpenDoorOnMon()
    {
        return politica(QStringLiteral("OperadorLiberaPorta"));
    }
    std::optional<bool> UsingCriptedData()
    {
        return politica(QStringLiteral("HabilitarCriptoSenhaLogin"));
    }
    bool IsSystemAdministrator() const;
    // Enciphers (deciphers) every operator's login and password in one
    // transaction, the caller's when one is open. A row is marked whenever a
    // value of it was converted, so that nothing is converted twice. False
    // when the database or the cipher fails: nothing is changed then, once
    // the caller's transaction (if any) rolls back.
    bool CriptPasswds();
    bool DecriptPasswds();

    std::optional<bool> IsAuditing_Login() { return auditoria(QStringLiteral("Login")); }
    std::optional<bool> IsAuditing_Logoff() { return auditoria(QStringLiteral("Logoff")); }
    std::optional<bool> IsAuditing_Perfil() { return auditoria(QStringLiteral("AltPerfil")); }
    std::optional<bool> IsAuditing_Marcacoes() { return auditoria(QStringLiteral("Marcacoes")); }
    std::optional<bool> IsAuditing_DigHamster() { return auditoria(QStringLiteral("UsuarioBIO")); }
    std::optional<bool> IsAuditing_ZonaDeTempo()
    {
        return auditoria(QStringLiteral("AltZonaTempo"));
    }
    std::optional<bool> IsAuditing_AcessoNegado()
    {
        return auditoria(QStringLiteral("AcessoNegado"));
    }
    std::optional<bool> IsAuditing_LocaisDeAcesso()
    {
        return auditoria(QStringLiteral("AltLocaisAcesso"));
    }
    std::optional<bool> IsAuditing_Zarvos() { return auditoria(QStringLiteral("AltCadZarvos")); }
    std::optional<bool> IsAuditing_Funcionarios()
    {
        return auditoria(QStringLiteral("AltCadFunc"));
    }
    std::optional<bool> IsAuditing_Visitantes() { return auditoria(QStringLiteral("AltCadVisit")); }
    std::optional<bool> IsAuditing_LibMonitoramento()
    {
        return auditoria(QStringLiteral("LibAcessoMon"));
    }
    std::optional<bool> IsAuditing_BloqLogin() { return auditoria(QStringLiteral("BloqLogin")); }

    // One TrilhaAuditoria row for the current operator and this station, at
    // the present second. Texts are bound as they are (apostrophes kept) and
    // cut to their column's width. False when the row could not be written;
    // the failure also goes to the program's failure record.
    bool AddAuditEntry(const QString &tipo, const QString &descricao);
    // The same row for another operator than the session's (one who gave
    // his consent at this station), at this station.
    bool AddAuditEntry(
        const QString &tipo, const QString &descricao, const SessaoOperador &operador);
    // One TrilhaAuditoriaAcessosNegados row: NOME is the denied person's.
    bool AddAuditEntryAcessoNegado(
        const QString &tipo, const QString &descricao, const QString &nomePessoa, qint16 numZarvo);
    static QString EliminaCaracterInvalido(const QString &texto);
    // The station's first IPv4 address (lowest first, the loopback only when
    // there is no other), dotted; empty when there is none.
    static QString GetIpAddrTable();
    // COD_PESSOA of the operator this login names, as decimal text, or empty.
    QString RetrievePersonByLogin(const QString &login);

    std::optional<bool> IsAuditing_Cartoes() { return auditoria(QStringLiteral("AltCartoes")); }
    std::optional<bool> IsAuditing_Feriados() { return auditoria(QStringLiteral("AltFeriados")); }
    std::optional<bool> ControlaMarcacaoPorMinuto()
    {
        return configuracao(QStringLiteral("ControlarMarcacaoPorMinuto"));
    }
    // Configuracoes.ExibeRelTrilhaAuditoria: the audit-trail reports are
    // offered.
    std::optional<bool> IsAuditing_ExibeRelTrilhaAuditoria()
    {
        return configuracao(QStringLiteral("ExibeRelTrilhaAuditoria"));
    }
    std::optional<bool> MonitoraGiroCatraca()
    {
        return configuracao(QStringLiteral("MonitorarGiroCatraca"));
    }

    const platform::database::ErroBanco &UltimoErro() const { return m_erro; }
    // The last nullopt answer came from a value read as Null (or not a
    // number), not from a database that could not be read.
    bool UltimoValorNulo() const { return m_valorNulo; }
    // The present moment by the policy's clock, to the second.
    QDateTime Agora() const;

private:
    // A value of a single-row read: linha false when there was no row.
    struct Leitura
    {
        bool linha = false;
        QVariant valor;
    };
    platform::database::Conexao &conexao();
    std::optional<Leitura> ler(
        const QString &sql, const QString &coluna, const QVariantList &valores = {});
    std::optional<Leitura> lerPolitica(const QString &coluna);
    std::optional<Leitura> lerOperadorAtual(const QString &coluna);
    std::optional<bool> simNao(const Leitura &leitura, const QString &coluna);
    std::optional<qint64> numero(const Leitura &leitura, const QString &coluna);
    std::optional<bool> politica(const QString &coluna);
    std::optional<bool> auditoria(const QString &coluna);
    std::optional<bool> configuracao(const QString &coluna);
    std::optional<bool> linhaSimples(const QString &tabela, const QString &coluna);
    std::optional<qint16> tentativasRestantes(
        const std::function<std::optional<Leitura>()> &contador);
    bool gravarDataAlteracaoAgora();
    bool converterCredenciais(bool cifrar);
    bool inserirAuditoria(const QString &tabela, const QString &tipo, const QString &descricao,
        const SessaoOperador &op, const QString &nome, const std::optional<qint16> &numZarvo);

    IContextoSeguranca &m_contexto;
    Relogio m_relogio;
    platform::database::ErroBanco m_erro;
    bool m_valorNulo = false;
};
