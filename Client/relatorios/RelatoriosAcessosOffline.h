#pragma once

#include "SequenciaRelatorio.h"

#include <QDateTime>

#include <optional>

// The accesses that the terminals recorded for the cards of the offline
// list in a period: one group per card still on the list, its accesses in
// the order they were recorded, each with its location.
namespace RelatoriosAcessosOffline {

// The card-number box holds at most this many digits.
inline constexpr int DigitosCartao = 14;

// A character typed into the card-number box that the box takes: a digit,
// Enter, Backspace and the copy, paste and cut keys' characters.
bool CaractereAceito(QChar c);

struct Escolha
{
    bool todos = false;
    // The card number as typed; not read when todos.
    QString cartao;
    QDateTime inicio;
    QDateTime fim;
};

enum class Recusa {
    Nenhuma,
    CartaoInvalido, // not every card, and the text is not a number
    PeriodoInvalido, // the end before the start (equal passes)
};

[[nodiscard]] Recusa Conferir(const Escolha &escolha);
// The message of a refusal; its title is the dialog's caption.
qint32 TextoRecusa(Recusa recusa);

// The card a typed text names, as the cards are stored: its digits without
// leading zeros ("000123" is card 123). None for a text that is not a
// number (an empty one included).
std::optional<QString> NumeroCartao(const QString &texto);

// The cards of the offline list with accesses in the period (and only the
// chosen one unless todos), and under each its accesses; the bounds are
// taken to the minute.
platform::relatorio::ComandoHierarquico Comando(const Escolha &escolha);
// The run: the layout, its period labels ("dd/mm/yyyy Hh:Nn") and the text
// of an access without a location.
PedidoRelatorio Pedido(const Escolha &escolha);

} // namespace RelatoriosAcessosOffline
