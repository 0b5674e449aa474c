// The visits of the visitor register service: their checks, the pending
// changes and their writing during the save.

#include "CCadastroVisitantes.h"

#include "CVelBarCadastro.h"
#include "modInternacional.h"

#include <Conexao.h>
#include <ICaixaMensagem.h>
#include <Registros.h>

#include <shared/modGlobal.h>

using platform::database::ErroBanco;
using platform::database::ResultadoBanco;

namespace {

constexpr qint32 kPerguntaVisitaInserida = 13725;
constexpr qint32 kPerguntaVisitaAlterada = 13726;

QString chaveDeVisitaDuplicada(const QString &chave)
{
    return QStringLiteral("A chave %1 já está associada a um elemento desta coleção.").arg(chave);
}

// A stored visit already queued for removal is neither changed nor removed
// again: the window no longer lists it.
constexpr qint32 kVisitaJaExcluida = 2089;

} // namespace

ResultadoBanco<qint32> CCadastroVisitantes::validarVisita(const CVisitas &visita)
{
    const auto inicio = CVisitas::LerDataHora(visita.Inicio());
    if (!inicio)
        return qint32(InicioInvalido);
    const auto fim = CVisitas::LerDataHora(visita.Fim());
    if (!fim)
        return qint32(FimInvalido);
    if (*fim < *inicio)
        return qint32(PeriodoInvertido);
    if (visita.CodigoVisitado() < 0)
        return qint32(VisitadoInvalido);
    // Both ends count: a visit that starts at the very minute another ends
    // overlaps it. A changed visit is never refused for an overlap.
    platform::database::Registros r = conexao().consultar(
        QStringLiteral("SELECT COD_VISITA FROM Visitas WHERE COD_VISITANTE = ? AND ("
                       "? BETWEEN VALIDADE_INICIO AND VALIDADE_FIM OR "
                       "? BETWEEN VALIDADE_INICIO AND VALIDADE_FIM OR "
                       "VALIDADE_INICIO BETWEEN ? AND ? OR VALIDADE_FIM BETWEEN ? AND ?)"),
        { visita.CodigoVisitante(), *inicio, *fim, *inicio, *fim, *inicio, *fim });
    if (!r.ok())
        return r.erro();
    if (visita.CodigoVisita() >= 0)
        return qint32(VisitaAceita);
    // Compared with the visits as the save will leave them: a stored visit
    // removed or changed before the save no longer holds its stored period,
    // and a changed one holds its new period.
    const ColecaoVisitas &pendentes = Visitante().VisitasAlterar();
    auto deixaDeValer = [&pendentes](qint32 numero) {
        const VisitaPtr p = pendentes.Item(ColecaoVisitas::Chave(numero));
        return p
            && (p->TipoOperacao() == CVisitas::Remover || p->TipoOperacao() == CVisitas::Alterar);
    };
    for (r.primeiro(); !r.eof(); r.proximo()) {
        if (!deixaDeValer(static_cast<qint32>(r.inteiro(QStringLiteral("COD_VISITA")))))
            return qint32(VisitaSobreposta);
    }
    for (const VisitaPtr &p : pendentes.Itens()) {
        if (p->TipoOperacao() != CVisitas::Alterar)
            continue;
        const auto outroInicio = CVisitas::LerDataHora(p->Inicio());
        const auto outroFim = CVisitas::LerDataHora(p->Fim());
        if (outroInicio && outroFim && *inicio <= *outroFim && *outroInicio <= *fim)
            return qint32(VisitaSobreposta);
    }
    return qint32(VisitaAceita);
}

qint32 CCadastroVisitantes::verificarVisita(const VisitaPtr &visita)
{
    if (!visita) {
        registrar(ErroNaoEspecificado, QStringLiteral("Visita inexistente."));
        return ErroNaVisita;
    }
    const auto resultado = validarVisita(*visita);
    if (!resultado.ok()) {
        registrar(resultado.erro());
        return ErroNaVisita;
    }
    return *resultado;
}

// A new visit is numbered below zero (-1, -2 ...) so that its key never
// meets a stored visit's: changing stored visit 2 and then adding one must
// not collide, and a change or removal of a visit not yet stored must never
// reach a stored row of that number. The numbers only go down while the
// service lives: after a new visit is removed its number stays unused, since
// the count of pending changes would hand out a number still held by a
// later one.
qint32 CCadastroVisitantes::proximoNumeroVisitaNova()
{
    const ColecaoVisitas &pendentes = Visitante().VisitasAlterar();
    qint32 n = m_ultimaVisitaNova - 1;
    while (pendentes.Contem(ColecaoVisitas::Chave(n)))
        --n;
    return n;
}

qint32 CCadastroVisitantes::InserirVisita(const VisitaPtr &visita, qint32 &numero)
{
    numero = -1;
    if (!visita) {
        registrar(ErroNaoEspecificado, QStringLiteral("Visita inexistente."));
        return ErroNaVisita;
    }
    visita->CodigoVisita(-1);
    if (const qint32 r = verificarVisita(visita); r != VisitaAceita)
        return r;
    ColecaoVisitas &pendentes = Visitante().VisitasAlterar();
    const qint32 n = proximoNumeroVisitaNova();
    const QString chave = ColecaoVisitas::Chave(n);
    visita->TipoOperacao(CVisitas::Inserir);
    visita->CodigoVisita(n);
    if (!pendentes.Adicionar(visita, chave)) {
        visita->CodigoVisita(-1);
        registrar(ErroChaveDuplicada, chaveDeVisitaDuplicada(chave));
        return ErroNaVisita;
    }
    m_ultimaVisitaNova = n;
    numero = n;
    return VisitaAceita;
}

qint32 CCadastroVisitantes::AlterarVisita(const VisitaPtr &visita)
{
    if (const qint32 r = verificarVisita(visita); r != VisitaAceita)
        return r;
    const QString chave = ColecaoVisitas::Chave(visita->CodigoVisita());
    ColecaoVisitas &pendentes = Visitante().VisitasAlterar();
    if (visita->CodigoVisita() < 0) {
        // A new visit edited again before the save: it stays a new one.
        const VisitaPtr pendente = pendentes.Item(chave);
        if (!pendente || pendente->TipoOperacao() != CVisitas::Inserir) {
            registrar(ErroNaoEspecificado, QStringLiteral("Visita %1 inexistente.").arg(chave));
            return ErroNaVisita;
        }
        visita->TipoOperacao(CVisitas::Inserir);
        (void)pendentes.Substituir(chave, visita);
        return VisitaAceita;
    }
    // A stored visit holds one pending entry: a change made again takes the
    // place of the earlier one, so the save writes the period last confirmed.
    const VisitaPtr pendente = pendentes.Item(chave);
    if (pendente && pendente->TipoOperacao() == CVisitas::Remover) {
        registrar(ErroNaoEspecificado, modInternacional::CarregarTexto(kVisitaJaExcluida));
        return ErroNaVisita;
    }
    visita->TipoOperacao(CVisitas::Alterar);
    if (pendente)
        (void)pendentes.Substituir(chave, visita);
    else
        (void)pendentes.Adicionar(visita, chave);
    return VisitaAceita;
}

bool CCadastroVisitantes::PrepararRemoverVisita(qint32 numero)
{
    if (numero < 0) {
        // A new visit removed before the save is simply not written.
        const QString chave = ColecaoVisitas::Chave(numero);
        ColecaoVisitas &pendentes = Visitante().VisitasAlterar();
        const VisitaPtr pendente = pendentes.Item(chave);
        if (!pendente || pendente->TipoOperacao() != CVisitas::Inserir) {
            registrar(ErroNaoEspecificado, QStringLiteral("Visita %1 inexistente.").arg(chave));
            return false;
        }
        (void)pendentes.Remover(chave);
        limparErro();
        return true;
    }
    // A removal takes the place of a pending change of the same visit: the
    // operator removed what he had changed, and nothing of it is written.
    const QString chave = ColecaoVisitas::Chave(numero);
    ColecaoVisitas &pendentes = Visitante().VisitasAlterar();
    const VisitaPtr pendente = pendentes.Item(chave);
    if (pendente && pendente->TipoOperacao() == CVisitas::Remover) {
        registrar(ErroNaoEspecificado, modInternacional::CarregarTexto(kVisitaJaExcluida));
        return false;
    }
    auto visita = std::make_shared<CVisitas>();
    visita->CodigoVisita(numero);
    visita->TipoOperacao(CVisitas::Remover);
    if (pendente)
        (void)pendentes.Substituir(chave, visita);
    else
        (void)pendentes.Adicionar(visita, chave);
    limparErro();
    return true;
}

bool CCadastroVisitantes::RemoverVisita(qint32 numero)
{
    const QString chave = ColecaoVisitas::Chave(numero);
    if (!Visitante().Visitas().Remover(chave)) {
        registrar(ErroNaoEspecificado, QStringLiteral("Visita %1 inexistente.").arg(chave));
        return false;
    }
    limparErro();
    return true;
}

bool CCadastroVisitantes::ProcurarVisita(qint32 numero, VisitaPtr &visita)
{
    limparErro();
    visita = Visitante().Visitas().Item(ColecaoVisitas::Chave(numero));
    return visita != nullptr;
}

void CCadastroVisitantes::LimparVisitasAlterar()
{
    Visitante().VisitasAlterar(nullptr);
}

ErroBanco CCadastroVisitantes::gravarVisitas()
{
    CVisitantes &v = Visitante();
    for (const VisitaPtr &visita : v.VisitasAlterar().Itens()) {
        const qint32 tipo = visita->TipoOperacao();
        if (tipo == CVisitas::Remover) {
            const auto r
                = conexao().executar(QStringLiteral("DELETE FROM Visitas WHERE COD_VISITA = ?"),
                    { visita->CodigoVisita() });
            if (!r.ok())
                return r.erro;
            continue;
        }
        if (tipo != CVisitas::Inserir && tipo != CVisitas::Alterar)
            continue;
        const auto inicio = CVisitas::LerDataHora(visita->Inicio());
        const auto fim = CVisitas::LerDataHora(visita->Fim());
        if (!inicio || !fim)
            return ErroBanco::outro(QStringLiteral("Período de visita inválido: %1 - %2")
                                        .arg(visita->Inicio(), visita->Fim()));
        if (tipo == CVisitas::Inserir) {
            // The record's code, not the visit's: visits added before the
            // visitor's first save get the code it gave him.
            const auto r = conexao().executar(
                QStringLiteral("INSERT INTO Visitas (COD_VISITANTE, VALIDADE_INICIO, VALIDADE_FIM, "
                               "COD_VISITADO, PassouCartao) VALUES (?, ?, ?, ?, 0)"),
                { v.CodigoDaPessoa(), *inicio, *fim, visita->CodigoVisitado() });
            if (!r.ok())
                return r.erro;
            continue;
        }
        const auto r = conexao().executar(
            QStringLiteral("UPDATE Visitas SET VALIDADE_INICIO = ?, VALIDADE_FIM = ?, "
                           "COD_VISITADO = ? WHERE COD_VISITA = ?"),
            { *inicio, *fim, visita->CodigoVisitado(), visita->CodigoVisita() });
        if (!r.ok())
            return r.erro;
        // Another station removed it meanwhile: the change has nothing to
        // change, and the operator must know.
        if (r.linhasAfetadas == 0)
            return ErroBanco::outro(
                QStringLiteral("A visita %1 não existe mais.").arg(visita->CodigoVisita()));
    }
    return {};
}

void CCadastroVisitantes::visitasGravadas()
{
    CVisitantes &v = Visitante();
    bool escritas = false;
    for (const VisitaPtr &visita : v.VisitasAlterar().Itens()) {
        if (visita->TipoOperacao() == CVisitas::Remover)
            (void)v.Visitas().Remover(ColecaoVisitas::Chave(visita->CodigoVisita()));
        else
            escritas = escritas || visita->TipoOperacao() == CVisitas::Inserir
                || visita->TipoOperacao() == CVisitas::Alterar;
    }
    v.VisitasAlterar(nullptr);
    // The new visits have their stored numbers now, so a later change of one
    // goes to its own row; a changed visit is listed as it was written, not
    // as it was read, so the list after the save is the one the operator
    // left. A failed read keeps the list as it was; the save itself stands.
    if (escritas) {
        if (const ErroBanco e = carregarVisitas(v); !e.ok())
            registrar(e);
    }
}

ResultadoBanco<bool> CCadastroVisitantes::confirmarVisitasSemCartao()
{
    const platform::database::Registros r = conexao().consultar(
        QStringLiteral("SELECT COUNT(*) AS n FROM Zarvos WHERE EnvioAutomaticoBioVisitante = ?"),
        { true });
    if (!r.ok())
        return r.erro();
    if (r.inteiro(QStringLiteral("n")) == 0)
        return false;
    CVisitantes &v = Visitante();
    if (!v.Cartao().isEmpty())
        return false;
    for (const VisitaPtr &visita : v.VisitasAlterar().Itens()) {
        const qint32 tipo = visita->TipoOperacao();
        if (tipo != CVisitas::Inserir && tipo != CVisitas::Alterar)
            continue;
        const qint32 texto
            = tipo == CVisitas::Inserir ? kPerguntaVisitaInserida : kPerguntaVisitaAlterada;
        const qint32 resposta = m_caixa.Mostrar({ modInternacional::CarregarTexto(texto),
            modGlobal::vbYesNo | modGlobal::vbQuestion, modGlobal::TituloVersao(), QString(), -1 });
        return resposta != modGlobal::vbYes;
    }
    return false;
}
