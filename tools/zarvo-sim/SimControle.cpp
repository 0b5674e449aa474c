/*
 * Turns one line of text into an action on the simulated site and into a reply that starts with OK
 * or ERR. executar splits the line into words, handles what concerns the whole site first, then
 * looks up the terminal named by the second word and works on it. Terminal commands it does not
 * answer itself go on to modelo, falhaDaLinha and falha, in that order. Faults and models are
 * stored as fields of the terminal, while presentations and events go straight to m_motor. A
 * running load outlives its command through m_carga and a step that books itself again with the
 * engine.
 */
#include "SimControle.h"

#include "SimListaSemDigital.h"
#include "SimModelos.h"

#include <QStringList>

namespace {

// One string made of adjacent literals, so each piece has to bring its own separator or trailing
// space. It is sent through fromLatin1, which limits it to Latin-1 characters.
const char *const kAjuda
    = "card N READER DIGITS [DIRECTION|allowed|blocked] | barcode N READER DIGITS [DIRECTION] | "
      "key N DIGITS [DIRECTION|function] | finger N READER USER | door N SENSOR open|close | "
      "input N SENSOR LEVEL | sensorlogic N normal|inverted | turn N [66|67|none] | button N "
      "[INPUT] | tamper N STATUS | offline N KIND CARD [yyyy-MM-ddTHH:mm] | sensors N A B C | "
      "walk N DOOR open MS close MS|never|[open MS] stay | wire N DOOR RELAY SENSOR | "
      "force N DOOR [close MS] | turnstile N next|auto 66|67|none [MS] | turnstile N off | "
      "urn N fall [MS]|nofall|full [MS]|fell | clockskew N SECONDS [keep] | "
      "biobusy N K working|nodata | biobusy N off | bioanswer N nodata K|status S|normal | "
      "baud RATE|off | ackloss N K|off | ticketloss N K|off | ack N delay MS [K]|duplicate "
      "[K]|normal | "
      "nack N CODE K | noise N RATE|off | drop N [MS]|rate RATE [MS]|off | "
      "drop N at open|close [sent] [MS] | silent N on|off|after K | "
      "silent N at open|close [sent] [MS] | refuse N [CODE] on|off | lumobusy N K|always|off | "
      "noanswer N on|off | short N on|off | corrupt N on|off | disconnect N [MS] | "
      "load FIRST-LAST RATE [for MS] [cards FROM-TO] | load FIRST-LAST COUNT now [cards FROM-TO] | "
      "load off | traffic [N] [reset] | passages [N] | doors | "
      "state N | log N [count|last] | shown N | block N CODE | lumodeleted N | "
      "bio N [user USER|capacity K] | nofinger N [entry 5|8] | clock set ISO|advance MS|free | "
      "seed S | help";

// An empty value gives a bare "OK" without a trailing space, which is also what the list commands
// reply when they have nothing to list.
QString ok(const QString &valor = QString())
{
    return valor.isEmpty() ? QStringLiteral("OK") : QStringLiteral("OK ") + valor;
}

QString erro(const QString &motivo)
{
    return QStringLiteral("ERR ") + motivo;
}

// 65 is sent with a key entry marked "function"; 255 goes with a key entry given without a
// direction and with the urn's event, which has none.
constexpr quint8 kSentidoFuncao = 65;
constexpr quint8 kSentidoNenhum = 255;
constexpr quint8 kUrnaCaiu = 7;

// A direction byte as the events carry it (or a sensor level).
std::optional<quint8> sentido(const QString &s)
{
    // The range is checked before the cast, because 256 would otherwise wrap to direction 0. A
    // missing word arrives as an empty string, fails the conversion and gives no value.
    bool ok = false;
    const uint v = s.toUInt(&ok);
    return ok && v <= 255 ? std::optional<quint8>(quint8(v)) : std::nullopt;
}

// A whole number within [de, ate].
std::optional<int> numeroEntre(const QString &s, int de, int ate)
{
    // Both ends are included. A missing word read with a.value() is empty and fails the
    // conversion, so callers can use the result as the test for a required argument too.
    bool ok = false;
    const int v = s.toInt(&ok);
    return ok && v >= de && v <= ate ? std::optional<int>(v) : std::nullopt;
}

// A probability from 0 to 1.
std::optional<double> taxa(const QString &s)
{
    // A NaN fails both comparisons and is refused like any other number outside the range.
    bool ok = false;
    const double v = s.toDouble(&ok);
    return ok && v >= 0 && v <= 1 ? std::optional<double>(v) : std::nullopt;
}

// One day, 86400000 ms, which still fits an int. It bounds the durations typed in the commands,
// and divided by 1000 it bounds the seconds of "clockskew".
constexpr int kMsMax = 24 * 3600 * 1000;

// "at open|close [sent] [MS]" from the third word on: the fault at the
// door's next opening or closing, for MS (1000).
std::optional<Falhas::NaPorta> naPorta(const QStringList &a, bool silencio)
{
    // silencio tells the two callers apart: "silent N at" passes true and "drop N at" passes
    // false. The fields not named on the line keep the defaults of Falhas::NaPorta.
    Falhas::NaPorta f;
    f.silencio = silencio;
    if (a.value(3) == QLatin1String("open"))
        f.abertura = true;
    else if (a.value(3) == QLatin1String("close"))
        f.abertura = false;
    else
        return std::nullopt;
    // i points at the next word not yet used. For "silent 5 at open sent 2000" it moves from 4
    // past "sent" to 5, takes 2000 and ends at 6, the size of the list.
    qsizetype i = 4;
    if (a.value(i) == QLatin1String("sent")) {
        f.aposEnvio = true;
        ++i;
    }
    if (a.size() > i) {
        const auto ms = numeroEntre(a[i], 1, kMsMax);
        if (!ms)
            return std::nullopt;
        f.ms = *ms;
        ++i;
    }
    // Words left over refuse the command, which also fixes the order of the options: "drop 3 at
    // open 500 sent" stops with i at 5 while the list has 6 words.
    if (a.size() != i)
        return std::nullopt;
    return f;
}

// No value means that the word was neither "on" nor "off", so that a typing error is not taken for
// "off". The comparison is case sensitive.
std::optional<bool> ligado(const QString &s)
{
    if (s == QLatin1String("on"))
        return true;
    if (s == QLatin1String("off"))
        return false;
    return std::nullopt;
}

} // namespace

// The first matching command returns, so the order of the tests is part of the grammar.
// "passages", "doors" and "traffic" without a terminal are answered before the terminal lookup;
// "passages N" and "traffic N" get past those tests and are answered after it.
QString SimControle::executar(const QString &linha)
{
    // simplified() trims the line and reduces each run of white space to one space, so the word
    // positions used below stay fixed. An argument therefore cannot contain a space.
    const QStringList a = linha.simplified().split(QLatin1Char(' '), Qt::SkipEmptyParts);
    if (a.isEmpty())
        return erro(QStringLiteral("empty command"));
    // Only the command word is lowered. Keywords such as "open" or "off" are compared as typed.
    const QString cmd = a[0].toLower();
    if (cmd == QLatin1String("help"))
        return ok(QString::fromLatin1(kAjuda));
    if (cmd == QLatin1String("clock")) {
        if (a.size() == 3 && a[1] == QLatin1String("set")) {
            const QDateTime m = QDateTime::fromString(a[2], Qt::ISODate);
            if (!m.isValid())
                return erro(QStringLiteral("bad date"));
            m_motor.relogio().parar(m);
        } else if (a.size() == 3 && a[1] == QLatin1String("advance")) {
            m_motor.relogio().avancar(a[2].toLongLong());
        } else if (a.size() == 2 && a[1] == QLatin1String("free")) {
            m_motor.relogio().soltar();
        } else {
            return erro(QStringLiteral("clock set ISO | clock advance MS | clock free"));
        }
        // Runs the agenda right after the clock was changed and before the reply, so that what
        // falls due at the new time is done when the caller reads the OK.
        m_motor.processarAgenda();
        return ok(m_motor.agora().toString(Qt::ISODate));
    }
    if (cmd == QLatin1String("seed")) {
        bool valida = false;
        const quint64 semente = a.value(1).toULongLong(&valida);
        if (a.size() != 2 || !valida)
            return erro(QStringLiteral("seed NUMBER"));
        m_motor.semear(semente);
        return ok();
    }
    if (cmd == QLatin1String("baud")) {
        // "off" is passed on as speed 0, which the numeric range (50 to 4000000) does not let
        // through as a number.
        const auto baud = a.value(1) == QLatin1String("off") ? std::optional<int>(0)
                                                             : numeroEntre(a.value(1), 50, 4000000);
        if (a.size() != 2 || !baud)
            return erro(QStringLiteral("baud RATE|off"));
        // velocidade is a callback that may be unset. An unset callback and one that returns false
        // give the same error.
        return velocidade && velocidade(*baud) ? ok() : erro(QStringLiteral("no serial line"));
    }
    if (cmd == QLatin1String("load"))
        return carga(a);
    // "traffic reset" has to be caught here, since below this point the second word is read as a
    // terminal number. "traffic N" goes on to falhaDaLinha.
    if (cmd == QLatin1String("traffic") && (a.size() == 1 || a.value(1) == QLatin1String("reset")))
        return trafego(a);
    // "passages": every terminal's completed passages as "N=COUNT", in the
    // terminals' order, so that a driver reads the whole site at once.
    if (cmd == QLatin1String("passages") && a.size() == 1) {
        QStringList contagens;
        for (const auto &[numero, t] : m_motor.terminais())
            contagens << QStringLiteral("%1=%2").arg(numero).arg(t.passagens);
        return ok(contagens.join(QLatin1Char(' ')));
    }
    // "doors": every terminal's door sensor reports as "N=OPENED/CLOSED".
    if (cmd == QLatin1String("doors") && a.size() == 1) {
        QStringList contagens;
        for (const auto &[numero, t] : m_motor.terminais())
            contagens << QStringLiteral("%1=%2/%3")
                             .arg(numero)
                             .arg(t.portasAbertas)
                             .arg(t.portasFechadas);
        return ok(contagens.join(QLatin1Char(' ')));
    }
    // Brings the terminals up to the present time before the command reads or changes one of them,
    // so that a booked step already due does not come after the command.
    m_motor.processarAgenda();
    bool numeroOk = false;
    const uint numero = a.size() > 1 ? a[1].toUInt(&numeroOk) : 0;
    // The limit is checked before the cast to quint16, as 65537 would otherwise address terminal
    // 1. Without a second word numeroOk stays false, so an unknown command typed alone is also
    // answered with "no such terminal".
    SimTerminal *t = numeroOk && numero <= 0xFFFF ? m_motor.terminal(quint16(numero)) : nullptr;
    if (t == nullptr)
        return erro(QStringLiteral("no such terminal"));
    const auto n = quint16(numero);
    // A word past the end of the line reads as empty, which matches no keyword and fails the
    // number conversions, so the branches below need no length test for a missing argument.
    const auto arg = [&](int i) {
        return i < a.size() ? a[i] : QString();
    };

    if (cmd == QLatin1String("card") || cmd == QLatin1String("barcode")) {
        // A card at reader 1 may come with the verdict of the terminal's own
        // lists: type 98 for the allowed list, 99 for the blocked one.
        const bool veredito
            = arg(4) == QLatin1String("allowed") || arg(4) == QLatin1String("blocked");
        if (veredito) {
            const quint8 tipo = arg(4) == QLatin1String("allowed") ? 98 : 99;
            // The engine call stands last in the condition, so nothing is presented when the
            // command is "barcode" or the reader is not 1.
            if (cmd != QLatin1String("card") || arg(2) != QLatin1String("1")
                || !m_motor.apresentarCartaoLista(n, arg(3), tipo))
                return erro(QStringLiteral("card N 1 DIGITS allowed|blocked"));
            return entradaDesligada(*t, tipo, SimMotor::kSentidoB);
        }
        // A bar code (Interleaved 2 of 5) always holds pairs of digits.
        const auto dir
            = a.size() > 4 ? sentido(arg(4)) : std::optional<quint8>(SimMotor::kSentidoB);
        // "barcode 3 1 123" is refused because of its three digits, while a card number of any
        // length passes this test. As the presentation is the last operand of the next condition,
        // a bad direction or an odd bar code never reaches the engine.
        const bool pares = cmd == QLatin1String("card") || arg(3).size() % 2 == 0;
        if (!dir || !pares || !m_motor.apresentarCartao(n, arg(2).toInt(), arg(3), *dir))
            return erro(QStringLiteral("%1 N 1|2 DIGITS [DIRECTION|allowed|blocked]").arg(cmd));
        // Event type 2 belongs to reader 1 and type 3 to reader 2; they have to agree with the
        // presentation just made for the reply to tell whether that input is switched off.
        return entradaDesligada(*t, arg(2) == QLatin1String("1") ? 2 : 3, *dir);
    }
    if (cmd == QLatin1String("key")) {
        // Three cases: "function" sends 65, a number is sent as typed, and no fourth word sends
        // 255. A word that is neither leaves dir empty and is refused before any key is pressed.
        const auto dir = arg(3) == QLatin1String("function")
            ? std::optional<quint8>(kSentidoFuncao)
            : (a.size() > 3 ? sentido(arg(3)) : std::optional<quint8>(kSentidoNenhum));
        if (!dir || !m_motor.teclar(n, arg(2), *dir))
            return erro(QStringLiteral("key N DIGITS [DIRECTION|function]"));
        return entradaDesligada(*t, 1, *dir);
    }
    if (cmd == QLatin1String("door")) {
        // Both words are tested here because the call below only compares with "open" and would
        // take any other word for a closing.
        if (arg(3) != QLatin1String("open") && arg(3) != QLatin1String("close"))
            return erro(QStringLiteral("door N SENSOR open|close"));
        return m_motor.porta(n, arg(2).toInt(), arg(3) == QLatin1String("open"))
            ? ok()
            : erro(QStringLiteral("sensor 1-3"));
    }
    if (cmd == QLatin1String("input")) {
        const auto nivel = sentido(arg(3));
        return nivel && m_motor.entrada(n, arg(2).toInt(), *nivel)
            ? ok()
            : erro(QStringLiteral("input N SENSOR LEVEL"));
    }
    if (cmd == QLatin1String("sensorlogic")) {
        if (arg(2) != QLatin1String("normal") && arg(2) != QLatin1String("inverted"))
            return erro(QStringLiteral("sensorlogic N normal|inverted"));
        t->logicaInvertida = arg(2) == QLatin1String("inverted");
        return ok();
    }
    if (cmd == QLatin1String("turn")) {
        // "turn 4" turns in the default direction kSentidoB and "turn 4 67" in direction 67. "turn
        // 4 none" reports no turn; kSentidoB then merely fills the parameter.
        const bool girou = arg(2) != QLatin1String("none");
        const auto dir
            = girou && a.size() > 2 ? sentido(arg(2)) : std::optional<quint8>(SimMotor::kSentidoB);
        return dir && m_motor.girar(n, girou, *dir) ? ok()
                                                    : erro(QStringLiteral("turn N [66|67|none]"));
    }
    // The presentation has to succeed before the input is checked. Event type 12 carries direction
    // 37 for sensor 1 and 38 for the other one.
    if (cmd == QLatin1String("finger"))
        return m_motor.colocarDedo(n, arg(2).toInt(), arg(3))
            ? entradaDesligada(*t, 12, arg(2) == QLatin1String("1") ? 37 : 38)
            : erro(QStringLiteral("finger N 1|2 USER"));
    if (cmd == QLatin1String("offline")) {
        RegistroOffline r;
        r.tipo = quint8(arg(2).toUInt());
        r.cartao = arg(3);
        // Without a date the record gets the terminal's own clock, including any skew set with
        // "clockskew", rather than the simulator's time.
        r.quando = a.size() > 4 ? QDateTime::fromString(arg(4), Qt::ISODate)
                                : t->relogio(m_motor.agora());
        return m_motor.armazenarOffline(n, r) ? ok()
                                              : erro(QStringLiteral("offline N KIND CARD [DATE]"));
    }
    if (cmd == QLatin1String("sensors") && a.size() == 5) {
        // Writes the three levels straight into the terminal, whereas "input" passes a level
        // through the engine. With a different number of words the line runs through to falha and
        // ends as an unknown command.
        for (int i = 0; i < 3; ++i)
            t->sensores[size_t(i)] = quint8(a[2 + i].toUInt());
        return ok();
    }
    if (cmd == QLatin1String("disconnect")) {
        // Without a third word the callback gets a duration of 0. An unset callback and one that
        // returns false are both answered as a missing TCP link.
        if (!derrubar || !derrubar(n, a.size() > 2 ? arg(2).toInt() : 0))
            return erro(QStringLiteral("terminal has no TCP link"));
        return ok();
    }
    if (cmd == QLatin1String("state"))
        return ok(estado(*t));
    if (cmd == QLatin1String("passages") && a.size() == 2)
        return ok(QString::number(t->passagens));
    if (cmd == QLatin1String("log"))
        return registro(*t, a);
    // "shown N": every message the display showed, with how often, as
    // "LINE1|LINE2=COUNT" separated by ';' (the lines trimmed).
    if (cmd == QLatin1String("shown")) {
        QStringList mostradas;
        for (const auto &[texto, vezes] : t->mensagensMostradas)
            mostradas << texto + QLatin1Char('=') + QString::number(vezes);
        return ok(mostradas.join(QLatin1Char(';')));
    }
    // "lumodeleted N": the card of every 176 frame received, in order, as
    // "n:digits" (a write-off or a deletion).
    if (cmd == QLatin1String("lumodeleted")) {
        QStringList cartoes;
        // A payload without bytes is listed with n as 0, since q[0] must not be read from an empty
        // array. The cast to quint8 keeps a first byte above 127 from showing as a negative
        // number.
        for (const QByteArray &q : t->apagadosLumo)
            cartoes << QStringLiteral("%1:%2")
                           .arg(q.isEmpty() ? 0 : quint8(q[0]))
                           .arg(QString::fromLatin1(sim::numeroLumo(q.mid(1))));
        return ok(cartoes.join(QLatin1Char(' ')));
    }
    if (cmd == QLatin1String("block")) {
        const auto it = t->blocos.find(quint8(arg(2).toUInt()));
        return it == t->blocos.end() ? erro(QStringLiteral("no such block"))
                                     : ok(QString::fromLatin1(it->second.toHex()));
    }
    if (cmd == QLatin1String("bio"))
        return a.size() > 2 ? biometria(*t, a) : ok(bio(*t));
    if (cmd == QLatin1String("nofinger"))
        return semDigital(*t, a);
    // modelo and falhaDaLinha give no value when the command is not theirs, and only then does the
    // search go on. An error about a bad argument is a value too and ends it here. falha comes
    // last because it answers whatever is left, unknown commands included.
    if (auto r = modelo(*t, cmd, a))
        return *r;
    if (auto r = falhaDaLinha(*t, cmd, a))
        return *r;
    return falha(*t, cmd, a);
}

// "OK", or "OK ignored" when the monitor switched the event's input off
// (command 107) and the terminal reported nothing.
QString SimControle::entradaDesligada(const SimTerminal &t, quint8 tipo, quint8 direcao)
{
    // Asked after the engine has taken the presentation, with the type and direction the event
    // carries. A switched-off input still counts as OK, so a driver that needs the event has to
    // look at the text after it.
    return t.aceitaEntrada(tipo, direcao) ? ok() : ok(QStringLiteral("ignored: input off"));
}

// "model=83 version=5.3 modes=1,0 settings=02281408..." (modes and settings
// "-" until the monitor sent them).
QString SimControle::bio(const SimTerminal &t) const
{
    // modosBio is optional, so "-" (nothing sent yet) can be told from "0,0" (both modes sent as
    // off).
    const QString modos = t.modosBio ? QStringLiteral("%1,%2")
                                           .arg(int(t.modosBio->identificacao))
                                           .arg(int(t.modosBio->verificacao))
                                     : QStringLiteral("-");
    const QString ajustes
        = t.ajustesBio.isEmpty() ? QStringLiteral("-") : QString::fromLatin1(t.ajustesBio.toHex());
    const auto [maior, menor] = t.perfil.versaoPlaca();
    // arg() fills the lowest marker still open, so the calls have to follow the numbering. The
    // call with two arguments fills %4 and %5 together.
    return QStringLiteral("model=%1 version=%2.%3 modes=%4 settings=%5 users=%6")
        .arg(QString::fromLatin1(t.perfil.modeloPlacaTexto()))
        .arg(maior)
        .arg(menor)
        .arg(modos, ajustes)
        .arg(t.usuariosBio.size());
}

// "nofinger N": the last list as COMMAND:HEADER:CARDS; "nofinger N entry 5|8"
// sets the entry width of the lists whose length does not tell it.
QString SimControle::semDigital(SimTerminal &t, const QStringList &a)
{
    // An empty description is taken to mean that no list has arrived, and is answered as an error
    // so that it cannot be mistaken for a list.
    if (a.size() == 2) {
        const QString lista = sim::descreverListaSemDigital(t);
        return lista.isEmpty() ? erro(QStringLiteral("no list received")) : ok(lista);
    }
    if (a.size() == 4 && a[2] == QLatin1String("entry")
        && (a[3] == QLatin1String("5") || a[3] == QLatin1String("8"))) {
        t.bytesEntradaSemDigital = a[3].toInt();
        return ok();
    }
    return erro(QStringLiteral("nofinger N [entry 5|8]"));
}

// Takes the commands that end in a plain on|off, and before them the special forms whose third
// word is something else. Those have to come first: in "refuse 3 107 on" the third word is 107,
// which ligado would reject.
QString SimControle::falha(SimTerminal &t, const QString &nome, const QStringList &a)
{
    const QString valor = a.value(2);
    if (nome == QLatin1String("silent") && valor == QLatin1String("at")) {
        const auto f = naPorta(a, true);
        if (!f)
            return erro(QStringLiteral("silent N at open|close [sent] [MS]"));
        // A terminal has one slot for a fault at the door. "silent N at" and "drop N at" both
        // write it, so the later command replaces the earlier one.
        t.falhas.naPorta = f;
        return ok();
    }
    if (nome == QLatin1String("silent") && valor == QLatin1String("after") && a.size() > 3) {
        // Sets only the countdown; the silencio flag stays as it was.
        t.falhas.silencioApos = a[3].toInt();
        return ok();
    }
    // "lumobusy N K|always|off": the Lumo answers "processing" first.
    if (nome == QLatin1String("lumobusy")) {
        bool numero = false;
        const int vezes = valor.toInt(&numero);
        // -1 stands for "always", which is why a typed negative number is refused instead of being
        // stored.
        if (valor == QLatin1String("always"))
            t.falhas.lumoProcessando = -1;
        else if (valor == QLatin1String("off"))
            t.falhas.lumoProcessando = 0;
        else if (numero && vezes >= 0)
            t.falhas.lumoProcessando = vezes;
        else
            return erro(QStringLiteral("lumobusy N K|always|off"));
        return ok();
    }
    // "refuse N CODE on|off": that command only.
    if (nome == QLatin1String("refuse") && a.size() > 3) {
        bool numero = false;
        const uint codigo = valor.toUInt(&numero);
        const auto ligar = ligado(a[3]);
        if (!numero || codigo > 255 || !ligar)
            return erro(QStringLiteral("refuse N CODE on|off"));
        // Keeps a set of refused codes apart from the general recusar flag, so "refuse 3 107 off"
        // does not undo "refuse 3 on". Adding a code twice or removing one that is not there
        // changes nothing.
        if (*ligar)
            t.falhas.recusarComandos.insert(quint8(codigo));
        else
            t.falhas.recusarComandos.erase(quint8(codigo));
        return ok();
    }
    const auto v = ligado(valor);
    if (!v)
        return erro(QStringLiteral("unknown command; try help"));
    if (nome == QLatin1String("silent")) {
        t.falhas.silencio = *v;
        // Both "silent N on" and "silent N off" cancel a countdown left by "silent N after K";
        // otherwise it would still be stored after a plain "off".
        t.falhas.silencioApos = -1;
    } else if (nome == QLatin1String("refuse")) {
        t.falhas.recusar = *v;
    } else if (nome == QLatin1String("noanswer")) {
        t.falhas.semResposta = *v;
    } else if (nome == QLatin1String("short")) {
        t.falhas.respostaCurta = *v;
    } else if (nome == QLatin1String("corrupt")) {
        t.falhas.respostaCorrompida = *v;
    } else {
        return erro(QStringLiteral("unknown command; try help"));
    }
    return ok();
}

// Builds one line of key=value pairs. The casts to int print flags as digits: "relays=10" is the
// first relay on and the second off. In "inputs=1-k" reader 1 and the keypad are active and reader
// 2 is not. The clock shown is the terminal's own, skew included.
QString SimControle::estado(const SimTerminal &t) const
{
    QStringList s;
    s << QStringLiteral("profile=%1").arg(t.perfil.nome)
      << QStringLiteral("clock=%1").arg(t.relogio(m_motor.agora()).toString(Qt::ISODate))
      << QStringLiteral("relays=%1%2").arg(int(t.reles[0])).arg(int(t.reles[1]))
      << QStringLiteral("green=%1").arg(int(t.ledVerde))
      << QStringLiteral("red=%1").arg(int(t.ledVermelho))
      << QStringLiteral("beeps=%1/%2").arg(t.bipsCurtos).arg(t.bipsLongos)
      << QStringLiteral("continuous=%1").arg(int(t.bipContinuo))
      << QStringLiteral("sensors=%1,%2,%3").arg(t.sensores[0]).arg(t.sensores[1]).arg(t.sensores[2])
      << QStringLiteral("events=%1").arg(t.eventosOnline.size())
      << QStringLiteral("offline=%1").arg(t.registrosOffline.size())
      << QStringLiteral("bio_users=%1").arg(t.usuariosBio.size())
      << QStringLiteral("lumo_users=%1").arg(t.usuariosLumo.size())
      << QStringLiteral("counters=%1,%2,%3")
             .arg(t.contadores[0])
             .arg(t.contadores[1])
             .arg(t.contadores[2])
      << QStringLiteral("display=%1|%2").arg(t.displayLinha1.trimmed(), t.displayLinha2.trimmed())
      << QStringLiteral("frames=%1").arg(t.logTotal)
      << QStringLiteral("doors=%1%2").arg(int(t.portas[0].aberta)).arg(int(t.portas[1].aberta))
      << QStringLiteral("inputs=%1%2%3")
             .arg(t.leitor1Ativo ? QStringLiteral("1") : QStringLiteral("-"),
                 t.leitor2Ativo ? QStringLiteral("2") : QStringLiteral("-"),
                 t.tecladoAtivo ? QStringLiteral("k") : QStringLiteral("-"));
    return s.join(QLatin1Char(' '));
}

QString SimControle::registro(const SimTerminal &t, const QStringList &a) const
{
    // Replies the separate total logTotal, the same figure "state" shows as frames, and not the
    // number of entries held in t.log.
    if (a.value(2) == QLatin1String("count"))
        return ok(QString::number(t.logTotal));
    // Has to come before the loop: with an empty log, size() - 1 is unsigned and would wrap to a
    // huge index.
    if (t.log.empty())
        return ok();
    const bool ultimo = a.value(2) == QLatin1String("last");
    QStringList linhas;
    // With five entries "last" starts at index 4 and lists one; otherwise the loop starts at 0 and
    // lists them all, oldest position first.
    for (std::size_t i = ultimo ? t.log.size() - 1 : 0; i < t.log.size(); ++i) {
        const QuadroRecebido &q = t.log[i];
        // Type, command, packet number, payload length and time, joined by colons. The time
        // contains colons of its own and therefore stands last.
        linhas << QStringLiteral("%1:%2:%3:%4:%5")
                      .arg(QString::fromLatin1(zarvo::frameTypeName(zarvo::FrameType(q.tipo))))
                      .arg(q.comando)
                      .arg(q.pacote)
                      .arg(q.dados.size())
                      .arg(q.quando.toString(Qt::ISODateWithMs));
    }
    return ok(linhas.join(QLatin1Char(' ')));
}

// "bio N user USER": that user's templates as received (hexadecimal, "-"
// for none); "bio N capacity K": the users the board holds.
QString SimControle::biometria(SimTerminal &t, const QStringList &a)
{
    const QString oQue = a.value(2);
    if (oQue == QLatin1String("user") && a.size() == 4) {
        const auto it = t.usuarioBio(a[3].toLatin1());
        if (it == t.usuariosBio.end())
            return erro(QStringLiteral("no such user"));
        // The "-" keeps two fields in the reply even when one template is empty, so the reader can
        // tell which of them is missing.
        const auto hex = [](const QByteArray &b) {
            return b.isEmpty() ? QStringLiteral("-") : QString::fromLatin1(b.toHex());
        };
        return ok(hex(it->second.templateA) + QLatin1Char(' ') + hex(it->second.templateB));
    }
    bool numero = false;
    const int capacidade = a.value(3).toInt(&numero);
    // A capacity of 0 is accepted. Lowering it changes only the limit; users already stored in
    // usuariosBio stay there.
    if (oQue == QLatin1String("capacity") && a.size() == 4 && numero && capacidade >= 0) {
        t.capacidadeBio = capacidade;
        return ok();
    }
    return erro(QStringLiteral("bio N [user USER|capacity K]"));
}

// "walk N DOOR open MS close MS | never | stay", "wire N DOOR RELAY SENSOR",
// "force N DOOR [close MS]", "turnstile N next|auto 66|67|none [MS] | off",
// "urn N fall [MS] | nofall | full [MS] | fell", "button N [INPUT]",
// "tamper N STATUS", "clockskew N SECONDS [keep]",
// "biobusy N K working|nodata | off", "bioanswer N nodata K|status S|normal".
std::optional<QString> SimControle::modelo(
    SimTerminal &t, const QString &nome, const QStringList &a)
{
    // A name handled here always ends in a reply, OK or error. Arguments are checked in full
    // before a model is written, so a refused command leaves the terminal as it was.
    const quint16 n = t.numero;
    if (nome == QLatin1String("walk") || nome == QLatin1String("wire")
        || nome == QLatin1String("force")) {
        const auto d = numeroEntre(a.value(2), 1, 2);
        if (!d)
            return erro(nome + QStringLiteral(" N DOOR(1|2) ..."));
        // Doors are numbered from 1 on the command line and from 0 in the array. The reference
        // makes the assignments below act on the terminal itself.
        ModeloPorta &porta = t.portas[std::size_t(*d - 1)];
        if (nome == QLatin1String("wire")) {
            const auto rele = numeroEntre(a.value(3), 0, 2), sensor = numeroEntre(a.value(4), 0, 3);
            if (a.size() != 5 || !rele || !sensor)
                return erro(QStringLiteral("wire N DOOR RELAY(0-2) SENSOR(0-3)"));
            porta.rele = *rele;
            porta.sensor = *sensor;
            return ok();
        }
        if (nome == QLatin1String("force")) {
            const auto fecha = a.size() == 5 && a[3] == QLatin1String("close")
                ? numeroEntre(a[4], 0, kMsMax)
                : std::nullopt;
            // "force 3 1" has three words and needs no closing time, and "force 3 1 close 500" has
            // a valid one. "force 3 1 close" has four words and no time, so it is refused before
            // the door opens.
            if (a.size() != 3 && !fecha)
                return erro(QStringLiteral("force N DOOR [close MS]"));
            sim::abrirPorta(m_motor, t, *d);
            // The step runs after this call has returned, so it copies the door number and works
            // on the terminal handed to it instead of on t. It reaches m_motor through this, which
            // has to be alive still when the step is due.
            if (fecha)
                m_motor.agendar(
                    *fecha, n, [this, d = *d](SimTerminal &x) { sim::fecharPorta(m_motor, x, d); });
            return ok();
        }
        // The options are gathered in a copy, so an error in a later word does not leave the door
        // half changed. Times not named on the line keep their present values.
        ModeloPorta novo = porta;
        novo.passagem = ModeloPorta::Passagem::AbreEFecha;
        bool valido = a.size() > 3;
        // "walk 3 1 open 200 stay" reads "open" at index 3, takes 200 from index 4 and continues
        // at 5 with "stay": the door opens after 200 ms and stays open, with fechaMs untouched.
        // Between "never" and "stay" the last one counts.
        for (int i = 3; i < a.size() && valido; ++i) {
            if (a[i] == QLatin1String("never")) {
                novo.passagem = ModeloPorta::Passagem::Nunca;
            } else if (a[i] == QLatin1String("stay")) {
                novo.passagem = ModeloPorta::Passagem::FicaAberta;
            } else if ((a[i] == QLatin1String("open") || a[i] == QLatin1String("close"))
                && i + 1 < a.size()) {
                const auto ms = numeroEntre(a[i + 1], 0, kMsMax);
                // On a bad number the 0 written next goes into the copy only, which is dropped
                // once valido is false.
                valido = ms.has_value();
                (a[i] == QLatin1String("open") ? novo.abreMs : novo.fechaMs) = ms.value_or(0);
                ++i;
            } else {
                valido = false;
            }
        }
        if (!valido)
            return erro(QStringLiteral("walk N DOOR open MS close MS | never | [open MS] stay"));
        porta = novo;
        return ok();
    }
    if (nome == QLatin1String("turnstile")) {
        ModeloCatraca &c = t.catraca;
        if (a.value(2) == QLatin1String("off") && a.size() == 3) {
            // Changes the mode alone; direction and delay stay stored, and a later "next" or
            // "auto" without MS uses that delay again.
            c.modo = ModeloCatraca::Modo::Manual;
            return ok();
        }
        // A missing direction is not the same as "none": gira is then true, the empty word gives
        // no direction and the command is refused. "turnstile 2 next none 300" is valid and stores
        // gira as false, with kSentidoB as a filler.
        const bool gira = a.value(3) != QLatin1String("none");
        const auto dir = gira ? sentido(a.value(3)) : std::optional<quint8>(SimMotor::kSentidoB);
        const auto ms = a.size() > 4 ? numeroEntre(a[4], 0, kMsMax) : std::optional<int>(c.aposMs);
        const bool modoOk
            = a.value(2) == QLatin1String("next") || a.value(2) == QLatin1String("auto");
        if (!modoOk || !dir || !ms || a.size() > 5)
            return erro(QStringLiteral("turnstile N next|auto 66|67|none [MS] | turnstile N off"));
        c.modo = a[2] == QLatin1String("next") ? ModeloCatraca::Modo::Proxima
                                               : ModeloCatraca::Modo::Automatico;
        c.gira = gira;
        c.sentido = *dir;
        c.aposMs = *ms;
        return ok();
    }
    if (nome == QLatin1String("urn")) {
        ModeloUrna &u = t.urna;
        const QString oQue = a.value(2);
        // Without MS the delay already stored is used again. "nofall" changes only the result, so
        // the delay also survives until a later plain "fall".
        const auto ms = a.size() > 3 ? numeroEntre(a[3], 0, kMsMax) : std::optional<int>(u.aposMs);
        if (oQue == QLatin1String("fell") && a.size() == 3) {
            // Now, whatever the model: the card read last at reader 2.
            m_motor.evento(n, kUrnaCaiu, kSentidoNenhum, t.ultimoCartaoLeitor2);
            return ok();
        }
        if (oQue == QLatin1String("nofall") && a.size() == 3)
            u.resultado = ModeloUrna::Resultado::Nada;
        else if ((oQue == QLatin1String("fall") || oQue == QLatin1String("full")) && ms
            && a.size() <= 4)
            u = { oQue == QLatin1String("fall") ? ModeloUrna::Resultado::Cai
                                                : ModeloUrna::Resultado::Cheia,
                *ms };
        else
            return erro(QStringLiteral("urn N fall [MS] | nofall | full [MS] | fell"));
        return ok();
    }
    if (nome == QLatin1String("button")) {
        // The collector's external button: a press on its input (default 1),
        // which springs back without a second report.
        const auto entrada = a.size() > 2 ? numeroEntre(a[2], 1, 3) : std::optional<int>(1);
        if (!entrada || a.size() > 3)
            return erro(QStringLiteral("button N [INPUT]"));
        // Inputs 1 to 3 report as event types 8 to 10. The event is raised directly, with value 1
        // and no card, and t.sensores is not written here.
        m_motor.evento(n, quint8(7 + *entrada), 1, QString());
        return ok();
    }
    if (nome == QLatin1String("tamper")) {
        // Bit 0 the main unit closed, bit 1 the auxiliary unit closed; the
        // status is also the third level of the sensor answer (208).
        const auto status = numeroEntre(a.value(2), 0, 3);
        if (!status || a.size() != 3)
            return erro(QStringLiteral("tamper N STATUS(0-3)"));
        // Same call as "input N 3 LEVEL", with the level limited to the two bits: 3 means both
        // units closed, 1 the main unit closed and the auxiliary one open.
        m_motor.entrada(n, 3, quint8(*status));
        return ok();
    }
    if (nome == QLatin1String("clockskew")) {
        const auto segundos = numeroEntre(a.value(2), -kMsMax / 1000, kMsMax / 1000);
        const bool manter = a.value(3) == QLatin1String("keep");
        if (!segundos || a.size() > 4 || (a.size() == 4 && !manter))
            return erro(QStringLiteral("clockskew N SECONDS [keep]"));
        // The skew adds up: "clockskew 3 30" sent twice puts the clock 60 seconds ahead. The value
        // for "keep" is replaced instead of added, and a command without "keep" sets it back to 0.
        t.desvioRelogioMs += qint64(*segundos) * 1000;
        t.atrasoRelogioMs = manter ? qint64(*segundos) * 1000 : 0;
        return ok(t.relogio(m_motor.agora()).toString(Qt::ISODate));
    }
    if (nome == QLatin1String("biobusy")) {
        const auto vezes = numeroEntre(a.value(2), 0, 1000000);
        const QString forma = a.value(3);
        if (a.value(2) == QLatin1String("off") && a.size() == 3) {
            // Clears the configured count together with the remainder, so that nothing of an
            // earlier setting is left. "bioanswer N nodata" uses the same bioOcupado field, so the
            // later of the two commands decides.
            t.falhas.bioOcupado = t.falhas.bioOcupadoRestante = 0;
        } else if (vezes && a.size() == 4
            && (forma == QLatin1String("working") || forma == QLatin1String("nodata"))) {
            t.falhas.bioOcupado = *vezes;
            t.falhas.bioOcupadoSemDados = forma == QLatin1String("working");
        } else {
            return erro(QStringLiteral("biobusy N K working|nodata | biobusy N off"));
        }
        return ok();
    }
    if (nome == QLatin1String("bioanswer")) {
        // The board's answers: K "no data yet" (status 0) after each request
        // before the real one, every answer with status S, or as they are.
        const QString forma = a.value(2);
        // The upper limit depends on the word before the number, because a status has to fit one
        // byte while a count may go up to 1000000.
        const auto valor
            = numeroEntre(a.value(3), 0, forma == QLatin1String("status") ? 255 : 1000000);
        if (forma == QLatin1String("normal") && a.size() == 3) {
            // "normal" also ends a "biobusy", as both share these counters, and removes the forced
            // status.
            t.falhas.bioOcupado = t.falhas.bioOcupadoRestante = 0;
            t.falhas.statusBio.reset();
        } else if (forma == QLatin1String("nodata") && valor && a.size() == 4) {
            t.falhas.bioOcupado = *valor;
            t.falhas.bioOcupadoSemDados = false;
        } else if (forma == QLatin1String("status") && valor && a.size() == 4) {
            t.falhas.statusBio = quint8(*valor);
        } else {
            return erro(
                QStringLiteral("bioanswer N nodata K | bioanswer N status S | bioanswer N normal"));
        }
        return ok();
    }
    return std::nullopt;
}

// "ackloss N K|off", "ticketloss N K|off", "ack N delay MS [K] | duplicate [K] | normal",
// "nack N CODE K", "noise N RATE|off", "drop N [MS] | rate RATE [MS] | off",
// "traffic N [reset]".
std::optional<QString> SimControle::falhaDaLinha(
    SimTerminal &t, const QString &nome, const QStringList &a)
{
    // Stores the link faults in the terminal's Falhas, apart from a plain "drop", which acts at
    // once, and "traffic", which reads or clears the counters. Names that are not handled here
    // give no value and go on to falha.
    Falhas &f = t.falhas;
    const QString valor = a.value(2);
    if (nome == QLatin1String("ackloss")) {
        const auto k = valor == QLatin1String("off") ? std::optional<int>(0)
                                                     : numeroEntre(valor, 0, 1000000);
        if (!k || a.size() != 3)
            return erro(QStringLiteral("ackloss N K|off"));
        f.acksPerdidos = *k;
        return ok();
    }
    if (nome == QLatin1String("ticketloss")) {
        const auto k = valor == QLatin1String("off") ? std::optional<int>(0)
                                                     : numeroEntre(valor, 0, 1000000);
        if (!k || a.size() != 3)
            return erro(QStringLiteral("ticketloss N K|off"));
        f.respostasTicketPerdidas = *k;
        return ok();
    }
    if (nome == QLatin1String("ack")) {
        if (valor == QLatin1String("normal") && a.size() == 3) {
            f.atrasoAckMs = 0;
            f.duplicarAck = false;
            f.acksAlterados = -1;
            return ok();
        }
        const bool atraso = valor == QLatin1String("delay");
        // The position of K depends on the form, since "delay" has its time first: "ack 3 delay
        // 200 5" has K at index 4 and "ack 3 duplicate 5" at index 3. Without K the count is -1,
        // the value "normal" sets as well.
        const int iVezes = atraso ? 4 : 3;
        const auto ms = atraso ? numeroEntre(a.value(3), 0, kMsMax) : std::optional<int>(0);
        const auto vezes
            = a.size() > iVezes ? numeroEntre(a[iVezes], 1, 1000000) : std::optional<int>(-1);
        if ((!atraso && valor != QLatin1String("duplicate")) || !ms || !vezes
            || a.size() > iVezes + 1)
            return erro(QStringLiteral("ack N delay MS [K] | ack N duplicate [K] | ack N normal"));
        // Delay and duplication can be active together, as setting one leaves the other alone.
        // They share a single count, though, so the K of the later command replaces the earlier
        // one.
        if (atraso)
            f.atrasoAckMs = *ms;
        else
            f.duplicarAck = true;
        f.acksAlterados = *vezes;
        return ok();
    }
    if (nome == QLatin1String("nack")) {
        const auto codigo = numeroEntre(valor, 0, 255), vezes = numeroEntre(a.value(3), 0, 1000000);
        if (!codigo || !vezes || a.size() != 4)
            return erro(QStringLiteral("nack N CODE K"));
        // Each command code has its own count, and a new "nack" for the code replaces it instead
        // of adding to it. K = 0 sets the count back to zero.
        f.recusasPorComando[quint8(*codigo)] = *vezes;
        return ok();
    }
    if (nome == QLatin1String("noise")) {
        const auto r = valor == QLatin1String("off") ? std::optional<double>(0) : taxa(valor);
        if (!r || a.size() != 3)
            return erro(QStringLiteral("noise N RATE(0-1)|off"));
        f.ruido = *r;
        return ok();
    }
    if (nome == QLatin1String("drop")) {
        if (valor == QLatin1String("off") && a.size() == 3) {
            // Stops the random drops only. A fault waiting for the door and the stored duration
            // quedaMs are not touched.
            f.quedaPorQuadro = 0;
            return ok();
        }
        if (valor == QLatin1String("at")) {
            const auto n = naPorta(a, false);
            if (!n)
                return erro(QStringLiteral("drop N at open|close [sent] [MS]"));
            f.naPorta = n;
            return ok();
        }
        if (valor == QLatin1String("rate")) {
            const auto r = taxa(a.value(3));
            const auto ms
                = a.size() > 4 ? numeroEntre(a[4], 1, kMsMax) : std::optional<int>(f.quedaMs);
            if (!r || !ms || a.size() > 5)
                return erro(QStringLiteral("drop N rate RATE(0-1) [MS]"));
            // The duration is stored along with the rate, so it also becomes the default for later
            // "drop" commands given without MS.
            f.quedaPorQuadro = *r;
            f.quedaMs = *ms;
            return ok();
        }
        // What remains is an immediate drop. Its MS applies to this one only and is not written to
        // quedaMs. The keywords have to be tested before this, as here the third word must be a
        // number.
        const auto ms
            = a.size() > 2 ? numeroEntre(valor, 1, kMsMax) : std::optional<int>(f.quedaMs);
        if (!ms || a.size() > 3)
            return erro(QStringLiteral("drop N [MS] | drop N rate RATE [MS] | drop N off"));
        m_motor.cair(t.numero, *ms);
        return ok();
    }
    if (nome == QLatin1String("traffic") && a.size() == 2)
        return ok(textoTrafego(t.trafego));
    if (nome == QLatin1String("traffic") && a.size() == 3 && valor == QLatin1String("reset")) {
        t.trafego = Trafego();
        return ok();
    }
    return std::nullopt;
}

// Used for a single terminal and for the sum over the site, so both replies have the same keys in
// the same order.
QString SimControle::textoTrafego(const Trafego &g)
{
    return QStringLiteral("rx_frames=%1 rx_bytes=%2 tx_frames=%3 tx_bytes=%4")
        .arg(g.quadrosRecebidos)
        .arg(g.bytesRecebidos)
        .arg(g.quadrosEnviados)
        .arg(g.bytesEnviados);
}

// "traffic": the run's frames and bytes over every terminal, since the start
// or the last "traffic reset", which sets every terminal's counters to zero.
QString SimControle::trafego(const QStringList &a)
{
    // executar lets two words in only when the second is "reset", so the length alone is enough
    // here. Longer lines such as "traffic reset now" reach the error below.
    if (a.size() == 2) {
        for (auto &[numero, t] : m_motor.terminais())
            t.trafego = Trafego();
        return ok();
    }
    if (a.size() != 1)
        return erro(QStringLiteral("traffic | traffic reset | traffic N [reset]"));
    Trafego soma;
    for (const auto &[numero, t] : m_motor.terminais()) {
        soma.quadrosRecebidos += t.trafego.quadrosRecebidos;
        soma.bytesRecebidos += t.trafego.bytesRecebidos;
        soma.quadrosEnviados += t.trafego.quadrosEnviados;
        soma.bytesEnviados += t.trafego.bytesEnviados;
    }
    return ok(textoTrafego(soma));
}

// "load FIRST-LAST RATE [for MS] [cards FROM-TO]": cards at random terminals
// of the range, RATE a second on the simulator's clock, at reader 1; "load
// FIRST-LAST COUNT now [cards FROM-TO]": COUNT of them at once, without
// touching a running load (a driver that knows the monitor's pass gives it at
// the start of each, for a load per pass); "load off" stops the running load.
QString SimControle::carga(const QStringList &a)
{
    if (a.value(1) == QLatin1String("off") && a.size() == 2) {
        // Nothing is removed from the agenda. The step already booked finds its counter gone when
        // it falls due, and returns without presenting a card or booking another step.
        m_carga.reset();
        return ok();
    }
    // "7" gives the range 7 to 7 and "1-20" gives 1 to 20. "20-1", "1-2-3" and an empty word give
    // no value.
    const auto faixa = [](const QString &s) -> std::optional<std::pair<int, int>> {
        const QStringList p = s.split(QLatin1Char('-'));
        const auto de = numeroEntre(p.value(0), 0, 999999999);
        const auto ate = p.size() == 2 ? numeroEntre(p[1], 0, 999999999) : de;
        if (p.size() > 2 || !de || !ate || *ate < *de)
            return std::nullopt;
        return std::make_pair(*de, *ate);
    };
    const auto terminais = faixa(a.value(1));
    const bool agora = a.value(3) == QLatin1String("now");
    bool taxaOk = false;
    const double porSegundo = a.value(2).toDouble(&taxaOk);
    // The third word is read both as a rate and as a whole count, and the form of the command
    // decides which one has to be valid. "load 1-20 2.5" has no valid count, which matters only
    // with "now".
    const auto quantos = numeroEntre(a.value(2), 1, 100000);
    std::optional<int> duracao;
    std::pair<int, int> cartoes { 1, 999999 };
    // The rate has to be above 0 because the interval is computed by dividing by it.
    bool valido = terminais
        && (agora ? quantos.has_value() : taxaOk && porSegundo > 0 && porSegundo <= 10000);
    // Options come as pairs of keyword and value, after "now" if it is there. A keyword without
    // its value refuses the line, and so does "for" together with "now", which has no duration.
    for (int i = agora ? 4 : 3; valido && i < a.size(); i += 2) {
        if (i + 1 >= a.size()) {
            valido = false;
        } else if (a[i] == QLatin1String("for") && !agora) {
            duracao = numeroEntre(a[i + 1], 1, kMsMax);
            valido = duracao.has_value();
        } else if (a[i] == QLatin1String("cards")) {
            const auto c = faixa(a[i + 1]);
            valido = c.has_value();
            cartoes = c.value_or(cartoes);
        } else {
            valido = false;
        }
    }
    std::vector<quint16> numeros;
    if (valido)
        for (const auto &[numero, terminal] : m_motor.terminais())
            if (numero >= terminais->first && numero <= terminais->second)
                numeros.push_back(numero);
    if (!valido || numeros.empty())
        return erro(
            QStringLiteral("load FIRST-LAST RATE [for MS] [cards FROM-TO] | load FIRST-LAST "
                           "COUNT now [cards FROM-TO] | load off"));
    // One draw of the seeded generator for the terminal, one for the card.
    const auto apresentar = [this, numeros, cartoes] {
        // The list cannot be empty here, thanks to the check above; otherwise the upper bound of
        // the draw would be -1. The terminal is drawn before the card, and swapping the two draws
        // would change what a given seed produces.
        const quint16 alvo = numeros[std::size_t(m_motor.sorteio(0, int(numeros.size()) - 1))];
        m_motor.apresentarCartao(
            alvo, 1, QString::number(m_motor.sorteio(cartoes.first, cartoes.second)));
    };
    // Returns before m_carga is reset, which is what leaves a running load going. The draws still
    // come from the same generator as that load's.
    if (agora) {
        for (int i = 0; i < *quantos; ++i)
            apresentar();
        return ok();
    }
    m_carga.reset();
    // Each presentation books the next on the first terminal of the range.
    auto vez = std::make_shared<int>(0);
    // m_carga holds the counter for as long as the load runs, and the step only has a weak
    // reference to it. Replacing or resetting m_carga is therefore what ends a load.
    m_carga = vez;
    const double intervaloMs = 1000.0 / porSegundo;
    // -1 means without an end, so that the time check in the step is skipped.
    const qint64 fim = duracao ? qint64(*duracao) : -1;
    auto passo = std::make_shared<std::function<void(SimTerminal &)>>();
    *passo = [this, vez = std::weak_ptr<int>(vez), apresentar, numeros, intervaloMs, fim,
                 passo = std::weak_ptr<std::function<void(SimTerminal &)>>(passo)](SimTerminal &) {
        // The step refers to itself weakly as well, because a function owning a pointer to itself
        // would never be freed. The locked pointers keep counter and function alive until this run
        // is over.
        const auto viva = vez.lock();
        const auto proximo = passo.lock();
        if (!viva || !proximo)
            return;
        // Times are computed from the start of the load, so truncation does not add up. At 400 a
        // second the interval is 2.5 ms: the presentations fall at 2, 5, 7 and 10 ms, with delays
        // of 2, 3, 2 and 3.
        const qint64 feito = qint64(++*viva * intervaloMs);
        // The end is included: with "for 10" in that example the presentation at 10 ms still takes
        // place. The next step, at 12 ms, returns without booking another.
        if (fim >= 0 && feito > fim)
            return;
        apresentar();
        // The counter has already been raised, so *viva + 1 is the next presentation. Above 1000 a
        // second some of these delays are 0.
        m_motor.agendar(qint64((*viva + 1) * intervaloMs) - feito, numeros.front(), *proximo);
    };
    // Keeps the function alive after this call returns; without it the weak reference inside the
    // step could not be locked and the load would end at its first step.
    m_passoCarga = passo;
    // The first card comes after one full interval, not at once.
    m_motor.agendar(qint64(intervaloMs), numeros.front(), *passo);
    return ok();
}
