// The visits of the visitor register service: their checks, the pending
// changes and their writing during the save.

#include "CCadastroVisitantes.h"

#include "CVelBarCadastro.h"
#include "modInternacional.h"

#include <Conexao.h>
#include <ICaixaMensagem.h>
#include <Registros.h>

#include <shared/modGlobal.h>

#include <QSet>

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

// The stored visits of a visitor that meet a period. Both ends count: a
// visit that starts at the very minute another ends meets it.
ResultadoBanco<QList<qint32>> visitasQueEncontram(platform::database::Conexao &conexao,
    qint32 visitante, const QDateTime &inicio, const QDateTime &fim)
{
    platform::database::Registros r = conexao.consultar(
        QStringLiteral("SELECT COD_VISITA FROM Visitas WHERE COD_VISITANTE = ? AND ("
                       "? BETWEEN VALIDADE_INICIO AND VALIDADE_FIM OR "
                       "? BETWEEN VALIDADE_INICIO AND VALIDADE_FIM OR "
                       "VALIDADE_INICIO BETWEEN ? AND ? OR VALIDADE_FIM BETWEEN ? AND ?)"),
        { visitante, inicio, fim, inicio, fim, inicio, fim });
    if (!r.ok())
        return r.erro();
    QList<qint32> codigos;
    for (r.primeiro(); !r.eof(); r.proximo())
        codigos << static_cast<qint32>(r.inteiro(QStringLiteral("COD_VISITA")));
    return codigos;
}

bool encontra(const CVisitas &visita, const QDateTime &inicio, const QDateTime &fim)
{
    const auto outroInicio = CVisitas::LerDataHora(visita.Inicio());
    const auto outroFim = CVisitas::LerDataHora(visita.Fim());
    return outroInicio && outroFim && inicio <= *outroFim && *outroInicio <= fim;
}

} // namespace

ResultadoBanco<qint32> CCadastroVisitantes::validarVisita(const CVisitas &visita, qint32 alterando)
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
    const auto armazenadas
        = visitasQueEncontram(conexao(), visita.CodigoVisitante(), *inicio, *fim);
    if (!armazenadas.ok())
        return armazenadas.erro();
    // A changed visit is never refused for an overlap.
    if (visita.CodigoVisita() >= 0)
        return qint32(VisitaAceita);
    // Compared with the visits as the save will leave them, whoever they
    // are for: a stored visit removed or changed before the save no longer
    // holds its stored period, a changed one holds its new period, and the
    // new visits not yet saved are visits of this visitor too.
    const ColecaoVisitas &pendentes = Visitante().VisitasAlterar();
    auto deixaDeValer = [&pendentes](qint32 numero) {
        const VisitaPtr p = pendentes.Item(ColecaoVisitas::Chave(numero));
        return p
            && (p->TipoOperacao() == CVisitas::Remover || p->TipoOperacao() == CVisitas::Alterar);
    };
    for (const qint32 codigo : *armazenadas) {
        if (!deixaDeValer(codigo))
            return qint32(VisitaSobreposta);
    }
    for (const VisitaPtr &p : pendentes.Itens()) {
        const bool outraNova = p->TipoOperacao() == CVisitas::Inserir
            && (alterando == 0 || p->CodigoVisita() != alterando);
        if ((p->TipoOperacao() == CVisitas::Alterar || outraNova) && encontra(*p, *inicio, *fim))
            return qint32(VisitaSobreposta);
    }
    return qint32(VisitaAceita);
}

qint32 CCadastroVisitantes::verificarVisita(const VisitaPtr &visita, qint32 alterando)
{
    if (!visita) {
        registrar(ErroNaoEspecificado, QStringLiteral("Visita inexistente."));
        return ErroNaVisita;
    }
    const auto resultado = validarVisita(*visita, alterando);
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
    // A new visit edited again is not compared with what it was.
    const qint32 alterando = visita && visita->CodigoVisita() < 0 ? visita->CodigoVisita() : 0;
    if (const qint32 r = verificarVisita(visita, alterando); r != VisitaAceita)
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

// The removals and changes first, each only over the row as this window
// read it; then the new visits, checked again against what other stations
// stored since they were added.
ErroBanco CCadastroVisitantes::gravarVisitas()
{
    CVisitantes &v = Visitante();
    const QList<VisitaPtr> pendentes = v.VisitasAlterar().Itens();
    for (const VisitaPtr &visita : pendentes) {
        const qint32 tipo = visita->TipoOperacao();
        if (tipo != CVisitas::Remover && tipo != CVisitas::Alterar)
            continue;
        if (ErroBanco e = gravarVisitaExistente(*visita); !e.ok())
            return e;
    }
    if (ErroBanco e = verificarVisitasNovas(); !e.ok())
        return e;
    for (const VisitaPtr &visita : pendentes) {
        if (visita->TipoOperacao() != CVisitas::Inserir)
            continue;
        const auto inicio = CVisitas::LerDataHora(visita->Inicio());
        const auto fim = CVisitas::LerDataHora(visita->Fim());
        if (!inicio || !fim)
            return ErroBanco::outro(QStringLiteral("Período de visita inválido: %1 - %2")
                                        .arg(visita->Inicio(), visita->Fim()));
        // The record's code, not the visit's: visits added before the
        // visitor's first save get the code it gave him.
        const auto r = conexao().executar(
            QStringLiteral("INSERT INTO Visitas (COD_VISITANTE, VALIDADE_INICIO, VALIDADE_FIM, "
                           "COD_VISITADO, PassouCartao) VALUES (?, ?, ?, ?, 0)"),
            { v.CodigoDaPessoa(), *inicio, *fim, visita->CodigoVisitado() });
        if (!r.ok())
            return r.erro;
    }
    return {};
}

ErroBanco CCadastroVisitantes::gravarVisitaExistente(const CVisitas &visita)
{
    const qint32 codigo = visita.CodigoVisita();
    QString condicao = QStringLiteral(" WHERE COD_VISITA = ?");
    QVariantList lida { codigo };
    // The terminals' PassouCartao is no one's edit: only what the window
    // writes is compared.
    if (const auto l = m_visitasLidas.constFind(codigo); l != m_visitasLidas.cend()) {
        condicao
            += QStringLiteral(" AND VALIDADE_INICIO = ? AND VALIDADE_FIM = ? AND COD_VISITADO = ?");
        lida << l->inicio << l->fim << l->visitado;
    }
    if (visita.TipoOperacao() == CVisitas::Remover) {
        const auto r = conexao().executar(QStringLiteral("DELETE FROM Visitas") + condicao, lida);
        if (!r.ok() || r.linhasAfetadas > 0)
            return r.erro;
        // Gone already is what the removal wanted; changed is not.
        const platform::database::Registros resta = conexao().consultar(
            QStringLiteral("SELECT COUNT(*) AS n FROM Visitas WHERE COD_VISITA = ?"), { codigo });
        if (!resta.ok())
            return resta.erro();
        if (resta.inteiro(QStringLiteral("n")) > 0)
            return alteradoEmOutraEstacao(
                QStringLiteral("visit %1 changed by another station").arg(codigo));
        return {};
    }
    const auto inicio = CVisitas::LerDataHora(visita.Inicio());
    const auto fim = CVisitas::LerDataHora(visita.Fim());
    if (!inicio || !fim)
        return ErroBanco::outro(QStringLiteral("Período de visita inválido: %1 - %2")
                                    .arg(visita.Inicio(), visita.Fim()));
    const auto r = conexao().executar(
        QStringLiteral("UPDATE Visitas SET VALIDADE_INICIO = ?, VALIDADE_FIM = ?, COD_VISITADO = ?")
            + condicao,
        QVariantList { *inicio, *fim, visita.CodigoVisitado() } + lida);
    if (r.ok() && r.linhasAfetadas == 0)
        return alteradoEmOutraEstacao(
            QStringLiteral("visit %1 changed or removed by another station").arg(codigo));
    return r.erro;
}

// A new visit met no stored one when it was added; one that meets a visit
// now was met by another station's save since. The visits this save changed
// are left out: a change is never refused for an overlap.
ErroBanco CCadastroVisitantes::verificarVisitasNovas()
{
    CVisitantes &v = Visitante();
    if (v.CodigoDaPessoa() < 0)
        return {};
    QSet<qint32> alteradas;
    for (const VisitaPtr &p : v.VisitasAlterar().Itens()) {
        if (p->TipoOperacao() == CVisitas::Alterar)
            alteradas.insert(p->CodigoVisita());
    }
    for (const VisitaPtr &p : v.VisitasAlterar().Itens()) {
        if (p->TipoOperacao() != CVisitas::Inserir)
            continue;
        const auto inicio = CVisitas::LerDataHora(p->Inicio());
        const auto fim = CVisitas::LerDataHora(p->Fim());
        if (!inicio || !fim)
            continue;
        const auto encontradas = visitasQueEncontram(conexao(), v.CodigoDaPessoa(), *inicio, *fim);
        if (!encontradas.ok())
            return encontradas.erro();
        for (const qint32 codigo : *encontradas) {
            if (!alteradas.contains(codigo))
                return alteradoEmOutraEstacao(
                    QStringLiteral("visit %1 stored by another station meets a new visit")
                        .arg(codigo));
        }
    }
    return {};
}

void CCadastroVisitantes::visitasGravadas()
{
    CVisitantes &v = Visitante();
    bool escritas = false;
    for (const VisitaPtr &visita : v.VisitasAlterar().Itens()) {
        if (visita->TipoOperacao() == CVisitas::Remover) {
            (void)v.Visitas().Remover(ColecaoVisitas::Chave(visita->CodigoVisita()));
            m_visitasLidas.remove(visita->CodigoVisita());
        } else {
            escritas = escritas || visita->TipoOperacao() == CVisitas::Inserir
                || visita->TipoOperacao() == CVisitas::Alterar;
        }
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
