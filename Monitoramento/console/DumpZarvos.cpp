/*
 * Renders terminal configurations as trace text. Texto frames the terminals with two heading texts
 * and a closing one, and gets each line in between from Linha, which walks a table pairing
 * string-table ids with values already formatted as text. Labels are looked up at the moment of
 * the call, and no state is kept.
 */
#include "console/DumpZarvos.h"

#include "terminal/CZarvo.h"

#include <modInternacional.h>

namespace DumpZarvos {

namespace {

constexpr qint32 kInicio = 1259;
constexpr qint32 kCadastrados = 1260;
constexpr qint32 kFimCadastrados = 1261;

// These words are fixed, unlike the labels, which come from the string table.
QString sn(bool valor)
{
    return valor ? QStringLiteral("True") : QStringLiteral("False");
}

} // namespace

QString Linha(const CZarvo &z)
{
    // The order of this table is the order within the line. The first member is both the label's
    // text id and the key for the spacing rule below, so renumbering an entry can affect both.
    const std::pair<qint32, QString> campos[] = {
        { 1236, z.Configuracao().Nome },
        { 1237, sn(z.Configuracao().AntiPassbackHabilitado) },
        { 1238, z.Configuracao().TempoAvaliarAntiPassback.toString(QStringLiteral("HH:mm:ss")) },
        { 1239, sn(z.Configuracao().ControlarEntradas) },
        { 1240, sn(z.Configuracao().SolicitarSenha) },
        { 1241, QString::number(z.Configuracao().ControleSemSenha) },
        { 1242, sn(z.Configuracao().Leitor1Habilitado) },
        { 1243, QString::number(z.Configuracao().Leitor1Local) },
        { 1244, QString::number(z.Configuracao().Leitor1AcessoA) },
        { 1245, QString::number(z.Configuracao().Leitor1Porta) },
        { 1246, sn(z.Configuracao().Leitor1NegaVisitante) },
        { 1247, sn(z.Configuracao().Leitor2Habilitado) },
        { 1248, QString::number(z.Configuracao().Leitor2Local) },
        { 1249, QString::number(z.Configuracao().Leitor2AcessoA) },
        { 1250, QString::number(z.Configuracao().Leitor2Porta) },
        { 1251, sn(z.Configuracao().Leitor2NegaVisitante) },
        { 1252, sn(z.Configuracao().TecladoHabilitado) },
        { 1253, sn(z.Configuracao().Catraca) },
        { 1254, sn(z.Configuracao().CatracaInvertida) },
        { 1255, sn(z.Configuracao().CatracaSaidaLib) },
        { 1256, sn(z.Configuracao().CatracaUrna) },
        { 1257, sn(z.Configuracao().CatracaUnidirecional) },
        { 1258, sn(z.Configuracao().BalcaoBidirecional) },
        { 1275, sn(z.Configuracao().UsaBiometria) },
        { 1276, QString::number(z.Configuracao().EquipamentoBiometria) },
    };
    QString linha
        = QStringLiteral("Zarvo: [") + QString::number(z.Configuracao().Numero) + QLatin1Char(']');
    // The separator is written before a label, so the double blank belonging to the value of 1238
    // is added when 1239 comes up.
    for (const auto &[id, valor] : campos) {
        // The anti-passback time is followed by two blanks, every other value by one.
        linha += id == 1239 ? QStringLiteral("  ") : QStringLiteral(" ");
        linha += modInternacional::CarregarTexto(id) + QLatin1Char('[') + valor + QLatin1Char(']');
    }
    return linha;
}

QStringList Texto(const std::vector<const CZarvo *> &zarvos)
{
    // An empty vector still gives these two headings and the closing line; n terminals give n + 3
    // lines.
    QStringList r { modInternacional::CarregarTexto(kInicio),
        modInternacional::CarregarTexto(kCadastrados) };
    // Each pointer is dereferenced unchecked, so the vector must hold no null.
    for (const CZarvo *z : zarvos)
        r << Linha(*z);
    r << modInternacional::CarregarTexto(kFimCadastrados);
    return r;
}

} // namespace DumpZarvos
