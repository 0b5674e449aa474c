/*
 * Decides whether an employee may be stored by running six stages over the same Entrada and
 * stopping at the first refusal or failed lookup. Each stage gives one of three answers: an error,
 * a refusal for the caller to show, or an empty optional that lets the next stage run. The stages
 * hand data on through Entrada alone, so a field rewritten early, such as the card number, is what
 * the later ones read. The small helpers at the top build those answers and read the stored row,
 * whose values are compared with the typed ones wherever a change, and not just a value, is being
 * judged.
 */
#include "VerificacoesFuncionario.h"

#include "CCifrel.h"
#include "COLCartaoProvisorio.h"
#include "IContextoCadastro.h"
#include "RegrasCartao.h"
#include "ValidacaoZarvo.h"
#include "modConfig.h"
#include "modInternacional.h"
#include "modOperador.h"

#include <Conexao.h>
#include <Registros.h>

#include <shared/modGlobal.h>
#include <shared/modPortarisClientGlobal.h>

using platform::database::ErroBanco;
using platform::database::Registros;
using platform::database::ResultadoBanco;
using Recusa = VerificacoesFuncionario::Recusa;
using Verificacao = VerificacoesFuncionario::Verificacao;
using Foco = VerificacoesFuncionario::Foco;

namespace {

constexpr qint32 kNomeInvalido = 1271;
constexpr qint32 kEmpresaInvalida = 1272;
constexpr qint32 kDepartamentoInvalido = 1273;
constexpr qint32 kZonaFuncionarioInvalida = 1261;
constexpr qint32 kPerfilInvalido = 1274;
constexpr qint32 kPeriodoInvalido = 1275;
constexpr qint32 kSenhaAcessoInvalida = 1276;
constexpr qint32 kIdExportacaoInvalida = 1277;
constexpr qint32 kSenhaInvalida = 1279;
constexpr qint32 kLoginEmUso = 1280;
constexpr qint32 kLoginInvalido = 1281;
constexpr qint32 kEscolhaNivel = 1282;
constexpr qint32 kUnicoAdministrador = 1283;
constexpr qint32 kCartaoRecusado = 1284;
constexpr qint32 kNivelNaoPermitido = 1285;
constexpr qint32 kSemAdministrador = 1286;
constexpr qint32 kPerfilNaoPermitido = 1287;
constexpr qint32 kZonaNaoPermitida = 1306;
constexpr qint32 kProvisorioEmUso = 1316;
constexpr qint32 kCartaoOffline = 1353;
constexpr qint32 kSenhaIndisponivel = 13552;
constexpr qint32 kTituloFuncionario = 1201;
constexpr qint32 kRotuloCartao = 202;

constexpr auto vbCritical = modGlobal::vbCritical;
constexpr auto vbExclamation = modGlobal::vbExclamation;

// Acceptance is a successful result around an empty optional, so a caller has to test ok() before
// it looks at has_value().
Verificacao Passa()
{
    return std::optional<Recusa>();
}

// A refusal is a successful result too: the check ran and has an answer. Only has_value() tells it
// from Passa.
Verificacao Recusar(Recusa r)
{
    return std::optional<Recusa>(std::move(r));
}

// A refusal on the data tab with the focus on its control.
Verificacao RecusarDados(qint32 passo, qint32 texto, const char *controle)
{
    return Recusar({ passo, texto, vbCritical, {}, 0, AbasFuncionario::AbaDados,
        QString::fromLatin1(controle), Foco::Dados });
}

// The icon is a parameter here because a missing level is shown with an exclamation and the other
// refusals of this tab as critical.
Verificacao RecusarPermissoes(qint32 passo, qint32 texto, qint32 icone, const char *controle)
{
    return Recusar({ passo, texto, icone, {}, 0, AbasFuncionario::AbaPermissoes,
        QString::fromLatin1(controle), Foco::Permissoes });
}

// A card refused: the message names it, and the operator is taken to it,
// since which card and where it is typed are what he must act on.
Verificacao RecusarCartao(qint32 passo, qint32 texto, const QString &numero)
{
    Recusa r { passo, texto, vbCritical, {}, 0, AbasFuncionario::AbaDados,
        QStringLiteral("txtCartao"), Foco::Dados };
    // Set by name because titulo stands between foco and detalhe in Recusa; this way titulo keeps
    // its default.
    r.detalhe = modInternacional::CarregarTexto(kRotuloCartao) + QLatin1Char(' ') + numero;
    return Recusar(std::move(r));
}

// A refusal that moves neither the tab nor the focus.
Verificacao RecusarSoMensagem(qint32 passo, qint32 texto, qint32 icone)
{
    return Recusar({ passo, texto, icone, {}, 0, -1, {}, Foco::Nenhum });
}

// Tests presence, not value: a code of 0 counts as chosen, which matters for the level, where 0 is
// a real choice.
bool Escolhido(const QVariant &v)
{
    return v.isValid() && !v.isNull();
}

QVariant Armazenado(const QVariantMap &linha, const char *coluna)
{
    return ConjuntoRegistros::valor(linha, QString::fromLatin1(coluna));
}

// An invalid or Null value converts to 0, and the checks below read 0 as an employee with no row
// of his own yet.
qint32 CodArmazenado(const QVariantMap &linha)
{
    return Armazenado(linha, "COD_PESSOA").toInt();
}

// A row counts as an operator only with both a login and a password, so a level alone is not
// enough. In SQL a comparison with Null is never true, which is what keeps Null levels out of both
// totals.
ResultadoBanco<qint64> ContarOperadores(platform::database::Conexao &conexao, const char *nivel)
{
    // The condition is one of this file's two constants.
    const Registros r = conexao.consultar(
        QStringLiteral("SELECT COUNT(*) FROM Funcionarios WHERE Login IS NOT NULL AND "
                       "Senha IS NOT NULL AND NivelDeAcesso %1")
            .arg(QLatin1String(nivel)));
    if (!r.ok())
        return r.erro();
    // COUNT(*) gives a row even for an empty table. No row is therefore an error and not a zero,
    // which niveis would take for a site without an administrator.
    if (r.vazio())
        return ErroBanco::outro(QStringLiteral("a count returned no row"));
    return r.valor(0).toLongLong();
}

} // namespace

VerificacoesFuncionario::VerificacoesFuncionario(
    IContextoCadastro &contexto, std::function<QDateTime()> relogio)
    : m_contexto(contexto)
    , m_relogio(std::move(relogio))
{ }

ResultadoBanco<qint64> VerificacoesFuncionario::TotalAdm(platform::database::Conexao &conexao)
{
    return ContarOperadores(conexao, "= 0");
}

ResultadoBanco<qint64> VerificacoesFuncionario::TotalOutros(platform::database::Conexao &conexao)
{
    return ContarOperadores(conexao, "<> 0");
}

// Each turn tests the whole remaining text before it takes one zero off: 0042 ends as 42, 000 as
// an empty text, 0A as empty on the first turn. A0 never enters the loop and comes back unchanged.
QString VerificacoesFuncionario::RemoveZerosEsquerda(const QString &texto)
{
    QString t = texto;
    while (t.startsWith(QLatin1Char('0'))) {
        if (!ValidacaoZarvo::Numerico(t))
            return {};
        t.remove(0, 1);
    }
    return t;
}

Verificacao VerificacoesFuncionario::Verificar(Entrada &e)
{
    // Entrada holds a reference, so this changes the caller's own fields. It comes before the
    // stages because the card lookups, the copy into the export identification and the master card
    // check all need the bare digits: 12-34 is handled as 1234 throughout.
    e.campos.cartao = modPortarisClientGlobal::SomenteDigitos(e.campos.cartao);
    // Reordering the stages changes which refusal is shown when several apply, and one dependency
    // is hard: liberacoes uses codZt and codPerfil untested, because dados has already refused a
    // record lacking either.
    for (auto etapa : { &VerificacoesFuncionario::dados, &VerificacoesFuncionario::permissoes,
             &VerificacoesFuncionario::cartao, &VerificacoesFuncionario::niveis,
             &VerificacoesFuncionario::liberacoes, &VerificacoesFuncionario::mestres }) {
        Verificacao v = (this->*etapa)(e);
        // ok() goes first, since on an error there is no optional to look into.
        if (!v.ok() || v->has_value())
            return v;
    }
    return Passa();
}

// All eight refusals come before the export identification is touched, so a refusal from this
// stage leaves it as typed.
Verificacao VerificacoesFuncionario::dados(Entrada &e)
{
    auto &c = e.campos;
    if (c.nome.isEmpty())
        return RecusarDados(1, kNomeInvalido, "txtNome");
    if (!Escolhido(c.codEmpresa))
        return RecusarDados(2, kEmpresaInvalida, "cboEmpresa");
    if (!Escolhido(c.codDepartamento))
        return RecusarDados(3, kDepartamentoInvalido, "cboDepartamento");
    if (!Escolhido(c.codZt))
        return RecusarDados(4, kZonaFuncionarioInvalida, "cboZonaPerfil");
    if (!Escolhido(c.codPerfil))
        return RecusarDados(5, kPerfilInvalido, "cboPerfil");
    // Equal moments are refused as well, since such a block would last no time. With periodo off
    // the two are not compared.
    if (c.periodo && c.fimBloqueio <= c.inicioBloqueio)
        return RecusarDados(6, kPeriodoInvalido, "dtpBloqueadoInicio");
    // An optional field: empty or only spaces passes, anything else has to be numeric. The export
    // identification below follows the same rule.
    if (!c.senhaAcesso.trimmed().isEmpty() && !ValidacaoZarvo::Numerico(c.senhaAcesso))
        return RecusarDados(7, kSenhaAcessoInvalida, "txtSenhaAcesso");
    if (!c.idExportacao.trimmed().isEmpty() && !ValidacaoZarvo::Numerico(c.idExportacao))
        return RecusarDados(8, kIdExportacaoInvalida, "txtIDExportacao");
    // An identification an earlier attempt took from a card that was then
    // refused would name a card nobody holds: untouched, it follows the card.
    if (c.idExportacaoDoCartao && c.idExportacao == *c.idExportacaoDoCartao)
        c.idExportacao.clear();
    // Forgotten on every pass and set again only if the copy below is made, so the note never
    // outlives the attempt it describes.
    c.idExportacaoDoCartao.reset();
    // Card 100 with an empty identification leaves 100 in both fields. If that attempt is refused
    // and the operator types card 200, the 100 equals the note, is cleared above and becomes 200
    // here. An identification of 55 typed by hand differs from the note and stays.
    if (c.idExportacao.isEmpty() && !m_contexto.Configuracoes().IDExportacaoVazio) {
        c.idExportacao = c.cartao;
        c.idExportacaoDoCartao = c.cartao;
    }
    return Passa();
}

// Login and password go together. Both need a level (step 10), a login alone stops at step 11 and
// a password alone at step 13; with neither, only the administrator check at the end applies.
Verificacao VerificacoesFuncionario::permissoes(Entrada &e)
{
    const auto &c = e.campos;
    const bool login = !c.nomeUsuario.trimmed().isEmpty();
    const bool senha = !e.senha.isEmpty();
    if (login && senha && !Escolhido(c.nivel))
        return RecusarPermissoes(10, kEscolhaNivel, vbExclamation, "cboNivel");
    if (login && !senha)
        return RecusarPermissoes(11, kSenhaInvalida, vbCritical, "txtSenha");
    if (login) {
        // The employee's own code keeps his stored row out of the search, so saving him again
        // under his present login is not a clash.
        const auto emUso = loginEmUso(c.nomeUsuario.trimmed(), CodArmazenado(e.armazenada));
        if (!emUso.ok())
            return emUso.erro();
        if (*emUso)
            return RecusarPermissoes(12, kLoginEmUso, vbCritical, "txtNomeUsuario");
    }
    if (!login && senha)
        return RecusarPermissoes(13, kLoginInvalido, vbCritical, "txtNomeUsuario");

    // Protects the last operator of level 0. The Escolhido test is needed because a Null level
    // would also convert to 0 and pass for an administrator.
    const QVariant nivelGuardado = Armazenado(e.armazenada, "NivelDeAcesso");
    if (CodArmazenado(e.armazenada) != 0 && Escolhido(nivelGuardado)
        && nivelGuardado.toInt() == 0) {
        // He gives up the level when it is cleared, changed to another, or left with neither login
        // nor password.
        const bool deixaDeSer = !Escolhido(c.nivel) || (!login && !senha) || c.nivel.toInt() != 0;
        if (deixaDeSer) {
            const auto adm = TotalAdm(m_contexto.Conexao());
            if (!adm.ok())
                return adm.erro();
            // The count sees the rows as stored, before this change: a total of 1 refuses it,
            // while with 2 another operator of level 0 remains.
            if (*adm == 1)
                return RecusarSoMensagem(14, kUnicoAdministrador, vbCritical);
        }
    }
    return Passa();
}

// Counts the rows with this login in its stored form; while logins are enciphered, the typed text
// would match none of them and a duplicate would go unnoticed.
ResultadoBanco<bool> VerificacoesFuncionario::loginEmUso(const QString &login, qint32 codPessoa)
{
    // The login as it is stored: enciphered while the policy asks so.
    QVariant procurado = login;
    if (m_contexto.Politica().UsingCriptedData().value_or(false)) {
        QString erro;
        procurado = m_contexto.Cifrel().CriptText(login, &erro);
        if (!erro.isEmpty())
            return ErroBanco::outro(erro);
    }
    QString sql = QStringLiteral("SELECT COUNT(*) FROM Funcionarios WHERE Login = ?");
    QVariantList valores { procurado };
    // A new employee, code 0, is compared with everybody. The code is appended after the login
    // because values are bound in the order of the question marks.
    if (codPessoa != 0) {
        sql += QStringLiteral(" AND COD_PESSOA <> ?");
        valores << codPessoa;
    }
    const Registros r = m_contexto.Conexao().consultar(sql, valores);
    if (!r.ok())
        return r.erro();
    return !r.vazio() && r.valor(0).toLongLong() > 0;
}

// Asks two separate things of the number: whether this employee may hold the card, then whether it
// is out on loan. His code goes into the first question so that the rules can tell his own card
// from another person's.
Verificacao VerificacoesFuncionario::cartao(Entrada &e)
{
    const QString &numero = e.campos.cartao;
    RegrasCartao regras(m_contexto.Conexao(), m_relogio);
    const auto disponivel = regras.CartaoDisponivel(CodArmazenado(e.armazenada), numero);
    if (!disponivel.ok())
        return disponivel.erro();
    using D = RegrasCartao::Disponibilidade;
    if (*disponivel == D::DeOutraPessoa || *disponivel == D::Inexistente)
        return RecusarCartao(15, kCartaoRecusado, numero);
    if (*disponivel == D::SomenteOffline)
        return RecusarCartao(15, kCartaoOffline, numero);

    // Only a numeric card is looked for among the provisional ones; otherwise the stage ends here,
    // accepted.
    if (!ValidacaoZarvo::Numerico(numero))
        return Passa();
    CCartaoProvisorio provisorio;
    provisorio.CreateCadastro(m_contexto.Conexao());
    // The same clock as the card rules above, set before the lookup so that both judge by the same
    // present.
    provisorio.DefinirRelogio(m_relogio);
    // Lent to anybody until a moment still ahead; a failed lookup is an
    // error, never "not lent".
    if (provisorio.CarregarPorCartao(numero, std::nullopt)) {
        Recusa r { 16, kProvisorioEmUso, vbExclamation, { QStringLiteral("|1"), numero }, 0,
            AbasFuncionario::AbaDados, QStringLiteral("txtCartao"), Foco::Visivel };
        return Recusar(std::move(r));
    }
    // A false answer covers both a card not lent and a failed read; the last error tells them
    // apart.
    if (!provisorio.UltimoErro().ok())
        return provisorio.UltimoErro();
    return Passa();
}

// Holds two independent rules: the level this operator may give, and the department a level 6
// operator may work in. The second applies even when no level is chosen.
Verificacao VerificacoesFuncionario::niveis(Entrada &e)
{
    const auto &c = e.campos;
    const SessaoOperador &sessao = m_contexto.Sessao();
    const qint32 operador = sessao.NivelDeAcesso;
    if (Escolhido(c.nivel)) {
        const qint32 l = c.nivel.toInt();
        // An operator of level 1 may give no level, one of level 3 neither 0 nor 3, one of level 6
        // none of 0, 3 and 6. So 3 giving 6 passes and 6 giving 3 is refused.
        const bool recusado = operador == 1 || (operador == 3 && (l == 0 || l == 3))
            || (operador == 6 && (l == 0 || l == 3 || l == 6));
        if (recusado)
            return RecusarSoMensagem(17, kNivelNaoPermitido, vbExclamation);
        // Until an operator of level 0 is stored, no other level can be given. Level 0 itself
        // skips the count, or the first administrator could never be created.
        if (l != 0) {
            const auto adm = TotalAdm(m_contexto.Conexao());
            if (!adm.ok())
                return adm.erro();
            if (*adm == 0)
                return RecusarSoMensagem(18, kSemAdministrador, vbCritical);
        }
    }
    if (operador == 6) {
        const qint32 proprio = sessao.CodDepartamento;
        const QVariant guardado = Armazenado(e.armazenada, "COD_DEPARTAMENTO");
        // Both departments must be the operator's, so he can neither send an employee away nor
        // take one over. With his own at 4, a stored 7 is refused even if 4 is now chosen; a
        // stored 0 or Null counts as no department and passes.
        const bool outro = c.codDepartamento.toInt() != proprio
            || (Escolhido(guardado) && guardado.toInt() != 0 && guardado.toInt() != proprio);
        if (outro)
            return Recusar({ 19, kDepartamentoInvalido, vbExclamation, {}, 0, -1,
                QStringLiteral("cboDepartamento"), Foco::Visivel });
    }
    return Passa();
}

// Looks for the person of the session, not the employee being edited; one matching row is enough.
// Names cannot be bound as values, so they are put into the text, while the two codes are bound.
ResultadoBanco<bool> VerificacoesFuncionario::operadorTem(
    const char *tabela, const char *coluna, const QVariant &codigo)
{
    // Table and column are this file's constants.
    const Registros r = m_contexto.Conexao().consultar(
        QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2 = ? AND COD_PESSOA = ?")
            .arg(QLatin1String(tabela), QLatin1String(coluna)),
        { codigo, m_contexto.Sessao().CodPessoa });
    if (!r.ok())
        return r.erro();
    return !r.vazio() && r.valor(0).toLongLong() > 0;
}

// Operators of levels 0, 2, 5 and 7 skip this stage. For the others the employee's time zone is
// checked, then every row of the chosen profile.
Verificacao VerificacoesFuncionario::liberacoes(Entrada &e)
{
    const qint32 operador = m_contexto.Sessao().NivelDeAcesso;
    if (operador == 0 || operador == 2 || operador == 5 || operador == 7)
        return Passa();
    const auto zona
        = modOperador::OperadorPodeLiberarZonaDeTempo(m_contexto, e.campos.codZt.toInt());
    // No value means the question went unanswered, which is not a denial. If the connection
    // reports no error, one is made up, since an error that says ok would look like success.
    if (!zona)
        return m_contexto.Conexao().ultimoErro().ok()
            ? ErroBanco::outro(QStringLiteral("the operator's time zones could not be read"))
            : m_contexto.Conexao().ultimoErro();
    if (!*zona)
        return RecusarDados(20, kZonaNaoPermitida, "cboZonaPerfil");
    Registros linhas = m_contexto.Conexao().consultar(
        QStringLiteral("SELECT COD_LOCAL, COD_ZT FROM PerfisDeAcessoDados WHERE COD_PERFIL = ?"),
        { e.campos.codPerfil });
    if (!linhas.ok())
        return linhas.erro();
    // The first row the operator may not release refuses the whole profile; a profile without rows
    // passes.
    for (linhas.primeiro(); !linhas.eof(); linhas.proximo()) {
        const auto local = operadorTem(
            "LocaisDeAcessoPermissoes", "COD_LOCAL", linhas.valor(QStringLiteral("COD_LOCAL")));
        if (!local.ok())
            return local.erro();
        bool permitido = *local;
        // A row without a time zone is decided by its location alone, and a location already
        // denied saves the second query.
        if (permitido && !linhas.nulo(QStringLiteral("COD_ZT"))) {
            const auto zt = operadorTem(
                "ZonasDeTempoPermissoes", "COD_ZT", linhas.valor(QStringLiteral("COD_ZT")));
            if (!zt.ok())
                return zt.erro();
            permitido = *zt;
        }
        if (!permitido)
            return RecusarDados(20, kPerfilNaoPermitido, "cboPerfil");
    }
    return Passa();
}

Verificacao VerificacoesFuncionario::mestres(Entrada &e)
{
    if (e.provisorios) {
        COLCartaoProvisorio::Cartao conflito;
        // On a false answer conflito is expected to point to the clashing card; it is tested
        // before use, and an empty number is shown if it points to none.
        const auto validos = e.provisorios->Validar(conflito);
        if (!validos.ok())
            return validos.erro();
        if (!*validos) {
            const QString numero = conflito ? conflito->NumeroCartao.toString() : QString();
            return Recusar({ 21, kProvisorioEmUso, vbExclamation, { QStringLiteral("|1"), numero },
                kTituloFuncionario, AbasFuncionario::AbaCartoesProvisorios, {}, Foco::Nenhum });
        }
    }
    RegrasCartao regras(m_contexto.Conexao(), m_relogio);
    const auto senhaLivre = regras.ValidarSenhaAcessoMaster(e.campos.senhaAcesso);
    if (!senhaLivre.ok())
        return senhaLivre.erro();
    // Here kSenhaInvalida is the title of a plain box, whereas in step 11 it is the message
    // itself.
    if (!*senhaLivre)
        return Recusar({ 22, kSenhaIndisponivel, vbExclamation, {}, kSenhaInvalida,
            AbasFuncionario::AbaDados, {}, Foco::Nenhum });
    const auto cartaoLivre = regras.ValidarCartaoMaster(e.campos.cartao);
    if (!cartaoLivre.ok())
        return cartaoLivre.erro();
    if (!*cartaoLivre)
        return RecusarCartao(23, kCartaoRecusado, e.campos.cartao);
    return Passa();
}
