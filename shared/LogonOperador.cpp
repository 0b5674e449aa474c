#include "LogonOperador.h"

#include "CCifrel.h"
#include "CSecurityPolicy.h"
#include "Conexao.h"
#include "IContextoSeguranca.h"
#include "modGlobal.h"
#include "modInternacional.h"

#include <QDateTime>
#include <QLoggingCategory>

Q_LOGGING_CATEGORY(lcLogon, "portaris.logon")

LogonOperador::LogonOperador(IContextoSeguranca &contexto, const PerfilLogon &perfil)
    : m_contexto(contexto)
    , m_politica(contexto.Politica())
    , m_cifrel(contexto.Cifrel())
    , m_perfil(perfil)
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

QString LogonOperador::LoginDaChave(const QString &chave) const
{
    if (!m_politica.UsingCriptedData().value_or(true))
        return chave;
    QString erro;
    const QString nome = m_cifrel.DecriptText(chave, &erro);
    return erro.isEmpty() ? nome : chave;
}

bool LogonOperador::bloqueadoAgora(
    const QVariant &bloqueado, const QVariant &inicio, const QVariant &fim) const
{
    // As the database's own test would read it: an empty mark, or a block
    // without its period, keeps the employee out.
    if (bloqueado.isNull())
        return true;
    if (!bloqueado.toBool())
        return false;
    if (inicio.isNull() || fim.isNull())
        return true;
    const QDateTime agora = m_politica.Agora();
    return inicio.toDateTime() <= agora && agora <= fim.toDateTime();
}

std::optional<SessaoOperador> LogonOperador::ValidarOperador(
    const QString &nome, const QString &senha) const
{
    const bool cifrado = m_politica.UsingCriptedData().value_or(true);
    const QString login = cifrado ? m_cifrel.CriptText(nome) : nome;
    const QString chaveSenha = cifrado ? m_cifrel.CriptText(senha) : senha;
    const auto linha = m_politica.OperadorDoLogin(login);
    if (!linha) {
        qCWarning(lcLogon).noquote()
            << "cannot check the operator:" << m_politica.UltimoErro().mensagem;
        return std::nullopt;
    }
    if (!*linha)
        return std::nullopt;
    const CSecurityPolicy::LinhaOperador &op = **linha;
    // The engines compare text without regard to case; a password must match
    // letter for letter.
    if (op.senha.isNull() || login.isEmpty() || op.senha.toString() != chaveSenha)
        return std::nullopt;
    if (m_perfil.respeitaBloqueioDoPeriodo
        && bloqueadoAgora(op.bloqueado, op.inicioBloqueio, op.fimBloqueio))
        return std::nullopt;
    SessaoOperador sessao = m_contexto.Sessao().SemOperador();
    // Enciphered, the typed name is what the row holds; in plain text the
    // row's own spelling names the operator wherever he is audited.
    sessao.Login = cifrado ? nome : op.login;
    sessao.Nome = op.nome.isNull() ? QString() : op.nome.toString();
    sessao.CodPessoa = op.codPessoa;
    sessao.NivelDeAcesso = SessaoOperador::NivelDoValor(op.nivel);
    sessao.CodDepartamento = op.departamento.isNull() ? 0 : op.departamento.toInt();
    return sessao;
}

platform::database::ErroBanco LogonOperador::RegistrarFalha(const QString &nome) const
{
    const QString chave = ChaveLogin(nome);
    if (!m_politica.AddLoginFail(chave))
        qCWarning(lcLogon).noquote()
            << "cannot count the failed logon:" << m_politica.UltimoErro().mensagem;
    // A count or switch that cannot be read leads to the lock audit.
    if (m_politica.RemainingTries(chave).value_or(0) >= 1
        || !m_politica.IsAuditing_BloqLogin().value_or(true))
        return {};
    QString descricao = QStringLiteral("BLOQUEOU LOGIN:");
    if (m_perfil.bloqueioComPessoa)
        descricao += chave + QStringLiteral(" PESSOA:") + m_politica.RetrievePersonByLogin(chave);
    else
        descricao += nome;
    if (m_politica.AddAuditEntry(QStringLiteral("BLOQ_LOGIN_TENTATIVAS_FALHAS"), descricao))
        return {};
    platform::database::ErroBanco erro = m_politica.UltimoErro();
    if (erro.ok())
        erro = platform::database::ErroBanco::outro(QStringLiteral("the entry was not written"));
    return erro;
}

void LogonOperador::MostrarFalhaAuditoria(
    const QString &entrada, const platform::database::ErroBanco &erro) const
{
    qCWarning(lcLogon).noquote() << "cannot write the audit entry" << entrada << ":"
                                 << erro.mensagem;
    modGlobal::ExibirMensagem(modInternacional::CarregarTexto(m_perfil.erroAuditoria),
        modGlobal::vbCritical, modGlobal::Erro { erro.codigo.toInt(), erro.mensagem }, QString(),
        -1);
}

bool LogonOperador::SemTentativas(const QString &nome) const
{
    return m_politica.RemainingTries(ChaveLogin(nome)).value_or(0) < 1;
}

std::optional<qint32> LogonOperador::Recusa() const
{
    // Tries first: a blocked operator learns nothing more, and no change of
    // password (which clears the count) lets him in.
    if (m_politica.RemainingTriesLoged().value_or(0) < 1)
        return m_perfil.senhaBloqueada;
    const auto expirada = [this] {
        return m_politica.ExpiredPasswd().value_or(true);
    };
    const auto alterar = [this] {
        return m_politica.NeedChangePasswd().value_or(true);
    };
    if (m_perfil.alterarAntesDeExpirada) {
        if (alterar())
            return m_perfil.precisaAlterarSenha;
        if (expirada())
            return m_perfil.senhaExpirada;
    } else {
        if (expirada())
            return m_perfil.senhaExpirada;
        if (alterar())
            return m_perfil.precisaAlterarSenha;
    }
    return std::nullopt;
}

qint32 LogonOperador::IconeDaRecusa(qint32 recusa) const
{
    return recusa == m_perfil.senhaBloqueada ? modGlobal::vbCritical : modGlobal::vbInformation;
}

void LogonOperador::Aceitar() const
{
    // Failures counted before a successful logon must not add up across
    // logons until every operator is locked out.
    m_politica.ClearLoginFail();
}
