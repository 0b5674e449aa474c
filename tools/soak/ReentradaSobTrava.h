#pragma once

#include <QDateTime>
#include <QList>

// The decisions the run knows the right answer of while an office holds the
// database: in each office lock a person nobody else's traffic draws (a
// witness, exempt from the route like everyone of the site) is presented
// twice at the tourniquet T6, one way, a few seconds apart. The tourniquet
// has anti-passback: once the first card let the witness through, the second
// is refused, though the passage waits in the station's journal and not in
// Bilhetes.
namespace ReentradaSobTrava {

// The tourniquet the witnesses are presented at.
inline constexpr int kTerminal = 6;
// When, after the lock is on, the two cards are presented.
inline constexpr qint64 kPrimeiraMs = 2000;
inline constexpr qint64 kSegundaMs = 7000;

// One of a witness's decisions at the tourniquet.
struct Decisao
{
    QDateTime quando;
    bool liberada = false;
};

// A witness as the database left it: its decisions at the tourniquet, and
// the passages of it stored there.
struct Testemunha
{
    QList<Decisao> decisoes;
    qint64 passagens = 0;
};

struct Resultado
{
    qint64 julgadas = 0; // the first card let the witness through: the second is known
    qint64 erradas = 0; // of them, the second let through as well
    qint64 semJulgamento = 0; // a card undecided, refused first, or a turn that did not come
};

// A witness is judged when it has two decisions, the earlier allowed, and
// its passage is stored: the second is right refused, wrong let through and
// passed too (two passages stored). A second card let through with one
// passage stored is not judged: one of the two releases did not turn the
// tourniquet (a line fault), and after a first that did not pass the second
// rightly passes.
[[nodiscard]] Resultado Julgar(const QList<Testemunha> &testemunhas);

} // namespace ReentradaSobTrava
