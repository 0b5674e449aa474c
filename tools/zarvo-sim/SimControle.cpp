#include "SimControle.h"

#include "SimListaSemDigital.h"

#include <QStringList>

namespace {

const char *const kAjuda
    = "card N READER DIGITS | key N DIGITS [function] | door N SENSOR open|close | turn N [none] | "
      "finger N READER USER | offline N KIND CARD [yyyy-MM-ddTHH:mm] | silent N on|off|after K | "
      "refuse N [CODE] on|off | lumobusy N K|always|off | noanswer N on|off | short N on|off | "
      "corrupt N on|off | disconnect N [MS] | "
      "sensors N A B C | state N | log N [count|last] | block N CODE | lumodeleted N | "
      "bio N [user USER|capacity K] | nofinger N [entry 5|8] | clock set ISO|advance MS|free | "
      "help";

QString ok(const QString &valor = QString())
{
    return valor.isEmpty() ? QStringLiteral("OK") : QStringLiteral("OK ") + valor;
}

QString erro(const QString &motivo)
{
    return QStringLiteral("ERR ") + motivo;
}

std::optional<bool> ligado(const QString &s)
{
    if (s == QLatin1String("on"))
        return true;
    if (s == QLatin1String("off"))
        return false;
    return std::nullopt;
}

} // namespace

QString SimControle::executar(const QString &linha)
{
    const QStringList a = linha.simplified().split(QLatin1Char(' '), Qt::SkipEmptyParts);
    if (a.isEmpty())
        return erro(QStringLiteral("empty command"));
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
        return ok(m_motor.agora().toString(Qt::ISODate));
    }
    bool numeroOk = false;
    const uint numero = a.size() > 1 ? a[1].toUInt(&numeroOk) : 0;
    SimTerminal *t = numeroOk && numero <= 0xFFFF ? m_motor.terminal(quint16(numero)) : nullptr;
    if (t == nullptr)
        return erro(QStringLiteral("no such terminal"));
    const auto n = quint16(numero);
    const auto arg = [&](int i) {
        return i < a.size() ? a[i] : QString();
    };

    if (cmd == QLatin1String("card"))
        return m_motor.apresentarCartao(n, arg(2).toInt(), arg(3))
            ? ok()
            : erro(QStringLiteral("card N 1|2 DIGITS"));
    if (cmd == QLatin1String("key"))
        return m_motor.teclar(n, arg(2), arg(3) == QLatin1String("function"))
            ? ok()
            : erro(QStringLiteral("key"));
    if (cmd == QLatin1String("door")) {
        if (arg(3) != QLatin1String("open") && arg(3) != QLatin1String("close"))
            return erro(QStringLiteral("door N SENSOR open|close"));
        return m_motor.porta(n, arg(2).toInt(), arg(3) == QLatin1String("open"))
            ? ok()
            : erro(QStringLiteral("sensor 1-3"));
    }
    if (cmd == QLatin1String("turn"))
        return m_motor.girar(n, arg(2) != QLatin1String("none")) ? ok()
                                                                 : erro(QStringLiteral("turn"));
    if (cmd == QLatin1String("finger"))
        return m_motor.colocarDedo(n, arg(2).toInt(), arg(3))
            ? ok()
            : erro(QStringLiteral("finger N 1|2 USER"));
    if (cmd == QLatin1String("offline")) {
        RegistroOffline r;
        r.tipo = quint8(arg(2).toUInt());
        r.cartao = arg(3);
        r.quando = a.size() > 4 ? QDateTime::fromString(arg(4), Qt::ISODate)
                                : t->relogio(m_motor.agora());
        return m_motor.armazenarOffline(n, r) ? ok()
                                              : erro(QStringLiteral("offline N KIND CARD [DATE]"));
    }
    if (cmd == QLatin1String("sensors") && a.size() == 5) {
        for (int i = 0; i < 3; ++i)
            t->sensores[size_t(i)] = quint8(a[2 + i].toUInt());
        return ok();
    }
    if (cmd == QLatin1String("disconnect")) {
        if (!derrubar || !derrubar(n, a.size() > 2 ? arg(2).toInt() : 0))
            return erro(QStringLiteral("terminal has no TCP link"));
        return ok();
    }
    if (cmd == QLatin1String("state"))
        return ok(estado(*t));
    if (cmd == QLatin1String("log"))
        return registro(*t, a);
    // "lumodeleted N": the card of every 176 frame received, in order, as
    // "n:digits" (a write-off or a deletion).
    if (cmd == QLatin1String("lumodeleted")) {
        QStringList cartoes;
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
    return falha(*t, cmd, a);
}

// "model=83 version=5.3 modes=1,0 settings=02281408..." (modes and settings
// "-" until the monitor sent them).
QString SimControle::bio(const SimTerminal &t) const
{
    const QString modos = t.modosBio ? QStringLiteral("%1,%2")
                                           .arg(int(t.modosBio->identificacao))
                                           .arg(int(t.modosBio->verificacao))
                                     : QStringLiteral("-");
    const QString ajustes
        = t.ajustesBio.isEmpty() ? QStringLiteral("-") : QString::fromLatin1(t.ajustesBio.toHex());
    return QStringLiteral("model=%1 version=%2.%3 modes=%4 settings=%5 users=%6")
        .arg(t.perfil.modeloPlacaBio)
        .arg(t.perfil.versaoMaior)
        .arg(t.perfil.versaoMenor)
        .arg(modos, ajustes)
        .arg(t.usuariosBio.size());
}

// "nofinger N": the last list as COMMAND:HEADER:CARDS; "nofinger N entry 5|8"
// sets the entry width of the lists whose length does not tell it.
QString SimControle::semDigital(SimTerminal &t, const QStringList &a)
{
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

QString SimControle::falha(SimTerminal &t, const QString &nome, const QStringList &a)
{
    const QString valor = a.value(2);
    if (nome == QLatin1String("silent") && valor == QLatin1String("after") && a.size() > 3) {
        t.falhas.silencioApos = a[3].toInt();
        return ok();
    }
    // "lumobusy N K|always|off": the Lumo answers "processing" first.
    if (nome == QLatin1String("lumobusy")) {
        bool numero = false;
        const int vezes = valor.toInt(&numero);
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
      << QStringLiteral("frames=%1").arg(t.log.size());
    return s.join(QLatin1Char(' '));
}

QString SimControle::registro(const SimTerminal &t, const QStringList &a) const
{
    if (a.value(2) == QLatin1String("count"))
        return ok(QString::number(t.log.size()));
    if (t.log.empty())
        return ok();
    const bool ultimo = a.value(2) == QLatin1String("last");
    QStringList linhas;
    for (std::size_t i = ultimo ? t.log.size() - 1 : 0; i < t.log.size(); ++i) {
        const QuadroRecebido &q = t.log[i];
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
        const auto hex = [](const QByteArray &b) {
            return b.isEmpty() ? QStringLiteral("-") : QString::fromLatin1(b.toHex());
        };
        return ok(hex(it->second.templateA) + QLatin1Char(' ') + hex(it->second.templateB));
    }
    bool numero = false;
    const int capacidade = a.value(3).toInt(&numero);
    if (oQue == QLatin1String("capacity") && a.size() == 4 && numero && capacidade >= 0) {
        t.capacidadeBio = capacidade;
        return ok();
    }
    return erro(QStringLiteral("bio N [user USER|capacity K]"));
}
