/*
 * Reads an INI scenario into a SimCenario and stops at the first value it refuses, with the reason
 * in erro. SimCenario::ler takes the [simulator] section first, passes each terminal section to
 * lerTerminais, and ends with the timed [script]. lerTerminais builds one model terminal from the
 * named profile, lays the firmware keys over it through lerFirmware, and copies it for each number
 * of the section. The helpers share one QSettings object and read from its current group, so
 * beginGroup and endGroup must stay paired.
 */
#include "SimCenario.h"

#include <QFileInfo>
#include <QHostAddress>
#include <QRegularExpression>
#include <QSettings>

#include <algorithm>
#include <set>
#include <tuple>

namespace {

// Puts the written text together again: sensors=0,1,0 arrives as three strings and leaves as
// "0,1,0". A plain toString() on such a list gives an empty text.
QString texto(const QVariant &v)
{
    // QSettings splits a value at commas into a list.
    return v.typeId() == QMetaType::QStringList ? v.toStringList().join(QLatin1Char(','))
                                                : v.toString();
}

// The firmware keys over the named profile: "firmware=5.20", "variation",
// "product-line" (short: "line"), "bio-module" ("bio"), "bio-technology"
// ("biotech"), "bio-board" (the model code the board reports), "bio-board-model"
// (the model text a board of firmware 6 or later reports), "bio-board-version"
// (the board's MAJOR.MINOR when it is not the firmware's), "equipment".
// "MAJOR.MINOR", each 0 to 255.
std::optional<std::pair<quint8, quint8>> lerVersao(const QString &versao)
{
    // value() gives an empty string for a missing part, so "5" fails in toUInt. The parts are
    // whole numbers, not a decimal fraction: "5.20" gives 5 and 20, "5.2" gives 5 and 2.
    const QStringList partes = versao.split(QLatin1Char('.'));
    bool okMaior = false, okMenor = false;
    const uint maior = partes.value(0).toUInt(&okMaior);
    const uint menor = partes.value(1).toUInt(&okMenor);
    if (partes.size() != 2 || !okMaior || !okMenor || maior > 255 || menor > 255)
        return std::nullopt;
    return std::pair { quint8(maior), quint8(menor) };
}

// Expects p to hold the named profile already and s to be inside the terminal's group. An absent
// key leaves the profile's value; a bad one stops the reading, with the fields before it already
// changed.
bool lerFirmware(QSettings &s, PerfilFirmware &p, QString &erro)
{
    const QString versao = s.value(QStringLiteral("firmware")).toString();
    if (!versao.isEmpty()) {
        const auto v = lerVersao(versao);
        if (!v) {
            erro = QStringLiteral("firmware must be MAJOR.MINOR, e.g. 5.20");
            return false;
        }
        std::tie(p.versaoMaior, p.versaoMenor) = *v;
    }
    const QString versaoPlaca = s.value(QStringLiteral("bio-board-version")).toString();
    if (!versaoPlaca.isEmpty()) {
        p.versaoPlacaBio = lerVersao(versaoPlaca);
        if (!p.versaoPlacaBio) {
            erro = QStringLiteral("bio-board-version must be MAJOR.MINOR, e.g. 26.5");
            return false;
        }
    }
    const QString modeloPlaca = texto(s.value(QStringLiteral("bio-board-model")));
    if (!modeloPlaca.isEmpty()) {
        // What the board's answer holds: up to 16 printable characters.
        const bool imprimivel = std::all_of(modeloPlaca.begin(), modeloPlaca.end(),
            [](QChar c) { return c.unicode() > 32 && c.unicode() < 127; });
        if (modeloPlaca.size() > 16 || !imprimivel) {
            erro = QStringLiteral(
                "bio-board-model must be up to 16 printable characters without blanks");
            return false;
        }
        p.textoModeloPlacaBio = modeloPlaca.toLatin1();
    }
    // Long and short names point at the same field. The rows are applied in order, so when a
    // section gives both, the later row wins: "line" over "product-line".
    const struct
    {
        const char *chave;
        quint8 *campo;
    } bytes[] = {
        { "variation", &p.variacao },
        { "product-line", &p.linhaProduto },
        { "line", &p.linhaProduto },
        { "bio-module", &p.moduloBio },
        { "bio", &p.moduloBio },
        { "bio-technology", &p.tecnologiaBio },
        { "biotech", &p.tecnologiaBio },
        { "bio-board", &p.modeloPlacaBio },
        { "equipment", &p.tipoEquipamento },
    };
    for (const auto &b : bytes) {
        const QVariant v = s.value(QLatin1String(b.chave));
        if (!v.isValid())
            continue;
        bool ok = false;
        const uint valor = v.toString().toUInt(&ok);
        if (!ok || valor > 255) {
            erro = QStringLiteral("%1 must be a number from 0 to 255").arg(QLatin1String(b.chave));
            return false;
        }
        *b.campo = quint8(valor);
    }
    // Describing a board implies that there is one: a model code or text turns the module on,
    // unless the section sets bio-module or bio itself, even to 0. This has to come after the
    // table, which fills modeloPlacaBio.
    if ((p.modeloPlacaBio != 0 || !p.textoModeloPlacaBio.isEmpty())
        && !s.contains(QStringLiteral("bio-module")) && !s.contains(QStringLiteral("bio")))
        p.moduloBio = 1;
    return true;
}

// "users=1001,1002,0000001003": the user numbers the biometric board holds
// from the start, each of 1 to 16 digits, separated by "," (or ";" inside
// quotes, where the file's comments do not begin); one
// number given twice (leading zeros aside: the board keeps numbers) is
// refused, as the board would refuse its second inclusion.
QStringList lerUsuariosBio(const QString &valor, QString &erro)
{
    QStringList usuarios;
    std::set<QString> vistos;
    for (QString u : valor.split(QRegularExpression(QStringLiteral("[,;]")), Qt::SkipEmptyParts)) {
        u = u.trimmed();
        const bool digitos = !u.isEmpty() && u.size() <= 16
            && std::all_of(u.begin(), u.end(), [](QChar c) { return c.isDigit(); });
        if (!digitos) {
            erro = QStringLiteral("users must be user numbers of 1 to 16 digits: %1").arg(u);
            return {};
        }
        // Only the comparison drops the leading zeros; the list keeps the number as written. The
        // lookahead leaves at least one character, so "0000001003" compares as "1003" and "000" as
        // "0".
        QString valorNumero = u;
        valorNumero.remove(QRegularExpression(QStringLiteral("^0+(?=.)")));
        if (!vistos.insert(valorNumero).second) {
            erro = QStringLiteral("user %1 is listed twice in users").arg(u);
            return {};
        }
        usuarios << u;
    }
    return usuarios;
}

// One section, [terminal.N] or [terminals.A-B] (the same keys for every
// terminal from A to B; "{n}" in "setup" stands for each number).
bool lerTerminais(
    QSettings &s, const QString &grupo, std::vector<SimCenario::Terminal> &terminais, QString &erro)
{
    // What follows the first dot is the number or the range: "terminals.3-7" gives de = 3 and ate
    // = 7. Without a dash ate is a copy of de, so okAte is tested only when there is one.
    const QString numeros = grupo.mid(grupo.indexOf(QLatin1Char('.')) + 1);
    const int traco = numeros.indexOf(QLatin1Char('-'));
    bool okDe = false, okAte = false;
    const uint de = (traco < 0 ? numeros : numeros.left(traco)).toUInt(&okDe);
    const uint ate = traco < 0 ? de : numeros.mid(traco + 1).toUInt(&okAte);
    if (!okDe || (traco >= 0 && !okAte) || de < 1 || ate > 254 || ate < de) {
        erro = QStringLiteral("[%1]: terminal numbers go from 1 to 254").arg(grupo);
        return false;
    }
    s.beginGroup(grupo);
    SimCenario::Terminal modelo;
    modelo.link = s.value(QStringLiteral("link"), modelo.link).toString().toLower();
    modelo.perfil = s.value(QStringLiteral("profile"), modelo.perfil).toString();
    modelo.origem = s.value(QStringLiteral("source")).toString().trimmed();
    if (!modelo.origem.isEmpty()
        && QHostAddress(modelo.origem).protocol() != QAbstractSocket::IPv4Protocol) {
        s.endGroup();
        erro = QStringLiteral("[%1]: source must be an IPv4 address").arg(grupo);
        return false;
    }
    const auto perfil = PerfilFirmware::porNome(modelo.perfil);
    if (!perfil) {
        s.endGroup();
        erro = QStringLiteral("[%1]: profile must be one of %2")
                   .arg(grupo, PerfilFirmware::nomes().join(QStringLiteral(", ")));
        return false;
    }
    modelo.firmware = *perfil;
    // The reasons from lerFirmware and lerUsuariosBio are kept aside and reported after endGroup,
    // so that neither leaves s inside the terminal's group.
    QString erroFirmware;
    const bool firmwareOk = lerFirmware(s, modelo.firmware, erroFirmware);
    // Commands are collected with {n} still in them, in this order: sensor levels, sensor logic,
    // offline records, no-finger entry, and last the free setup commands, which so come after what
    // the other keys prepare.
    QStringList comandos;
    const QString sensores = texto(s.value(QStringLiteral("sensors")));
    if (!sensores.isEmpty())
        comandos << QStringLiteral("sensors {n} ")
                + QString(sensores).replace(QLatin1Char(','), QLatin1Char(' '));
    const QString logica = s.value(QStringLiteral("sensor-logic")).toString();
    if (!logica.isEmpty())
        comandos << QStringLiteral("sensorlogic {n} ") + logica;
    for (const QString &r :
        texto(s.value(QStringLiteral("offline"))).split(QLatin1Char(';'), Qt::SkipEmptyParts))
        comandos << QStringLiteral("offline {n} ") + r.trimmed();
    const QString entrada = s.value(QStringLiteral("nofinger-entry")).toString();
    if (!entrada.isEmpty())
        comandos << QStringLiteral("nofinger {n} entry ") + entrada;
    for (const QString &c :
        texto(s.value(QStringLiteral("setup"))).split(QLatin1Char(';'), Qt::SkipEmptyParts))
        comandos << c.trimmed();
    QString erroUsuarios;
    const QStringList usuarios
        = lerUsuariosBio(texto(s.value(QStringLiteral("users"))), erroUsuarios);
    s.endGroup();
    if (!firmwareOk) {
        erro = QStringLiteral("[%1]: %2").arg(grupo, erroFirmware);
        return false;
    }
    if (!erroUsuarios.isEmpty()) {
        erro = QStringLiteral("[%1]: %2").arg(grupo, erroUsuarios);
        return false;
    }
    modelo.usuariosBio = usuarios;
    if (modelo.link != QLatin1String("serial") && modelo.link != QLatin1String("tcp")) {
        erro = QStringLiteral("[%1]: link must be serial or tcp").arg(grupo);
        return false;
    }
    // The whole section has been checked by now, so a refused one adds no terminal. For terminal
    // 3, "sensors {n} 0 1 0" becomes "sensors 3 0 1 0".
    for (uint n = de; n <= ate; ++n) {
        SimCenario::Terminal t = modelo;
        t.numero = quint16(n);
        for (const QString &c : comandos)
            t.comandos << QString(c).replace(QStringLiteral("{n}"), QString::number(n));
        terminais.push_back(t);
    }
    return true;
}

} // namespace

// Call it on a fresh object: terminals, script steps and dial pairs are added to what is there.
// After a false, the fields read so far stay filled.
bool SimCenario::ler(const QString &caminho, QString &erro)
{
    // QSettings treats a file that does not exist as an empty one; without this test the reason
    // given would be that the scenario has no terminal section.
    if (!QFileInfo(caminho).isReadable()) {
        erro = QStringLiteral("cannot read the scenario %1").arg(caminho);
        return false;
    }
    QSettings s(caminho, QSettings::IniFormat);
    s.beginGroup(QStringLiteral("simulator"));
    serial = s.value(QStringLiteral("serial")).toString();
    modem = s.value(QStringLiteral("modem"), false).toBool();
    // Each pair is cut at its first '='. A piece without one, or with nothing before it, is passed
    // over without an error, and a name given twice keeps the last value.
    for (const QString &par :
        texto(s.value(QStringLiteral("dial"))).split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        const int sep = par.indexOf(QLatin1Char('='));
        if (sep > 0)
            discagem[par.left(sep).trimmed()] = par.mid(sep + 1).trimmed();
    }
    const QString tcp = s.value(QStringLiteral("tcp")).toString();
    controle = s.value(QStringLiteral("control")).toString();
    registroPassagens = s.value(QStringLiteral("passages-log")).toString();
    registroVisor = s.value(QStringLiteral("display-log")).toString();
    relogio = s.value(QStringLiteral("clock")).toString();
    bool sementeOk = true, baudOk = true;
    semente = s.value(QStringLiteral("seed"), 1).toString().toULongLong(&sementeOk);
    baud = s.value(QStringLiteral("baud"), 0).toString().toInt(&baudOk);
    s.endGroup();
    if (!sementeOk || !baudOk || baud < 0) {
        erro = QStringLiteral("seed and baud must be whole numbers");
        return false;
    }
    if (!tcp.isEmpty()) {
        // The last colon separates the port: "localhost:3570" gives host "localhost" and port
        // 3570. Without a colon sep is -1 and the whole text would serve as both, hence the test
        // of sep below.
        const int sep = tcp.lastIndexOf(QLatin1Char(':'));
        bool ok = false;
        tcpPorta = quint16(tcp.mid(sep + 1).toUInt(&ok));
        tcpHost = tcp.left(sep);
        if (sep <= 0 || !ok || tcpPorta == 0) {
            erro = QStringLiteral("tcp must be host:port");
            return false;
        }
    }
    for (const QString &grupo : s.childGroups()) {
        if (!grupo.startsWith(QLatin1String("terminal."), Qt::CaseInsensitive)
            && !grupo.startsWith(QLatin1String("terminals."), Qt::CaseInsensitive))
            continue;
        if (!lerTerminais(s, grupo, terminais, erro))
            return false;
    }
    // Ranges can overlap, as [terminal.3] and [terminals.1-5] do, so numbers are compared once all
    // the sections have been spread out into terminals.
    std::set<quint16> vistos;
    for (const Terminal &t : terminais) {
        if (!vistos.insert(t.numero).second) {
            erro = QStringLiteral("terminal %1 is in more than one section").arg(t.numero);
            return false;
        }
    }
    s.beginGroup(QStringLiteral("script"));
    QStringList chaves = s.childKeys();
    // Steps are stored in the text order of their keys, not by their times: key "10" comes before
    // "2", but "02" before "10".
    chaves.sort();
    for (const QString &k : chaves) {
        const QString linha = texto(s.value(k)).trimmed();
        // Only the first blank separates the time: "1500 offline 3 x" gives 1500 ms and the
        // command "offline 3 x". With no blank sep is -1 and the line is refused.
        const int sep = linha.indexOf(QLatin1Char(' '));
        bool ok = false;
        const int ms = linha.left(sep).toInt(&ok);
        if (sep <= 0 || !ok || ms < 0) {
            erro = QStringLiteral("[script] %1: expected \"<ms> <command>\"").arg(k);
            return false;
        }
        roteiro.push_back({ ms, linha.mid(sep + 1) });
    }
    s.endGroup();
    if (terminais.empty()) {
        erro = QStringLiteral("the scenario has no [terminal.N] or [terminals.A-B] section");
        return false;
    }
    return true;
}
