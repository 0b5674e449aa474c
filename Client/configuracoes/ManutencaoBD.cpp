/*
 * Deletes old rows of a chosen period and words the texts around it: question, audit entries,
 * summary and failure. Excluir takes one Escolha through the ticked kinds in the order events,
 * tickets, visitors; each kind runs in its own transaction and adds its count to the shared
 * Resultado, whose error decides whether the next kind starts. One audit entry goes before the
 * deletions and one after them. Excluir does not call Recusa, so a caller asks for the refusal
 * first, then for the confirmation, and deletes last.
 */
#include "ManutencaoBD.h"

#include "IContextoCadastro.h"
#include "Transacao.h"
#include "modGlobal.h"
#include "modInternacional.h"
#include "modPortarisClientGlobal.h"

#include <QDateTime>
#include <QTime>

#include <array>

namespace ManutencaoBD {

namespace {

using platform::database::Conexao;
using platform::database::ErroBanco;
using platform::database::Registros;
using platform::database::Transacao;

// Two of these in a row leave the blank line that the question and the summary show under their
// heading.
const QString CRLF = QStringLiteral("\r\n");

// The pattern is fixed, so the texts do not follow the station's regional date order: 5 March 2026
// gives "05/03/2026". An invalid date gives an empty string.
QString data(const QDate &d)
{
    return d.toString(QStringLiteral("dd/MM/yyyy"));
}

// The words are literals rather than translated texts, so an audit entry reads the same whatever
// language the program shows.
QString simNao(bool v)
{
    return v ? QStringLiteral("Sim") : QStringLiteral("Não");
}

// The ticked kinds in the order the texts list them: events, tickets,
// visitors, each with its own texts and count.
struct Tipo
{
    // Pointers to members let one loop read the tick from an Escolha and the matching count from a
    // Resultado, without a branch for each kind.
    bool Escolha::*marcado;
    qint32 nome;
    qint32 contado;
    qint64 Resultado::*quantidade;
};
// TextoConfirmacao and TextoResumo walk these rows, so a row added here shows in both. Excluir and
// the two audit texts name the kinds themselves and would have to be extended separately.
constexpr std::array<Tipo, 3> tipos { { { &Escolha::eventos, 3203, 3213, &Resultado::eventos },
    { &Escolha::bilhetes, 3204, 3214, &Resultado::bilhetes },
    { &Escolha::visitantes, 3205, 3215, &Resultado::visitantes } } };

// The first instant and the last second of the period.
QVariantList limites(const Escolha &e)
{
    // BETWEEN includes both ends, hence the last second: 01/10/2026 to 12/12/2026 becomes 01/10
    // 00:00:00 to 12/12 23:59:59. With midnight as the upper end the last day would be lost but
    // for its first instant. The order of the two values is that of the placeholders.
    return { QDateTime(e.inicio, QTime(0, 0, 0)), QDateTime(e.fim, QTime(23, 59, 59)) };
}

// Runs the steps in one transaction: kept when all succeed, rolled back at
// the first failure, which is returned.
template<typename Passos> ErroBanco emTransacao(Conexao &conexao, Passos passos)
{
    Transacao t(conexao);
    if (!t.erro().ok())
        return t.erro();
    // Leaving before confirmar() is what gives the work up, so passos has to return every failure
    // it meets; one it swallowed would be committed.
    if (ErroBanco e = passos(); !e.ok())
        return e;
    // A commit that fails counts as a failure of the whole kind, because its error is what the
    // caller receives.
    return t.confirmar();
}

ErroBanco excluirEventos(Conexao &c, const Escolha &e, Resultado &r)
{
    return emTransacao(c, [&]() -> ErroBanco {
        const auto feito = c.executar(
            QStringLiteral("DELETE FROM Eventos WHERE DataHora BETWEEN ? AND ?"), limites(e));
        // A negative row count is recorded as 0.
        r.eventos = qMax(feito.linhasAfetadas, 0);
        return feito.erro;
    });
}

ErroBanco excluirBilhetes(Conexao &c, const Escolha &e, const QDateTime &agora, Resultado &r)
{
    return emTransacao(c, [&]() -> ErroBanco {
        const auto feito = c.executar(
            QStringLiteral("DELETE FROM Bilhetes WHERE DataHora BETWEEN ? AND ?"), limites(e));
        if (!feito.ok())
            return feito.erro;
        // A monitor's journal may still hold a recent release whose row was
        // stored: its identity stays, or the monitor's next start would store
        // the passage again into the emptied period
        // (kDiasIdentidadesGuardadas). The period's older identities go with
        // its rows.
        QVariantList valores = limites(e);
        // This third value fills the last placeholder. For a purge on 12/12/2026 at 10:00 the
        // limit is 11/09/2026 at 10:00: an identity of 10/09 goes if the period covers it, while a
        // period that starts on 01/10 removes no identity at all.
        valores << agora.addDays(-kDiasIdentidadesGuardadas);
        const auto identidades
            = c.executar(QStringLiteral("DELETE FROM LiberacoesGravadas WHERE DataHora BETWEEN ? "
                                        "AND ? AND DataHora < ?"),
                valores);
        if (!identidades.ok())
            return identidades.erro;
        // Visits of the period no longer have the passages that marked them.
        const auto visitas = c.executar(QStringLiteral("UPDATE Visitas SET PassouCartao = 0 "
                                                       "WHERE VALIDADE_INICIO BETWEEN ? AND ?"),
            limites(e));
        if (!visitas.ok())
            return visitas.erro;
        // Only the ticket rows are counted, not the identities removed or the visits reset, and
        // not before all three statements have succeeded.
        r.bilhetes = qMax(feito.linhasAfetadas, 0);
        return {};
    });
}

// The latest visit end decides: with visits ending on 05/10 and 20/12, a period up to 12/12 leaves
// the visitor alone. The inner join leaves out visitors without a visit. For each one found,
// fingerprints, cards and person row are handled in that order, all inside one transaction.
ErroBanco excluirVisitantes(Conexao &c, const Escolha &e, Resultado &r)
{
    return emTransacao(c, [&]() -> ErroBanco {
        // One row per visitor, whatever number of cards he holds.
        Registros v = c.consultar(
            QStringLiteral("SELECT Visitantes.COD_PESSOA AS Codigo FROM Visitas INNER JOIN "
                           "Visitantes ON Visitas.COD_VISITANTE = Visitantes.COD_PESSOA "
                           "GROUP BY Visitantes.COD_PESSOA "
                           "HAVING MAX(Visitas.VALIDADE_FIM) BETWEEN ? AND ? "
                           "ORDER BY Visitantes.COD_PESSOA"),
            limites(e));
        if (!v.ok())
            return v.erro();
        // Kept apart from r until the loop is through: if the third visitor fails, the first two
        // are rolled back as well and r.visitantes stays 0.
        qint64 contados = 0;
        for (v.primeiro(); !v.eof(); v.proximo()) {
            const qint64 codigo = v.inteiro(QStringLiteral("Codigo"));
            // Read before the cards are freed, since the update below clears the very column this
            // query searches by.
            Registros cartoes
                = c.consultar(QStringLiteral("SELECT NUM_CARTAO FROM Cartoes WHERE COD_PESSOA = ? "
                                             "ORDER BY NUM_CARTAO"),
                    { codigo });
            if (!cartoes.ok())
                return cartoes.erro();
            QStringList numeros;
            for (cartoes.primeiro(); !cartoes.eof(); cartoes.proximo())
                numeros << cartoes.texto(QStringLiteral("NUM_CARTAO"));
            // A visitor without cards gets one empty number, so that the fingerprint removal still
            // runs once for him; with two cards it runs twice.
            if (numeros.isEmpty())
                numeros << QString();
            for (const QString &cartao : numeros) {
                if (ErroBanco erro
                    = modPortarisClientGlobal::ExcluirDigitaisPessoa(c, codigo, cartao);
                    !erro.ok())
                    return erro;
            }
            // The card rows stay, without an owner. They are released before the person is
            // deleted, so that none points at a row that is gone.
            const auto livres = c.executar(
                QStringLiteral("UPDATE Cartoes SET COD_PESSOA = NULL WHERE COD_PESSOA = ?"),
                { codigo });
            if (!livres.ok())
                return livres.erro;
            const auto pessoa = c.executar(
                QStringLiteral("DELETE FROM Pessoas WHERE COD_PESSOA = ?"), { codigo });
            if (!pessoa.ok())
                return pessoa.erro;
            ++contados;
        }
        r.visitantes = contados;
        return {};
    });
}

} // namespace

Escolha EscolhaInicial(const QDate &hoje)
{
    Escolha e;
    const QDate mes(hoje.year(), hoje.month(), 1);
    // Starting from the first of the month keeps addMonths from having to shorten a day:
    // 15/01/2026 gives 01/11/2025. The three ticks keep their default, false.
    e.inicio = mes.addMonths(-2);
    e.fim = hoje;
    return e;
}

QString TextoAuditoria(const Escolha &e)
{
    return QStringLiteral("DEL Bilhetes:") + simNao(e.bilhetes) + QStringLiteral(" ,Eventos:")
        + simNao(e.eventos) + QStringLiteral(" ,Visitantes:") + simNao(e.visitantes)
        + QStringLiteral(" De: ") + data(e.inicio) + QStringLiteral(" até: ") + data(e.fim);
}

QString TextoResultadoAuditoria(const Escolha &e, const Resultado &r)
{
    // A zero can mean a kind that was not ticked, was not reached or had no rows; the ticks in the
    // first entry help to tell them apart.
    QString texto = (r.erro.ok() ? QStringLiteral("DEL concluída: Bilhetes:")
                                 : QStringLiteral("DEL interrompida: Bilhetes:"))
        + QString::number(r.bilhetes) + QStringLiteral(" ,Eventos:") + QString::number(r.eventos)
        + QStringLiteral(" ,Visitantes:") + QString::number(r.visitantes) + QStringLiteral(" De: ")
        + data(e.inicio) + QStringLiteral(" até: ") + data(e.fim);
    if (!r.erro.ok())
        texto += QStringLiteral(" Erro: ") + r.erro.mensagem;
    return texto;
}

std::optional<qint32> Recusa(const Escolha &e)
{
    // Tested before the dates, so a choice with both problems is told about the ticks first.
    if (!e.eventos && !e.bilhetes && !e.visitantes)
        return kNadaMarcado;
    // Equal dates pass: they stand for one whole day.
    if (!e.inicio.isValid() || !e.fim.isValid() || e.inicio > e.fim)
        return kPeriodoInvalido;
    return std::nullopt;
}

QString TextoConfirmacao(const Escolha &e)
{
    QString texto = modInternacional::CarregarTexto(3209) + CRLF;
    for (const Tipo &t : tipos) {
        if (e.*t.marcado)
            texto += CRLF + QStringLiteral("- ") + modInternacional::CarregarTexto(t.nome);
    }
    return texto + CRLF + CRLF
        + modInternacional::CarregarTextoParametros(
            3210, { QStringLiteral("|1"), data(e.inicio), QStringLiteral("|2"), data(e.fim) });
}

Resultado Excluir(IContextoCadastro &contexto, const Escolha &e)
{
    Resultado r;
    // Recorded once the operator confirmed, before anything is deleted, so
    // that a purge that fails half-way is on the trail too.
    // An entry that cannot be written stops the purge: nothing is deleted
    // unaudited.
    if (!contexto.Politica().AddAuditEntry(QStringLiteral("MANUTENCAO_DB"), TextoAuditoria(e))) {
        r.erro = contexto.Politica().UltimoErro();
        // The policy may report a failed write without an error of its own; a general one is set
        // then, or the result would look like a success with nothing deleted.
        if (r.erro.ok())
            r.erro = ErroBanco::outro(QStringLiteral("the audit entry could not be written"));
        return r;
    }
    Conexao &c = contexto.Conexao();
    // The counts come back through r and the error as the return value. Each later kind tests that
    // error first, so a failure in the tickets leaves the visitors untouched.
    if (e.eventos)
        r.erro = excluirEventos(c, e, r);
    if (r.erro.ok() && e.bilhetes)
        r.erro = excluirBilhetes(c, e, contexto.Politica().Agora(), r);
    if (r.erro.ok() && e.visitantes)
        r.erro = excluirVisitantes(c, e, r);
    // What was deleted is on the trail too, and a purge that stopped says
    // where and why.
    if (!contexto.Politica().AddAuditEntry(
            QStringLiteral("MANUTENCAO_DB"), TextoResultadoAuditoria(e, r))
        && r.erro.ok()) {
        // Reached only if the deletions themselves went well: an earlier error says more than the
        // failed entry and is not overwritten.
        r.erro = contexto.Politica().UltimoErro();
        if (r.erro.ok())
            r.erro = ErroBanco::outro(QStringLiteral("the audit entry could not be written"));
    }
    return r;
}

QString TextoResumo(const Escolha &e, const Resultado &r)
{
    QString texto = modInternacional::CarregarTexto(3211) + CRLF;
    // A ticked kind that deleted nothing still gets its line, with 0; an unticked kind gets none.
    for (const Tipo &t : tipos) {
        if (e.*t.marcado)
            texto += CRLF + QString::number(r.*t.quantidade) + QLatin1Char(' ')
                + modInternacional::CarregarTexto(t.contado);
    }
    return texto;
}

QString TextoFalha(const ErroBanco &erro)
{
    if (erro.mensagem.contains(QLatin1String("MaxLocksPerFile")))
        return erro.mensagem;
    // An error code that is not a whole number becomes 0 in toInt, and the message still carries
    // the engine's words.
    return modGlobal::DetalhesErro({ erro.codigo.toInt(), erro.mensagem });
}

} // namespace ManutencaoBD
