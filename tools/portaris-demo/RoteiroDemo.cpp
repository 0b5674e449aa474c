// The demo's simulated terminals and the script the simulator plays on them.

#include "SiteDemo.h"

namespace SiteDemo {

namespace {

// Lets the step texts be written as plain literals: they are read as UTF-8, so an accented letter
// in one would survive.
QString c(const char *texto)
{
    return QString::fromUtf8(texto);
}

// Builds the simulator's command for a card read: terminal, reader, card number. A read at reader
// 2 of terminal 1 becomes "card 1 2 " and the number.
QString cartao(quint8 terminal, int leitor, const char *numero)
{
    return QStringLiteral("card %1 %2 %3")
        .arg(terminal)
        .arg(leitor)
        .arg(QString::fromLatin1(numero));
}

} // namespace

// The list is built on the first call and kept for the life of the program, so the reference stays
// valid. Cenario writes one section for each entry, in this order.
const std::vector<TerminalSimulado> &TerminaisSimulados()
{
    // A door opens 1.5 s after its relay and closes 4 s later, a turnstile
    // turns 1.5 s after a release, and the visitor's card falls into the urn
    // half a second after the exit's release.
    const auto porta = [](quint8 n) {
        return QStringLiteral("walk %1 1 open 1500 close 4000").arg(n);
    };
    static const std::vector<TerminalSimulado> terminais {
        { T1, QStringLiteral("classico"), {}, { porta(T1) } },
        { T2, QStringLiteral("classico"), {},
            { QStringLiteral("turnstile 2 auto 66 1500"), QStringLiteral("urn 2 fall 500") } },
        { T3, QStringLiteral("plus"), {}, { porta(T3) } },
        { T4, QStringLiteral("bio"), {}, { porta(T4) } },
        { T5, QStringLiteral("classico"), {}, { porta(T5) } },
        { T6, QStringLiteral("zarvonet3"), { QStringLiteral("equipment=8") },
            { QStringLiteral("turnstile 6 auto 66 1500") } },
    };
    return terminais;
}

// Times are milliseconds and rise down the list. Entries that share a step number belong to one
// scene, and those with an empty text only prepare the next read: the turnstile's next turn is set
// at 77900, 100 ms before Gil's exit. Order matters, since Ana must have entered at 20 s to be
// refused at 46 s. So does spacing: T1 is held open from 94 s to 104 s, so Dan's read at 97 s
// falls inside it.
const std::vector<Passo> &Roteiro()
{
    // The first read comes once every terminal is configured (20 s); each
    // step leaves the terminals at rest before the next. A terminal whose
    // link comes back is configured again, its offline collection taking
    // some 6 s, before the finger at T4.
    static const std::vector<Passo> roteiro {
        { 1, 20000, cartao(T1, 1, CartaoAna), c("Ana at T1: allowed, the door opens and closes") },
        { 2, 30000, cartao(T1, 1, CartaoBruno), c("Bruno at T1: blocked for a period") },
        { 3, 38000, cartao(T1, 1, CartaoCarla), c("Carla at T1: out of her time zone (Noturno)") },
        { 4, 46000, cartao(T1, 1, CartaoAna),
            c("Ana at T1 again: the route refuses, she is inside") },
        { 4, 54000, cartao(T6, 1, CartaoEva), c("Eva at T6: allowed, the tourniquet turns") },
        { 4, 62000, cartao(T6, 1, CartaoEva), c("Eva at T6 again: anti-passback refuses") },
        { 5, 70000, cartao(T2, 1, CartaoGil),
            c("Gil (visit today) at T2: allowed, the turnstile turns") },
        { 5, 77900, QStringLiteral("turnstile 2 next 67 1500"), QString() },
        { 5, 78000, cartao(T2, 2, CartaoGil),
            c("Gil leaves through T2: his card drops into the urn") },
        { 6, 86000, cartao(T2, 1, CartaoHugo), c("Hugo (no visit) at T2: refused") },
        { 7, 94000, QStringLiteral("force 1 1 close 10000"), c("T1 is forced open") },
        { 7, 97000, cartao(T5, 1, CartaoDan), c("Dan at T5 meanwhile: refused by the interlock") },
        { 8, 108000, QStringLiteral("walk 1 1 open 1500 stay"), QString() },
        { 8, 108100, cartao(T1, 2, CartaoAna),
            c("Ana leaves through T1 and leaves the door open") },
        { 8, 124000, QStringLiteral("door 1 1 close"), c("T1 is closed at last") },
        { 8, 124100, QStringLiteral("walk 1 1 open 1500 close 4000"), QString() },
        { 9, 126000, QStringLiteral("key 3 %1 function").arg(FuncaoDan),
            c("Dan presses the function key at T3") },
        { 9, 128000, QStringLiteral("key 3 %1").arg(FuncaoDan), c("Dan types function 3") },
        { 9, 130000, cartao(T3, 1, CartaoDan), c("Dan passes T3 with function 3") },
        { 10, 133000, QStringLiteral("disconnect 4 5000"), c("T4's link drops for 5 s") },
        { 11, 149000, QStringLiteral("finger 4 1 %1").arg(QString::fromLatin1(CartaoEva)),
            c("Eva's fingerprint at T4: identified, allowed") },
    };
    return roteiro;
}

// Writes the simulator's scenario as INI text: the general section, one section for each terminal
// and, if asked for, the script.
QString Cenario(const OpcoesCenario &o)
{
    QStringList linhas { QStringLiteral("[simulator]") };
    // A serial port, when given, replaces TCP altogether; the same test picks each terminal's link
    // below, so the two must agree.
    if (o.serial.isEmpty())
        linhas << QStringLiteral("tcp=127.0.0.1:%1").arg(o.portaTcp);
    else
        linhas << QStringLiteral("serial=") + o.serial;
    if (!o.controle.isEmpty())
        linhas << QStringLiteral("control=") + o.controle;
    for (const TerminalSimulado &t : TerminaisSimulados()) {
        // The terminal's own keys come between profile and setup, and its behaviour commands are
        // joined with "; " inside one quoted value.
        linhas << QString() << QStringLiteral("[terminal.%1]").arg(t.numero)
               << (o.serial.isEmpty() ? QStringLiteral("link=tcp") : QStringLiteral("link=serial"))
               << QStringLiteral("profile=") + t.perfil << t.chaves
               << QStringLiteral("setup=\"%1\"").arg(t.comportamento.join(QStringLiteral("; ")));
    }
    // Keys are numbered from 01 and padded to two digits, so they sort in playing order up to 99
    // entries. The first line reads 01="20000 card ...". The step number and its text are left out
    // of the scenario.
    if (o.comRoteiro) {
        linhas << QString() << QStringLiteral("[script]");
        int i = 0;
        for (const Passo &p : Roteiro())
            linhas << QStringLiteral("%1=\"%2 %3\"")
                          .arg(++i, 2, 10, QLatin1Char('0'))
                          .arg(p.ms)
                          .arg(p.comando);
    }
    return linhas.join(QLatin1Char('\n')) + QLatin1Char('\n');
}

} // namespace SiteDemo
