/*
 * Plays the physical consequences of a command. aposComando picks the model by command code, and
 * doors, urn and turnstile then act through tasks scheduled on the engine. A task is handed the
 * terminal when it runs, but carries copies of what held at the release, such as the cards and the
 * session. Counters in the terminal, one per relay and one per door, tell a task that a newer
 * release or opening has overtaken it.
 */
#include "SimModelos.h"

#include "SimMotor.h"

namespace sim {

namespace {

constexpr int kTempoRelePadraoMs = 3000;
constexpr quint8 kUrnaCaiu = 7;
constexpr quint8 kUrnaCheia = 20;
constexpr quint8 kSemSentido = 255;

void releLigado(SimMotor &motor, SimTerminal &t, int rele)
{
    QDateTime &ate = t.releAte[std::size_t(rele - 1)];
    // Has to be worked out before ate is overwritten below. The relay number is also its command
    // code, so it can be compared with comandoAnterior.
    const bool repetido = t.comandoAnterior == rele && ate.isValid() && motor.instante() < ate;
    const int geracao = ++t.geracaoRele[std::size_t(rele - 1)];
    ate = motor.instante().addMSecs(tempoReleMs(t, rele));
    // Only the newest release may switch the relay off. With 3000 ms and releases at 0 and 2000,
    // the task at 3000 finds generation 2 instead of its own 1 and leaves the relay on; the one at
    // 5000 switches it off.
    motor.agendar(tempoReleMs(t, rele), t.numero, [rele, geracao](SimTerminal &x) {
        if (x.geracaoRele[std::size_t(rele - 1)] == geracao)
            x.reles[std::size_t(rele - 1)] = false;
    });
    // The same release sent again (its acknowledgement was lost on the
    // line): the relay runs its time anew, but nobody new is at the door.
    if (repetido)
        return;
    for (int p = 1; p <= 2; ++p) {
        const ModeloPorta &porta = t.portas[std::size_t(p - 1)];
        if (porta.rele != rele || porta.passagem == ModeloPorta::Passagem::Nunca)
            continue;
        motor.agendar(porta.abreMs, t.numero,
            [&motor, p, cartao = cartoesDaLiberacao(t), sessao = t.sessao](SimTerminal &x) {
                const ModeloPorta &d = x.portas[std::size_t(p - 1)];
                // Standing open, the door is held by whoever opened it: this
                // release neither opens it nor closes it.
                if (!abrirPorta(motor, x, p)) {
                    motor.liberouAberta(x, cartao);
                    return;
                }
                motor.passou(x, cartao, sessao);
                if (d.passagem != ModeloPorta::Passagem::AbreEFecha)
                    return;
                // If the door was closed and opened again in the meantime, aberturas has moved on
                // and this task leaves the new opening alone.
                motor.agendar(
                    d.fechaMs, x.numero, [&motor, p, abertura = d.aberturas](SimTerminal &y) {
                        if (y.portas[std::size_t(p - 1)].aberturas == abertura)
                            fecharPorta(motor, y, p);
                    });
            });
    }
    if (rele == 2 && t.urna.resultado != ModeloUrna::Resultado::Nada) {
        const bool cai = t.urna.resultado == ModeloUrna::Resultado::Cai;
        // Taken at the release, as another card may be read before the event; only the drop event
        // carries it, the full one goes without a card.
        const QString cartao = t.ultimoCartaoLeitor2;
        motor.agendar(t.urna.aposMs, t.numero, [&motor, cai, cartao](SimTerminal &x) {
            motor.evento(
                x.numero, cai ? kUrnaCaiu : kUrnaCheia, kSemSentido, cai ? cartao : QString());
        });
    }
}

void catracaLiberada(SimMotor &motor, SimTerminal &t)
{
    ModeloCatraca &c = t.catraca;
    if (c.modo == ModeloCatraca::Modo::Manual)
        return;
    const bool gira = c.gira;
    const quint8 sentido = c.sentido;
    motor.agendar(c.aposMs, t.numero,
        [&motor, gira, sentido, cartao = cartoesDaLiberacao(t), sessao = t.sessao](SimTerminal &x) {
            // A turn that girar does not carry out, or a release with gira off, counts as no
            // passage.
            if (motor.girar(x.numero, gira, sentido) && gira)
                motor.passou(x, cartao, sessao);
        });
    // Proxima serves a single release; the task above holds its own copies of gira and sentido, so
    // the change of mode does not touch it.
    if (c.modo == ModeloCatraca::Modo::Proxima)
        c.modo = ModeloCatraca::Modo::Manual;
}

} // namespace

int tempoReleMs(const SimTerminal &t, int rele)
{
    const auto it = t.blocos.find(100);
    // Relay 1 has its seconds in byte 4 and relay 2 in byte 5, hence the six bytes. A value of 5
    // gives 5000 ms; zero, or a missing or short block, gives the default.
    if (it == t.blocos.end() || it->second.size() < 6)
        return kTempoRelePadraoMs;
    const auto segundos = quint8(it->second[3 + rele]);
    return segundos == 0 ? kTempoRelePadraoMs : segundos * 1000;
}

void aposComando(SimMotor &motor, SimTerminal &t, quint8 codigo)
{
    switch (codigo) {
    case 1:
    case 2:
        releLigado(motor, t, codigo);
        break;
    case 12:
    case 13:
    case 16:
    case 25:
        catracaLiberada(motor, t);
        break;
    case 120:
    case 121:
    case 131:
    case 140:
        t.falhas.bioOcupadoRestante = t.falhas.bioOcupado;
        break;
    default:
        break;
    }
}

// True only when this call opened the door, which is how releLigado tells a passage from a release
// at a door already open. aberturas rises only with a real opening, and a door whose sensor is 0
// changes state without a report.
bool abrirPorta(SimMotor &motor, SimTerminal &t, int porta)
{
    ModeloPorta &d = t.portas[std::size_t(porta - 1)];
    if (d.aberta)
        return false;
    d.aberta = true;
    ++d.aberturas;
    if (d.sensor != 0)
        motor.porta(t.numero, d.sensor, true);
    return true;
}

void fecharPorta(SimMotor &motor, SimTerminal &t, int porta)
{
    ModeloPorta &d = t.portas[std::size_t(porta - 1)];
    if (!d.aberta)
        return;
    d.aberta = false;
    if (d.sensor != 0)
        motor.porta(t.numero, d.sensor, false);
}

} // namespace sim
