#include "SimCenario.h"

#include "SimTerminal.h"

#include <QFileInfo>
#include <QSettings>

namespace {

QString texto(const QVariant &v)
{
    // QSettings splits a value at commas into a list.
    return v.typeId() == QMetaType::QStringList ? v.toStringList().join(QLatin1Char(','))
                                                : v.toString();
}

bool lerTerminal(QSettings &s, const QString &grupo, SimCenario::Terminal &t, QString &erro)
{
    bool ok = false;
    const uint numero = grupo.mid(9).toUInt(&ok);
    if (!ok || numero < 1 || numero > 254) {
        erro = QStringLiteral("[%1]: terminal numbers go from 1 to 254").arg(grupo);
        return false;
    }
    s.beginGroup(grupo);
    t.numero = quint16(numero);
    t.link = s.value(QStringLiteral("link"), t.link).toString().toLower();
    t.perfil = s.value(QStringLiteral("profile"), t.perfil).toString();
    const QString sensores = texto(s.value(QStringLiteral("sensors")));
    if (!sensores.isEmpty())
        t.comandos << QStringLiteral("sensors %1 %2")
                          .arg(numero)
                          .arg(QString(sensores).replace(QLatin1Char(','), QLatin1Char(' ')));
    for (const QString &r :
        texto(s.value(QStringLiteral("offline"))).split(QLatin1Char(';'), Qt::SkipEmptyParts))
        t.comandos << QStringLiteral("offline %1 %2").arg(numero).arg(r.trimmed());
    const QString entrada = s.value(QStringLiteral("nofinger-entry")).toString();
    if (!entrada.isEmpty())
        t.comandos << QStringLiteral("nofinger %1 entry %2").arg(numero).arg(entrada);
    s.endGroup();
    if (t.link != QLatin1String("serial") && t.link != QLatin1String("tcp")) {
        erro = QStringLiteral("[%1]: link must be serial or tcp").arg(grupo);
        return false;
    }
    if (!PerfilFirmware::porNome(t.perfil)) {
        erro = QStringLiteral("[%1]: profile must be one of %2")
                   .arg(grupo, PerfilFirmware::nomes().join(QStringLiteral(", ")));
        return false;
    }
    return true;
}

} // namespace

bool SimCenario::ler(const QString &caminho, QString &erro)
{
    if (!QFileInfo(caminho).isReadable()) {
        erro = QStringLiteral("cannot read the scenario %1").arg(caminho);
        return false;
    }
    QSettings s(caminho, QSettings::IniFormat);
    s.beginGroup(QStringLiteral("simulator"));
    serial = s.value(QStringLiteral("serial")).toString();
    modem = s.value(QStringLiteral("modem"), false).toBool();
    for (const QString &par :
        texto(s.value(QStringLiteral("dial"))).split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        const int sep = par.indexOf(QLatin1Char('='));
        if (sep > 0)
            discagem[par.left(sep).trimmed()] = par.mid(sep + 1).trimmed();
    }
    const QString tcp = s.value(QStringLiteral("tcp")).toString();
    controle = s.value(QStringLiteral("control")).toString();
    relogio = s.value(QStringLiteral("clock")).toString();
    s.endGroup();
    if (!tcp.isEmpty()) {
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
        if (!grupo.startsWith(QLatin1String("terminal."), Qt::CaseInsensitive))
            continue;
        Terminal t;
        if (!lerTerminal(s, grupo, t, erro))
            return false;
        terminais.push_back(t);
    }
    s.beginGroup(QStringLiteral("script"));
    QStringList chaves = s.childKeys();
    chaves.sort();
    for (const QString &k : chaves) {
        const QString linha = texto(s.value(k)).trimmed();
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
        erro = QStringLiteral("the scenario has no [terminal.N] section");
        return false;
    }
    return true;
}
