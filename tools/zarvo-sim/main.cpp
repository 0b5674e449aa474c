// zarvo-sim: simulated door terminals for the monitor, on a pseudo-terminal
// (serial, optionally behind a modem) and over TCP, driven by a scenario file
// and a control channel.

#include "SimBiometria.h"
#include "SimCenario.h"
#include "SimServidor.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFile>
#include <QTimer>

#include <cstdio>
#include <memory>

namespace {

bool montar(const SimCenario &c, SimMotor &motor, SimServidor &servidor, QString &erro)
{
    if (!c.relogio.isEmpty()) {
        const QDateTime m = QDateTime::fromString(c.relogio, Qt::ISODate);
        if (!m.isValid()) {
            erro = QStringLiteral("clock must be an ISO date and time");
            return false;
        }
        motor.relogio().parar(m);
    }
    motor.semear(c.semente);
    if (!c.registroPassagens.isEmpty()) {
        // Written line by line, so that a run that reads it while the
        // simulator still runs (or after it was killed) sees every passage.
        auto arquivo = std::make_shared<QFile>(c.registroPassagens);
        if (!arquivo->open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Text)) {
            erro = c.registroPassagens + QStringLiteral(": ") + arquivo->errorString();
            return false;
        }
        // Each line ends with the moment on the simulator's own clock: the
        // terminal's may be minutes off the one its monitor's lines take.
        motor.aoPassar = [arquivo](const SimTerminal &t, const SimTerminal::PassagemVista &p) {
            arquivo->write(QStringLiteral("%1 %2 %3 %4 %5\n")
                               .arg(p.quando.toString(Qt::ISODateWithMs))
                               .arg(t.numero)
                               .arg(p.cartao.isEmpty() ? QStringLiteral("-") : p.cartao,
                                   p.mesmaSessao ? QStringLiteral("same") : QStringLiteral("other"),
                                   p.real.toString(Qt::ISODateWithMs))
                               .toUtf8());
            arquivo->flush();
        };
        motor.aoLiberarAberta = [arquivo](const SimTerminal &t, const QDateTime &quando,
                                    const QDateTime &real, const QString &cartao) {
            arquivo->write(QStringLiteral("%1 %2 %3 open %4\n")
                               .arg(quando.toString(Qt::ISODateWithMs))
                               .arg(t.numero)
                               .arg(cartao.isEmpty() ? QStringLiteral("-") : cartao,
                                   real.toString(Qt::ISODateWithMs))
                               .toUtf8());
            arquivo->flush();
        };
    }
    if (!c.registroVisor.isEmpty()) {
        // What each terminal was handed and shown, line by line as the
        // passages: "REAL TERMINAL card DIGITS" when the monitor took a card
        // event, "REAL TERMINAL display LINE1|LINE2" when a message went on
        // its display (its lines as received, blanks kept).
        auto arquivo = std::make_shared<QFile>(c.registroVisor);
        if (!arquivo->open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Text)) {
            erro = c.registroVisor + QStringLiteral(": ") + arquivo->errorString();
            return false;
        }
        motor.aoVisor = [arquivo](const SimTerminal &t, const QDateTime &real,
                            const SimTerminal::NotaVisor &n) {
            const bool cartao = n.tipo == SimTerminal::NotaVisor::Tipo::Cartao;
            arquivo->write(QStringLiteral("%1 %2 %3 %4\n")
                               .arg(real.toString(Qt::ISODateWithMs))
                               .arg(t.numero)
                               .arg(cartao ? QStringLiteral("card") : QStringLiteral("display"),
                                   cartao && n.texto.isEmpty() ? QStringLiteral("-") : n.texto)
                               .toUtf8());
            arquivo->flush();
        };
    }
    bool temSerial = false;
    for (const SimCenario::Terminal &t : c.terminais) {
        sim::preCarregarUsuarios(motor.adicionar(t.numero, t.firmware), t.usuariosBio);
        temSerial = temSerial || t.link == QLatin1String("serial");
    }
    if (temSerial && !servidor.abrirSerial(c.serial, c.modem, c.discagem, erro))
        return false;
    servidor.definirVelocidade(c.baud);
    for (const SimCenario::Terminal &t : c.terminais) {
        if (t.link == QLatin1String("tcp")) {
            if (c.tcpPorta == 0) {
                erro = QStringLiteral("terminal %1 is on TCP but [simulator] has no tcp address")
                           .arg(t.numero);
                return false;
            }
            servidor.conectarTcp(t.numero, c.tcpHost, c.tcpPorta, t.origem);
        }
        for (const QString &comando : t.comandos) {
            const QString r = servidor.controle().executar(comando);
            if (!r.startsWith(QLatin1String("OK"))) {
                erro = QStringLiteral("terminal %1: %2: %3").arg(t.numero).arg(comando, r);
                return false;
            }
        }
    }
    return c.controle.isEmpty() || servidor.abrirControle(c.controle, erro);
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("zarvo-sim"));
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Simulated Zarvo terminals for the monitor."));
    parser.addHelpOption();
    parser.addPositionalArgument(
        QStringLiteral("scenario"), QStringLiteral("The scenario file (INI)."));
    parser.process(app);
    if (parser.positionalArguments().size() != 1)
        parser.showHelp(2);

    SimCenario cenario;
    SimMotor motor;
    SimServidor servidor(motor);
    QString erro;
    if (!cenario.ler(parser.positionalArguments().constFirst(), erro)
        || !montar(cenario, motor, servidor, erro)) {
        std::fprintf(stderr, "zarvo-sim: %s\n", qPrintable(erro));
        return 1;
    }
    for (const SimCenario::Passo &p : cenario.roteiro) {
        QTimer::singleShot(p.aposMs, &servidor, [&servidor, comando = p.comando] {
            const QString r = servidor.controle().executar(comando);
            std::printf("zarvo-sim: %s -> %s\n", qPrintable(comando), qPrintable(r));
            std::fflush(stdout);
        });
    }
    std::printf("zarvo-sim: ready serial=%s terminals=%zu\n", qPrintable(servidor.caminhoEscravo()),
        cenario.terminais.size());
    std::fflush(stdout);
    return app.exec();
}
