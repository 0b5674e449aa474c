/*
 * Decides whether a new password is acceptable and stores it for the operator in the session.
 * Gravar repeats none of the checks, so Verificar has to come first with the same text. When the
 * policy gives no answer, the stricter outcome is taken: a refusal in Verificar, no save in
 * Gravar, a change still due in AindaDevida.
 */
#include "TrocaSenha.h"

#include "CCifrel.h"
#include "CSecurityPolicy.h"
#include "Conexao.h"
#include "IContextoSeguranca.h"
#include "Transacao.h"

#include <shared/modGlobal.h>

namespace TrocaSenha {

namespace {

constexpr Recusa kDiferentes { 2756, modGlobal::vbInformation, false };
constexpr Recusa kInvalida { 1276, modGlobal::vbInformation, true };
constexpr Recusa kTamanho { 2758, modGlobal::vbCritical, true };
constexpr Recusa kComplexidade { 2759, modGlobal::vbCritical, true };
constexpr Recusa kReutilizada { 2760, modGlobal::vbCritical, true };
constexpr Recusa kEmBranco { 2761, modGlobal::vbInformation, true };

} // namespace

std::optional<Recusa> Verificar(
    IContextoSeguranca &contexto, const QString &nova, const QString &confirmacao)
{
    if (confirmacao != nova)
        return kDiferentes;
    if (nova.isEmpty() || nova.contains(QLatin1Char('\'')))
        return kInvalida;
    CSecurityPolicy &politica = contexto.Politica();
    if (!politica.VerifyPassWordLength(confirmacao).value_or(false))
        return kTamanho;
    if (!politica.VerifyPasswordStrength(confirmacao).value_or(false))
        return kComplexidade;
    // True is the bad answer here, unlike in the two checks above, so a missing answer falls back
    // to true and refuses.
    if (politica.VerifyReusedPasswd(confirmacao).value_or(true))
        return kReutilizada;
    // Catches what the empty test lets by: a password of eight spaces, say, that also got through
    // the policy's three checks.
    if (confirmacao.trimmed().isEmpty())
        return kEmBranco;
    return std::nullopt;
}

ResultadoGravacao Gravar(IContextoSeguranca &contexto, const QString &senha)
{
    CSecurityPolicy &politica = contexto.Politica();
    const auto cifrado = politica.UsingCriptedData();
    // Gravada beside an error means nothing; callers look at erro before gravacao.
    if (!cifrado)
        return { politica.UltimoErro(), Gravacao::Gravada };
    const QString guardada = *cifrado ? contexto.Cifrel().CriptText(senha) : senha;
    const qint32 cod = contexto.Sessao().CodPessoa;
    platform::database::Conexao &conexao = contexto.Conexao();
    platform::database::Transacao t(conexao);
    if (!t.ativa())
        return { t.erro(), Gravacao::Gravada };
    const auto alterada = conexao.executar(
        QStringLiteral("UPDATE Funcionarios SET Senha = ?, DtUltimaAlteracaoSenha = ?, "
                       "PrecisaAlterarSenha = ?, CountSenhaInvalida = 0 WHERE COD_PESSOA = ?"),
        { guardada, politica.Agora(), false, cod });
    if (!alterada.ok())
        return { alterada.erro, Gravacao::Gravada };
    // No row matched: leaving here keeps the history from gaining an entry for an operator who is
    // gone.
    if (alterada.linhasAfetadas == 0)
        return { {}, Gravacao::SemOperador };
    // Cripted stores the form with the entry, so it stays known if the policy's setting changes
    // later.
    const auto historico = conexao.executar(
        QStringLiteral("INSERT INTO HistoricoSenhas (COD_PESSOA, Senha, Cripted) VALUES (?, ?, ?)"),
        { QString::number(cod), guardada, *cifrado });
    if (!historico.ok())
        return { historico.erro, Gravacao::Gravada };
    return { t.confirmar(), Gravacao::Gravada };
}

bool AindaDevida(IContextoSeguranca &contexto)
{
    CSecurityPolicy &politica = contexto.Politica();
    return politica.NeedChangePasswd().value_or(true) || politica.ExpiredPasswd().value_or(true);
}

} // namespace TrocaSenha
