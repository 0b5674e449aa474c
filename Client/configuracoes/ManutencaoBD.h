#pragma once

#include "ErroBanco.h"

#include <QDate>
#include <QString>

#include <optional>

class IContextoCadastro;

// The purge of old data by period, without the window: events, access
// records, and visitors whose last visit ended in the period.
namespace ManutencaoBD {

struct Escolha
{
    bool eventos = false;
    bool bilhetes = false;
    bool visitantes = false;
    QDate inicio;
    QDate fim;
};

// The period the window opens with: the first day of the month two months
// back, and today.
Escolha EscolhaInicial(const QDate &hoje);

// "DEL Bilhetes:Sim ,Eventos:Não ,Visitantes:Não De: 01/10/2026 até: 12/12/2026"
QString TextoAuditoria(const Escolha &escolha);

// How long the identities of stored releases (LiberacoesGravadas) outlive a
// purge of their period, counted back from the purge's moment. A monitor
// whose journal still holds a release already stored (its settlement never
// reached the journal's file: a kill between the row's commit and the mark, a
// refused write) looks the release up by its identity at its next start, and
// finds its passage unstored when the identity is gone: it would store it
// again, into the period the operator emptied. A running station settles a
// release within a minute; one that stopped keeps it until it starts again,
// which a quarter of a year covers with room to spare. Older identities of
// the period go with its rows, so that the table does not grow by one row per
// passage for ever.
inline constexpr qint64 kDiasIdentidadesGuardadas = 92;

// The refusals, by text number.
inline constexpr qint32 kNadaMarcado = 3212;
inline constexpr qint32 kPeriodoInvalido = 3208;

// The text number of the refusal: kNadaMarcado with nothing ticked,
// kPeriodoInvalido when the first day is after the last; none when the
// purge may be asked.
std::optional<qint32> Recusa(const Escolha &escolha);

// The question asked before anything is deleted.
QString TextoConfirmacao(const Escolha &escolha);

struct Resultado
{
    platform::database::ErroBanco erro;
    qint64 eventos = 0;
    qint64 bilhetes = 0;
    qint64 visitantes = 0;
};

// "DEL concluída: Bilhetes:3 ,Eventos:0 ,Visitantes:0 De: 01/10/2026 até:
// 12/12/2026", the numbers deleted; a purge that failed reads "DEL
// interrompida:" and ends with " Erro: " and the failure's words.
QString TextoResultadoAuditoria(const Escolha &escolha, const Resultado &resultado);

// Writes the audit entry (an entry that cannot be written stops the purge
// before anything is deleted), deletes what was ticked, each kind in its own
// transaction: events; tickets, with the card-passed mark of the visits that
// began in the period reset, and the identities of the period's releases
// (LiberacoesGravadas, which no report reads) but for those younger than
// kDiasIdentidadesGuardadas by the policy's clock; visitors whose latest
// visit end lies within the
// period, with their fingerprints queued for removal, their cards freed and
// their person rows deleted (each visitor counted once), and ends with a
// second entry that records the outcome (TextoResultadoAuditoria). A failure
// rolls back its own kind only: the kinds done before it stay done. An
// outcome entry that cannot be written is the result's error.
[[nodiscard]] Resultado Excluir(IContextoCadastro &contexto, const Escolha &escolha);

// The summary shown after a completed purge.
QString TextoResumo(const Escolha &escolha, const Resultado &resultado);

// The failure's message text: the engine's words alone when they name the
// lock limit, otherwise with the error details.
QString TextoFalha(const platform::database::ErroBanco &erro);

} // namespace ManutencaoBD
