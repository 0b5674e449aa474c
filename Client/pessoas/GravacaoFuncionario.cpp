/*
 * Carries out the steps around storing and deleting an employee that reach past his own row:
 * checks, cards, template queues and the REP manager's database. A save runs Verificar, then
 * AtribuirCartao and Filas inside its transaction, then MostrarAviso and SincronizarGerenciador
 * after the commit. AtribuirCartao has to come before Filas, because it records in
 * m_cartaoGuardado the card held until then, which SalvarGerenciador compares with the new one. A
 * delete runs BeforeDelete, ExcluirAntes and AposExcluir. Steps inside a transaction return their
 * ErroBanco and show nothing; what they want to tell waits in m_aviso, as the delete's failures
 * wait in m_falhasExclusao.
 */
#include "GravacaoFuncionario.h"

#include "ApoioCadastro.h"
#include "CVelBarCadastro.h"
#include "DadosGerenciadorRep.h"
#include "IContextoRep.h"

#include <Conexao.h>
#include <FilaTemplates.h>

#include <shared/modGlobal.h>
#include <shared/modInternacional.h>
#include <shared/modPortarisClientGlobal.h>

using platform::database::ErroBanco;
using Foco = VerificacoesFuncionario::Foco;

namespace {

// Numbers of texts that modInternacional loads, not error codes; MensagemCadastro takes them as
// numbers too.
constexpr qint32 kTituloCadastroFuncionario = 1201;
constexpr qint32 kCartaoIndisponivel = 1284;
constexpr qint32 kNaoPodeExcluir = 1269;
constexpr qint32 kUnicoAdministradorComOutros = 1270;
constexpr qint32 kDadosNaoSalvos = 1291;
constexpr qint32 kAvisoCartaoRemovido = 13757;
constexpr qint32 kAvisoDigitalEnviada = 13758;
constexpr qint32 kAvisoCartaoAlterado = 13759;
constexpr qint32 kExcluirUnicoOperador = 13793;
constexpr qint32 kTituloAplicacao = 1;
constexpr qint32 kTarefaNaoConcluida = 3612;
constexpr qint32 kPis12Digitos = 13673;
// The level whose holder keeps no operator permissions.
constexpr qint32 kNivelUsuario = 1;

QVariant ColunaFuncionario(const QVariantMap &linha, const char *coluna)
{
    return ConjuntoRegistros::valor(linha, QString::fromLatin1(coluna));
}

// A stored level; -1 for Null.
qint32 NivelGuardado(const QVariantMap &linha)
{
    const QVariant v = ColunaFuncionario(linha, "NivelDeAcesso");
    // A Null converted directly would give 0, the administrator's level, and podeExcluir would
    // then count this person as an administrator.
    return !v.isValid() || v.isNull() ? -1 : v.toInt();
}

// Whether an operator of this level may delete that employee.
bool PodeExcluir(const SessaoOperador &operador, const QVariantMap &linha)
{
    const qint32 nivel = NivelGuardado(linha);
    // An operator of level 3 may delete a level 1 employee but not one of level 0 or 3. An
    // employee without a level reads as -1 and so passes these comparisons.
    switch (operador.NivelDeAcesso) {
    case 1:
    case 2:
    case 5:
    case 7:
        return false;
    case 3:
        return nivel != 0 && nivel != 3;
    case 6:
        // Level 6 is held to its own department as well: a level 1 employee of department 4 can be
        // deleted by a level 6 operator of department 4, not by one of department 5.
        return nivel != 0 && nivel != 3 && nivel != 6
            && ColunaFuncionario(linha, "COD_DEPARTAMENTO").toInt() == operador.CodDepartamento;
    // Level 0 lands here with the levels not listed. The protection of the last administrator is
    // not decided here but in podeExcluir, which runs after this test.
    default:
        return true;
    }
}

} // namespace

// Registro is moved in, but its reference members still point at the register's own variables, so
// those must outlive this object.
GravacaoFuncionario::GravacaoFuncionario(
    IContextoRep &contexto, CVelBarCadastro &bar, Registro registro)
    : m_contexto(contexto)
    , m_bar(bar)
    , m_registro(std::move(registro))
{ }

void GravacaoFuncionario::Verificar(bool &cancelar)
{
    // Refused until proven otherwise: the early return after a database error relies on this, and
    // cancelar turns false only where no check objected.
    cancelar = true;
    UltimaRecusa.reset();
    ControleFoco.clear();
    m_aviso.reset();
    if (m_contexto.Sessao().NivelDeAcesso == 7)
        m_registro.editandoProvisorios = false;
    const bool emEdicao = m_bar.Registros().modo() == ConjuntoRegistros::EmEdicao;
    auto &c = m_registro.campos;
    // A login emptied takes the untouched password with it, as the save
    // does: only a password typed without a login is refused.
    const QString senha = c.senhaDigitada || c.nomeUsuario.trimmed().isEmpty()
        ? c.senha
        : m_registro.senhaEfetiva();
    // A new employee has no stored row, so an empty map is passed; further down the same empty map
    // gives person code 0 to the time-clock checks.
    VerificacoesFuncionario::Entrada entrada { c,
        emEdicao ? m_bar.Registros().atual() : QVariantMap {}, senha, Provisorios };
    VerificacoesFuncionario verificacoes(m_contexto, m_registro.agora);
    // Three outcomes share this value: a database error (not ok), a refusal (ok and holding a
    // value), or passed (ok and empty). Testing only ok() would let a refusal through.
    auto resultado = verificacoes.Verificar(entrada);
    DadosGerenciadorRep *gerenciador = m_registro.gerenciador();
    // The time-clock checks run only once the employee's own checks have passed and while the link
    // is on, so the operator meets one refusal at a time.
    if (resultado.ok() && !resultado->has_value() && gerenciador) {
        CGerenciadorRepBD &link = m_contexto.GerenciadorRep();
        // The last two entries are functions rather than values: the PIS rule is read and the
        // operator is asked only if the check calls them. They capture local references, so dados
        // must not be kept beyond this call.
        const DadosGerenciadorRep::Entrada dados { c.cartao, c.codEmpresa,
            entrada.armazenada.isEmpty()
                ? 0
                : ColunaFuncionario(entrada.armazenada, "COD_PESSOA").toInt(),
            link.GetCpfResponsavel(), [&link] { return DadosGerenciadorRep::RegraPis(link); },
            [this] {
                return modGlobal::ExibirMensagem(modInternacional::CarregarTexto(kPis12Digitos),
                           modGlobal::vbYesNo, std::nullopt, m_registro.titulo, -1)
                    == modGlobal::vbYes;
            } };
        resultado = gerenciador->Verificar(m_contexto.Conexao(), dados);
    }
    if (!resultado.ok()) {
        MostrarErroBanco(resultado.erro());
        return;
    }
    if (!resultado->has_value()) {
        cancelar = false;
        return;
    }
    const auto &r = **resultado;
    UltimaRecusa = r;
    // Text number 0 means there is nothing to say; a text with pairs goes through the loader that
    // fills in parameters.
    QString texto = r.texto == 0 ? QString()
        : r.pares.isEmpty()      ? modInternacional::CarregarTexto(r.texto)
                                 : modInternacional::CarregarTextoParametros(r.texto, r.pares);
    if (!texto.isEmpty() && !r.detalhe.isEmpty())
        texto += QStringLiteral("\r\r") + r.detalhe;
    using Titulo = VerificacoesFuncionario::Recusa::Titulo;
    // No text: the operator answered a question that said it all.
    if (r.texto != 0 && r.tituloSimples != 0)
        AvisoCadastro(texto, r.icone, r.tituloSimples);
    else if (r.texto != 0)
        modGlobal::ExibirMensagem(texto, r.icone, std::nullopt,
            r.titulo == Titulo::Cadastro
                ? modInternacional::CarregarTexto(kTituloCadastroFuncionario)
                : r.titulo == Titulo::Janela ? m_registro.titulo
                                             : QString(),
            -1);
    // A negative tab number leaves the operator on the tab in front.
    if (r.aba >= 0)
        m_registro.selecionarAba(r.aba);
    const auto &abas = m_registro.abas;
    // A control is named only if its frame can take the focus: one on the data tab needs unlocked
    // fields and that tab's flag, one on the permissions tab only the flag. Otherwise ControleFoco
    // stays empty, as cleared at the start.
    const bool focavel = r.foco == Foco::Visivel
        || (r.foco == Foco::Dados && !m_registro.camposBloqueados
            && abas.at(AbasFuncionario::AbaDados))
        || (r.foco == Foco::Permissoes && abas.at(AbasFuncionario::AbaPermissoes));
    if (focavel)
        ControleFoco = r.controle;
}

ErroBanco GravacaoFuncionario::AtribuirCartao(ContextoGravacao &contexto)
{
    // A notice left from an earlier save that did not reach MostrarAviso must not appear after
    // this one.
    m_aviso.reset();
    auto &conexao = contexto.conexao;
    const qint32 cod = contexto.chave.toInt();
    m_cartaoGuardado.clear();
    // Has to be read before the next statement frees his cards, since after it no row of Cartoes
    // says which card was his.
    if (auto e = m_registro.cartaoGuardado(conexao, cod, m_cartaoGuardado); !e.ok())
        return e;
    // All his cards are freed first, so he ends with the typed one at most. An unchanged card is
    // freed here and given back below; an emptied card field ends after this step.
    auto r = conexao.executar(
        QStringLiteral("UPDATE Cartoes SET COD_PESSOA = NULL WHERE COD_PESSOA = ?"), { cod });
    const QString &cartao = m_registro.campos.cartao;
    if (!r.ok() || cartao.isEmpty())
        return r.erro;
    // Only a card still free: another station may have given it since the
    // checks.
    r = conexao.executar(QStringLiteral("UPDATE Cartoes SET COD_PESSOA = ? WHERE NUM_CARTAO = ? "
                                        "AND (COD_PESSOA IS NULL OR COD_PESSOA = ?)"),
        { cod, cartao, cod });
    // The statement succeeds even when it matches no row, which means that the card does not exist
    // or has another holder. Returning an error is what lets the save be undone, with the freed
    // cards.
    if (r.ok() && r.linhasAfetadas < 1)
        return ErroBanco::outro(modInternacional::CarregarTexto(kCartaoIndisponivel));
    return r.erro;
}

ErroBanco GravacaoFuncionario::Filas(ContextoGravacao &contexto)
{
    auto &conexao = contexto.conexao;
    const qint32 cod = contexto.chave.toInt();
    // The level is taken from the record's buffer. A Null level reads as -1, so it keeps its
    // permission rows; only level 1 loses them.
    if (NivelGuardado(m_bar.Registros().buffer()) == kNivelUsuario) {
        for (const char *tabela : { "LocaisDeAcessoPermissoes", "ZonasDeTempoPermissoes" }) {
            // The table is one of the two constants above.
            const auto r = conexao.executar(
                QStringLiteral("DELETE FROM %1 WHERE COD_PESSOA = ?").arg(QLatin1String(tabela)),
                { cod });
            if (!r.ok())
                return r.erro;
        }
    }
    const QString &cartao = m_registro.campos.cartao;
    // With the same card as when the row was shown, the templates and the terminals' queues are
    // left alone, so saving another field sends nothing.
    if (cartao != m_registro.cartaoAnterior) {
        if (auto e = filasDoCartao(conexao, cod, cartao); !e.ok())
            return e;
    }
    const DadosGerenciadorRep *gerenciador = m_registro.gerenciador();
    if (!gerenciador || gerenciador->Dados.pis.isEmpty())
        return {};
    return SalvarGerenciador(conexao, cod);
}

ErroBanco GravacaoFuncionario::SalvarGerenciador(platform::database::Conexao &conexao, qint32 cod)
{
    if (auto e
        = m_registro.gerenciador()->Salvar(conexao, cod, m_registro.campos.nome, m_registro.rep());
        !e.ok())
        return e;
    const QString &cartao = m_registro.campos.cartao;
    // The comparison uses the card read inside this transaction, not cartaoAnterior, which is as
    // old as the moment the row was shown.
    if (cartao == m_cartaoGuardado)
        return {};
    // The template tables are keyed by the card's CodigoDeBarras, not by NUM_CARTAO, so both card
    // numbers are translated before use. An invalid QVariant means that Cartoes has no such card,
    // which callers must tell apart from an error.
    const auto codigoDe
        = [&conexao](const QString &numero) -> platform::database::ResultadoBanco<QVariant> {
        const auto r = conexao.consultar(
            QStringLiteral("SELECT CodigoDeBarras FROM Cartoes WHERE NUM_CARTAO = ?"), { numero });
        if (!r.ok())
            return r.erro();
        return r.eof() ? QVariant() : r.valor(0);
    };
    const auto novo = codigoDe(cartao);
    if (!novo.ok())
        return novo.erro();
    // Without a row for the new card there is no code to file templates under, so the two tables
    // stay as they are.
    if (!novo->isValid())
        return {};
    // The two template tables the REP manager's readers take.
    const char *const tabelas[] = { "UsuariosBio", "UsuariosBioCama" };
    // He held no card before, so there is nothing to move; the new card's code is only cleared of
    // others' rows.
    if (m_cartaoGuardado.isEmpty()) {
        // Templates another person left on his new card; his own, bound to
        // it a moment ago, stay.
        for (const char *tabela : tabelas) {
            const auto r = conexao.executar(
                QStringLiteral("DELETE FROM %1 WHERE Cartao = ? AND (COD_PESSOA IS NULL OR "
                               "COD_PESSOA <> ?)")
                    .arg(QLatin1String(tabela)),
                { *novo, cod });
            if (!r.ok())
                return r.erro;
        }
        return {};
    }
    const auto antigo = codigoDe(m_cartaoGuardado);
    if (!antigo.ok())
        return antigo.erro();
    if (!antigo->isValid())
        return {};
    // Rows are matched by card code alone. If the old card's code is 111 and the new one's is 222,
    // each row in either table with Cartao 111 becomes 222, whatever person it names.
    for (const char *tabela : tabelas) {
        const auto r = conexao.executar(
            QStringLiteral("UPDATE %1 SET Cartao = ? WHERE Cartao = ?").arg(QLatin1String(tabela)),
            { *novo, *antigo });
        if (!r.ok())
            return r.erro;
    }
    return {};
}

bool GravacaoFuncionario::Relatar(const CCadastroGerenciadorRep::Resultado &resultado)
{
    // Warnings are shown whether or not the step succeeded. A warning without a text number falls
    // back on its own description.
    for (const auto &a : resultado.avisos)
        modGlobal::ExibirMensagem(a.texto ? modInternacional::CarregarTexto(a.texto) : a.descricao,
            a.critico ? modGlobal::vbCritical : modGlobal::vbInformation, std::nullopt, a.titulo,
            -1);
    if (resultado.ok())
        return true;
    // A database that could not be opened has said so itself, and the link
    // is off.
    if (m_contexto.GerenciadorRepHabilitado())
        modGlobal::ExibirMensagem(modInternacional::CarregarTexto(kTarefaNaoConcluida),
            modGlobal::vbExclamation, modGlobal::Erro { 0, resultado.erro.mensagem },
            m_registro.titulo, -1);
    return false;
}

void GravacaoFuncionario::SincronizarGerenciador(qint32 cod)
{
    const DadosGerenciadorRep *gerenciador = m_registro.gerenciador();
    if (!gerenciador)
        return;
    const auto &dados = *gerenciador;
    const QString pis = dados.Dados.pis.trimmed();
    if (pis.isEmpty())
        return;
    CCadastroGerenciadorRep &rep = m_registro.rep();
    const auto &c = m_registro.campos;
    const qint32 empresa = c.codEmpresa.toInt();
    // Taken before the steps run, so that the comparisons below use one and the same value
    // whatever the steps do to rep.
    const qint32 anterior = rep.getSalvaEmpresa();
    // A company counts as linked when EmpresaEmpregadorREP has at least one row for it. A failed
    // query is reported and answered as not linked, so the step that depends on it is skipped.
    const auto vinculada = [this](qint32 codEmpresa) {
        const auto r = m_contexto.Conexao().consultar(
            QStringLiteral("SELECT COUNT(*) FROM EmpresaEmpregadorREP WHERE Cod_Empresa = ?"),
            { codEmpresa });
        if (!r.ok()) {
            Relatar({ r.erro(), {} });
            return false;
        }
        return !r.eof() && r.valor(0).toLongLong() > 0;
    };
    // Each step stands alone on that database: one failing does not keep
    // the next from running, unless the database is gone.
    (void)Relatar(rep.ApagarEnviaRep());
    if (!m_contexto.GerenciadorRepHabilitado())
        return;
    // On a move from company 3 to company 5 his rows under 3 go first, provided 3 is still linked,
    // and the step below then registers him under 5.
    if (anterior != empresa && dados.PossuiIntegracao && vinculada(anterior))
        (void)Relatar(rep.DeletaFuncionario(cod, anterior));
    if (!m_contexto.GerenciadorRepHabilitado() || !vinculada(empresa))
        return;
    (void)Relatar(rep.CadastraGerenciadorRep(empresa, cod, false));
    if (!m_contexto.GerenciadorRepHabilitado())
        return;
    const QString &cartao = c.cartao;
    // The template check is made only for a card number containing digits, and only when card, PIS
    // or company differs from what was read; other saves skip it.
    if (!modPortarisClientGlobal::SomenteDigitos(cartao).isEmpty()
        && (cartao != m_registro.cartaoLido || pis != dados.PisLido || empresa != anterior))
        (void)Relatar(rep.VerificaTemplate(cartao, empresa, pis, false));
}

// Moves the terminals from his old card to the new one: the old card's templates are unbound and
// its removals queued first, then the new card is bound and his fingerprints sent. The row counts
// of the two queue steps decide which notice, if any, is left in m_aviso.
ErroBanco GravacaoFuncionario::filasDoCartao(
    platform::database::Conexao &conexao, qint32 cod, const QString &cartao)
{
    const QString anterior = m_registro.cartaoAnterior;
    FilaTemplates fila(conexao);
    bool removidas = false;
    if (!anterior.isEmpty()) {
        // Unbinding comes before the search for his fingerprints and the binding below, so the old
        // card is dealt with even when he gets no new one.
        if (const auto r = fila.DesvincularCartaoUsuariosBio(anterior); !r.ok())
            return r.erro;
        const auto r = fila.EnfileirarExclusaoTodas(anterior);
        if (!r.ok())
            return r.erro;
        // Remembers whether removals were really queued; without this the operator would be told
        // of a removal that no terminal is going to make.
        removidas = r.linhasAfetadas > 0;
    }
    const QString removido = modInternacional::CarregarTextoParametros(
        kAvisoCartaoRemovido, { QStringLiteral("|1"), anterior });
    bool digitais = false;
    if (!cartao.isEmpty()) {
        const auto possui = fila.PossuiDigitalCadastrada(cod);
        if (!possui.ok())
            return possui.erro();
        digitais = *possui;
    }
    // Nothing to send, either for want of a card or of fingerprints. The removal notice is given
    // only if the card was taken away: old card 10 and an empty field with two removals queued
    // gives it, old card 10 and new card 20 without fingerprints gives none.
    if (!digitais) {
        if (cartao.isEmpty() && removidas)
            m_aviso = removido;
        return {};
    }
    if (const auto r = fila.VincularCartaoUsuariosBio(cod, cartao); !r.ok())
        return r.erro;
    // Sends by person, not by card, so the templates must already be bound to the new card.
    const auto envio = fila.EnviarDigitaisVisitanteAutomatico(cod);
    if (!envio.ok())
        return envio.erro;
    // Rows sent for a first card give the notice naming that card; rows sent after a former card
    // give the notice of a change. If none were sent, queued removals still give the removal
    // notice.
    if (envio.linhasAfetadas > 0)
        m_aviso = anterior.isEmpty()
            ? modInternacional::CarregarTextoParametros(kAvisoDigitalEnviada, {})
                + QStringLiteral(": ") + cartao + QLatin1Char('.')
            : modInternacional::CarregarTextoParametros(kAvisoCartaoAlterado, {});
    else if (removidas)
        m_aviso = removido;
    return {};
}

void GravacaoFuncionario::MostrarAviso()
{
    if (!m_aviso)
        return;
    const QString texto = *m_aviso;
    // Emptied before the message box opens, so the notice appears once even if this is called
    // again meanwhile.
    m_aviso.reset();
    modGlobal::ExibirMensagem(
        texto, modGlobal::vbInformation, modInternacional::CarregarTexto(kTituloAplicacao));
}

void GravacaoFuncionario::OnUpdateError(const ErroCadastro &erro, bool &tratado)
{
    m_registro.camposBloqueados = false;
    UltimaRecusa.reset();
    ControleFoco.clear();
    // Other errors leave tratado as it came, for the caller to deal with; by then the fields are
    // already unlocked so that editing can go on.
    if (!erro.erro.violacaoDeIntegridade())
        return;
    modGlobal::ExibirMensagem(modInternacional::CarregarTexto(kDadosNaoSalvos)
            + QStringLiteral("\r\n") + erro.erro.mensagem,
        modGlobal::vbCritical, std::nullopt,
        modInternacional::CarregarTexto(kTituloCadastroFuncionario), -1);
    m_registro.selecionarAba(AbasFuncionario::AbaDados);
    ControleFoco = QStringLiteral("txtNome");
    tratado = true;
}

void GravacaoFuncionario::BeforeDelete(const QVariantMap &linha, bool &cancelar)
{
    // Failures of an earlier delete that never reached AposExcluir must not be shown for this
    // person.
    m_falhasExclusao.clear();
    // The right to delete is settled first, because ExcluirDoGerenciador changes another database,
    // outside the delete's transaction, and a refusal afterwards could not bring those rows back.
    podeExcluir(linha, cancelar);
    if (!cancelar)
        ExcluirDoGerenciador(linha);
}

void GravacaoFuncionario::ExcluirDoGerenciador(const QVariantMap &linha)
{
    if (!m_registro.gerenciador())
        return;
    CCadastroGerenciadorRep rep(m_contexto);
    const qint32 cod = ColunaFuncionario(linha, "COD_PESSOA").toInt();
    // A braced list is evaluated from left to right, so the link is tested after ApagarEnviaRep
    // has run: if that step turned it off, an empty result takes the place of the second step.
    // Both have run before the loop body starts.
    for (const auto &r : { rep.ApagarEnviaRep(),
             m_contexto.GerenciadorRepHabilitado()
                 ? rep.DeletaFuncionario(cod, m_registro.campos.codEmpresa.toInt())
                 : CCadastroGerenciadorRep::Resultado {} }) {
        // Messages are collected rather than shown, and cancelar is not touched: trouble in the
        // REP manager's database does not stop the delete.
        for (const auto &a : r.avisos)
            m_falhasExclusao << (a.texto ? modInternacional::CarregarTexto(a.texto) : a.descricao);
        if (!r.ok() && m_contexto.GerenciadorRepHabilitado())
            m_falhasExclusao << r.erro.mensagem;
    }
}

void GravacaoFuncionario::AposExcluir()
{
    // The list is swapped for an empty one before the first box opens, so each failure is shown
    // once.
    for (const QString &falha : std::exchange(m_falhasExclusao, {}))
        modGlobal::ExibirMensagem(modInternacional::CarregarTexto(kTarefaNaoConcluida),
            modGlobal::vbExclamation, modGlobal::Erro { 0, falha },
            modInternacional::CarregarTexto(kTituloCadastroFuncionario), -1);
}

void GravacaoFuncionario::podeExcluir(const QVariantMap &linha, bool &cancelar)
{
    if (!PodeExcluir(m_contexto.Sessao(), linha)) {
        MensagemCadastro(kNaoPodeExcluir, modGlobal::vbExclamation, kTituloCadastroFuncionario);
        cancelar = true;
        return;
    }
    // From here on only the loss of an administrator matters; the other levels, Null included,
    // need no count.
    if (NivelGuardado(linha) != 0)
        return;
    const auto outros = VerificacoesFuncionario::TotalOutros(m_contexto.Conexao());
    // If the first count fails its error is carried into adm and the second query is not made, so
    // the single test below covers both.
    const auto adm = outros.ok() ? VerificacoesFuncionario::TotalAdm(m_contexto.Conexao()) : outros;
    if (!adm.ok()) {
        MostrarErroBanco(adm.erro());
        cancelar = true;
        return;
    }
    if (*adm != 1)
        return;
    // One administrator and three others: refused. One administrator and no others: the question
    // below decides. Two administrators have already returned above.
    if (*outros != 0) {
        MensagemCadastro(
            kUnicoAdministradorComOutros, modGlobal::vbCritical, kTituloCadastroFuncionario);
        cancelar = true;
        return;
    }
    // The last operator of all: without him the program starts with no
    // logon, at the administrator's level, for whoever sits at a station.
    const qint32 resposta
        = modGlobal::ExibirMensagem(modInternacional::CarregarTexto(kExcluirUnicoOperador),
            modGlobal::vbYesNo | modGlobal::vbExclamation | modGlobal::vbDefaultButton2,
            std::nullopt, modInternacional::CarregarTexto(kTituloCadastroFuncionario), -1);
    if (resposta != modGlobal::vbYes)
        cancelar = true;
}

ErroBanco GravacaoFuncionario::ExcluirAntes(ContextoExclusao &contexto)
{
    auto &conexao = contexto.conexao;
    const qint32 cod = ColunaFuncionario(contexto.linha, "COD_PESSOA").toInt();
    // The card as stored, not as the box shows it: its user is the one the
    // terminals know.
    QString cartao;
    // Read before the commands below free his cards, which would leave no stored card to find.
    if (auto e = m_registro.cartaoGuardado(conexao, cod, cartao); !e.ok())
        return e;
    if (auto e = modPortarisClientGlobal::ExcluirDigitaisPessoa(conexao, cod, cartao); !e.ok())
        return e;
    // His rows that no foreign key takes along with the person; each table is
    // a constant of this list.
    const char *const comandos[] = {
        "DELETE FROM FuncionariosIntegracao WHERE COD_PESSOA = ?",
        "UPDATE Cartoes SET COD_PESSOA = NULL WHERE COD_PESSOA = ?",
        "DELETE FROM Visitas WHERE COD_VISITADO = ?",
        "DELETE FROM Mensagens WHERE COD_PESSOA = ?",
        "DELETE FROM PerfisDeAcessoExcecao WHERE COD_PESSOA = ?",
    };
    // Each command must keep exactly one placeholder, since the person's code is the sole value
    // bound. The first failure is returned at once so that the transaction can be undone.
    for (const char *sql : comandos) {
        const auto r = conexao.executar(QString::fromLatin1(sql), { cod });
        if (!r.ok())
            return r.erro;
    }
    return {};
}
