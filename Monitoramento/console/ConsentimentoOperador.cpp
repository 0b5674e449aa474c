/*
 * Checks typed credentials against the employee table and writes the audit row for a release.
 * Verificar brings login and password into the stored form, queries the rows at administrator
 * level and compares the password here rather than in SQL. Its Resultado is then passed to
 * Auditar, which takes from it the operator the row will name. Nothing is kept between calls:
 * connection, policy, cipher and session come from the context reference, which must outlive the
 * object.
 */
#include "console/ConsentimentoOperador.h"

#include "IContextoSeguranca.h"

#include <CCifrel.h>
#include <CSecurityPolicy.h>
#include <Conexao.h>

ConsentimentoOperador::ConsentimentoOperador(IContextoSeguranca &contexto)
    : m_contexto(contexto)
{ }

ConsentimentoOperador::Resultado ConsentimentoOperador::Verificar(
    const QString &login, const QString &senha) const
{
    // Starts as a refusal, so every early return refuses. An empty erro means the credentials did
    // not match; a filled one means the check could not be made.
    Resultado r;
    if (login.isEmpty())
        return r;
    const auto cifrado = m_contexto.Politica().UsingCriptedData();
    if (!cifrado) {
        r.erro = QStringLiteral("the security policy cannot be read: ")
            + m_contexto.Politica().UltimoErro().mensagem;
        return r;
    }
    QString chaveLogin = login;
    QString chaveSenha = senha;
    if (*cifrado) {
        QString erro;
        chaveLogin = m_contexto.Cifrel().CriptText(login, &erro);
        chaveSenha = m_contexto.Cifrel().CriptText(senha, &erro);
        if (chaveLogin.isEmpty()) {
            r.erro = QStringLiteral("the login cannot be enciphered: ") + erro;
            return r;
        }
    }
    auto linhas = m_contexto.Conexao().consultar(
        QStringLiteral("SELECT COD_PESSOA, Login, Senha, Nome, NivelDeAcesso, COD_DEPARTAMENTO "
                       "FROM Funcionarios WHERE Login = ? AND NivelDeAcesso = ? ORDER BY "
                       "COD_PESSOA"),
        { chaveLogin, SessaoOperador::NivelAdministrador });
    if (!linhas.ok()) {
        r.erro = QStringLiteral("the operators cannot be read: ") + linhas.erro().mensagem;
        return r;
    }
    // The engines compare text without regard to case; a password must
    // match letter for letter.
    for (; !linhas.eof(); linhas.proximo()) {
        // A row with a NULL password never grants consent, even when the typed password is empty.
        if (linhas.nulo(QStringLiteral("Senha"))
            || linhas.texto(QStringLiteral("Senha")) != chaveSenha)
            continue;
        r.concedido = true;
        r.operador = m_contexto.Sessao().SemOperador();
        // Enciphered rows hold cipher text in Login, so the typed login is kept. Otherwise the
        // stored spelling wins: "ana" typed for "Ana" is recorded as "Ana".
        r.operador.Login = *cifrado ? login : linhas.texto(QStringLiteral("Login"));
        r.operador.Nome = linhas.texto(QStringLiteral("Nome"));
        r.operador.CodPessoa = qint32(linhas.inteiro(QStringLiteral("COD_PESSOA")));
        r.operador.NivelDeAcesso = SessaoOperador::NivelAdministrador;
        r.operador.CodDepartamento = qint32(linhas.inteiro(QStringLiteral("COD_DEPARTAMENTO")));
        break;
    }
    return r;
}

bool ConsentimentoOperador::Auditar(const QString &pessoa, const QString &local,
    const QString &loginDigitado, const Resultado &resultado) const
{
    CSecurityPolicy &politica = m_contexto.Politica();
    const auto auditando = politica.IsAuditing_LibMonitoramento();
    if (!auditando) {
        m_contexto.GravarFalha(QStringLiteral("Release audit switch cannot be read: ")
            + politica.UltimoErro().mensagem);
        return false;
    }
    // Auditing switched off counts as success, although no row is written.
    if (!*auditando)
        return true;
    SessaoOperador operador = resultado.operador;
    if (!resultado.concedido) {
        operador = m_contexto.Sessao().SemOperador();
        operador.Login = loginDigitado;
    }
    return politica.AddAuditEntry(QStringLiteral("LIB_MONITORAMENTO"),
        QStringLiteral("Lib. Acesso: ") + pessoa + QLatin1Char(',') + local
            + QStringLiteral(" - MON"),
        operador);
}
