#include "LogonOperador.h"

#include "CCifrel.h"
#include "CSecurityPolicy.h"
#include "Conexao.h"
#include "ContextoMonitor.h"

#include <shared/modGlobal.h>

#include <QLoggingCategory>

Q_LOGGING_CATEGORY(lcLogon, "portaris.mon.logon")

LogonOperador::LogonOperador(ContextoMonitor &contexto)
    : m_contexto(contexto)
    , m_politica(contexto.Politica())
    , m_cifrel(contexto.Cifrel())
{ }

platform::database::Conexao &LogonOperador::Conexao() const
{
    return m_contexto.Conexao();
}

QString LogonOperador::ChaveLogin(const QString &nome) const
{
    // A policy that cannot be read takes the enciphered form, as the
    // original did on an error in this test.
    if (m_politica.UsingCriptedData().value_or(true))
        return m_cifrel.CriptText(nome);
    return nome;
}

std::optional<DadosOperador> LogonOperador::ValidarOperador(
    const QString &nome, const QString &senha) const
{
    const bool cifrado = m_politica.UsingCriptedData().value_or(true);
    const QString login = cifrado ? m_cifrel.CriptText(nome) : nome;
    const QString chaveSenha = cifrado ? m_cifrel.CriptText(senha) : senha;
    // Bound values: a name or password with an apostrophe is compared as
    // typed and never becomes part of the statement.
    platform::database::Registros r
        = Conexao().consultar(QStringLiteral("SELECT Nome, COD_PESSOA, NivelDeAcesso FROM "
                                             "Funcionarios WHERE Login = ? AND Senha = ?"),
            { login, chaveSenha });
    if (!r.ok()) {
        qCWarning(lcLogon).noquote() << "cannot check the operator:" << r.erro().mensagem;
        return std::nullopt;
    }
    if (r.eof())
        return std::nullopt;
    DadosOperador operador;
    operador.Nome = r.nulo(QStringLiteral("Nome")) ? QString() : r.texto(QStringLiteral("Nome"));
    operador.CodPessoa = static_cast<qint32>(r.inteiro(QStringLiteral("COD_PESSOA")));
    operador.NivelDeAcesso = DadosOperador::NivelDoValor(r.valor(QStringLiteral("NivelDeAcesso")));
    operador.Login = nome;
    return operador;
}

void LogonOperador::RegistrarFalha(const QString &nome) const
{
    const QString chave = ChaveLogin(nome);
    if (!m_politica.AddLoginFail(chave))
        qCWarning(lcLogon).noquote()
            << "cannot count the failed logon:" << m_politica.UltimoErro().mensagem;
    // A count or switch that cannot be read leads to the lock audit.
    if (m_politica.RemainingTries(chave).value_or(0) < 1
        && m_politica.IsAuditing_BloqLogin().value_or(true))
        m_politica.AddAuditEntry(QStringLiteral("BLOQ_LOGIN_TENTATIVAS_FALHAS"),
            QStringLiteral("BLOQUEOU LOGIN:") + nome);
}

std::optional<qint32> LogonOperador::Recusa() const
{
    if (m_politica.RemainingTriesLoged().value_or(0) < 1)
        return kSenhaBloqueada;
    if (m_politica.ExpiredPasswd().value_or(true))
        return kSenhaExpirada;
    if (m_politica.NeedChangePasswd().value_or(true))
        return kPrecisaAlterarSenha;
    return std::nullopt;
}

qint32 LogonOperador::IconeDaRecusa(qint32 recusa)
{
    return recusa == kSenhaBloqueada ? modGlobal::vbCritical : modGlobal::vbInformation;
}

void LogonOperador::Aceitar() const
{
    // Failures counted before a successful logon must not add up across
    // logons until every operator is locked out.
    m_politica.ClearLoginFail();
}
