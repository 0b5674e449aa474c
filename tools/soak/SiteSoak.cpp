/*
 * Builds the database of a soak run and the simulator's scenario text for its terminals. Criar
 * lays down the demo site, adjusts it and brings the terminals to the number asked for in one
 * transaction, then adds the people in batches of their own. The other functions work without the
 * database: they pick terminal numbers out of that range and write one terminal's section. Both
 * sides start from SiteDemo's terminals, so a terminal's number has to mean the same in the table
 * and in the scenario.
 */
#include "SiteSoak.h"

#include <Conexao.h>
#include <Registros.h>
#include <SiteDemo.h>
#include <Transacao.h>

#include <QDateTime>
#include <QStringList>

using platform::database::Conexao;
using platform::database::ErroBanco;

namespace SiteSoak {

namespace {

// A row of a table copied under another terminal number.
ErroBanco copiarTerminal(Conexao &c, int modelo, int numero)
{
    // The columns are taken from the result itself, so one added to Zarvos is copied without a
    // change here.
    const platform::database::Registros r
        = c.consultar(QStringLiteral("SELECT * FROM Zarvos WHERE Numero = ?"), { modelo });
    if (!r.ok())
        return r.erro();
    if (r.vazio())
        return ErroBanco::outro(QStringLiteral("no terminal %1 to copy").arg(modelo));
    QStringList colunas, marcas;
    QVariantList valores;
    for (int i = 0; i < r.campos(); ++i) {
        const QString nome = r.nomeCampo(i);
        colunas << nome;
        marcas << QStringLiteral("?");
        // Just these two columns differ from the model's row; the case of the name is ignored.
        // Each pass adds one name, one mark and one value, which keeps the three lists in step for
        // the INSERT.
        if (nome.compare(QLatin1String("Numero"), Qt::CaseInsensitive) == 0)
            valores << numero;
        else if (nome.compare(QLatin1String("Descricao"), Qt::CaseInsensitive) == 0)
            valores << QStringLiteral("Porta %1").arg(numero);
        else
            valores << r.linhas().first().at(i);
    }
    return c
        .executar(QStringLiteral("INSERT INTO Zarvos (%1) VALUES (%2)")
                      .arg(colunas.join(QStringLiteral(", ")), marcas.join(QStringLiteral(", "))),
            valores)
        .erro;
}

// Adds people with the COD_PERFIL and COD_ZT of person 1, who must exist even when quantas is 0.
ErroBanco pessoas(Conexao &c, int quantas)
{
    const platform::database::Registros r = c.consultar(
        QStringLiteral("SELECT COD_PERFIL, COD_ZT FROM Funcionarios WHERE COD_PESSOA = 1"));
    if (!r.ok())
        return r.erro();
    if (r.vazio())
        return ErroBanco::outro(QStringLiteral("the demo site's first person is missing"));
    const QVariant perfil = r.linhas().first().at(0);
    const QVariant zona = r.linhas().first().at(1);
    constexpr int kLote = 1000;
    // One transaction for each batch: 2500 people go in as 0 to 999, 1000 to 1999 and 2000 to
    // 2499. An error in a later batch returns with the earlier ones already confirmed.
    for (int inicio = 0; inicio < quantas; inicio += kLote) {
        platform::database::Transacao t(c);
        for (int i = inicio; i < std::min(quantas, inicio + kLote); ++i) {
            // Code and card both follow from i: i = 5 gives code 1005 and card kPrimeiroCartao +
            // 5. The card number is also the Matricula and the bar code.
            const int codigo = 1000 + i;
            const QString cartao = QString::number(kPrimeiroCartao + i);
            // IgnorarRota and IgnorarEntradas are set, IgnorarAntiPassback and Bloqueado are not,
            // so these people stay subject to anti-passback.
            for (const auto &[sql, valores] : {
                     std::pair {
                         QStringLiteral("INSERT INTO Pessoas (COD_PESSOA, Tipo) VALUES (?, 0)"),
                         QVariantList { codigo } },
                     std::pair { QStringLiteral("INSERT INTO Funcionarios (COD_PESSOA, Nome, "
                                                "Matricula, COD_PERFIL, COD_ZT, IgnorarRota, "
                                                "IgnorarAntiPassback, IgnorarEntradas, Bloqueado) "
                                                "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                         QVariantList { codigo, QStringLiteral("Pessoa %1").arg(i), cartao, perfil,
                             zona, true, false, true, false } },
                     std::pair { QStringLiteral("INSERT INTO Cartoes (NUM_CARTAO, CodigoDeBarras, "
                                                "COD_PESSOA, Offline) VALUES (?, ?, ?, ?)"),
                         QVariantList { cartao, cartao, codigo, false } },
                 })
                if (const auto e = c.executar(sql, valores); !e.ok())
                    return e.erro;
        }
        if (ErroBanco e = t.confirmar(); !e.ok())
            return e;
    }
    return {};
}

} // namespace

// The inner block ends the site's transaction before pessoas opens its own on the same connection.
// When pessoas fails, the site without all its people is already stored.
ErroBanco Criar(Conexao &c, const Opcoes &opcoes)
{
    {
        platform::database::Transacao t(c);
        if (ErroBanco e = SiteDemo::Criar(c, QDateTime::currentDateTime(),
                { opcoes.arquivoExportacao, opcoes.comunicacao, quint16(opcoes.portaTcp) });
            !e.ok())
            return e;
        // Every hour of every day: a run of many hours keeps its doors.
        if (const auto e = c.executar(
                QStringLiteral("UPDATE ZonasDeTempoDados SET Inicio = ?, Fim = ? WHERE COD_ZT = "
                               "(SELECT COD_ZT FROM ZonasDeTempo WHERE Descricao = ?)"),
                { QStringLiteral("00:00:00"), QStringLiteral("23:59:59"),
                    QStringLiteral("Comercial") });
            !e.ok())
            return e.erro;
        if (const auto e = c.executar(
                QStringLiteral("UPDATE PoliticaSeguranca SET PedirSenhaLoginMon = ?"), { false });
            !e.ok())
            return e.erro;
        // Numbers above 6 are copies of T3: with 8 terminals asked for, 7 and 8 are made; with 6
        // or fewer, none.
        for (int n = 7; n <= opcoes.terminais; ++n)
            if (ErroBanco e = copiarTerminal(c, SiteDemo::T3, n); !e.ok())
                return e;
        // Comes after the copying, because the UPDATE needs the row to be there. Only a copied
        // terminal qualifies: a number up to 6, or above the count, is passed over without an
        // error.
        if (opcoes.portaComSensor > 6 && opcoes.portaComSensor <= opcoes.terminais)
            if (const auto e
                = c.executar(QStringLiteral("UPDATE Zarvos SET Sensor1 = ?, TempoPorta1 = ?, "
                                            "TempoPorta1Aberta = ? WHERE Numero = ?"),
                    { 1, 3, 10, opcoes.portaComSensor });
                !e.ok())
                return e.erro;
        // With 4 asked for, terminals 5 and 6 are deleted.
        if (opcoes.terminais < 6)
            if (const auto e = c.executar(
                    QStringLiteral("DELETE FROM Zarvos WHERE Numero > ?"), { opcoes.terminais });
                !e.ok())
                return e.erro;
        if (ErroBanco e = t.confirmar(); !e.ok())
            return e;
    }
    return pessoas(c, opcoes.pessoas);
}

QList<int> TerminaisComCartao(int terminais)
{
    QList<int> r;
    for (int n = 1; n <= terminais; ++n)
        if (n != SiteDemo::T2 && n != SiteDemo::T4)
            r << n;
    return r;
}

// A terminal is taken when the demo gives it a behaviour that starts with "turnstile " and it is
// in the card list. A number the demo does not simulate is not found here.
std::set<int> Catracas(int terminais)
{
    const QList<int> comCartao = TerminaisComCartao(terminais);
    std::set<int> r;
    for (const SiteDemo::TerminalSimulado &t : SiteDemo::TerminaisSimulados())
        for (const QString &c : t.comportamento)
            if (comCartao.contains(t.numero) && c.startsWith(QLatin1String("turnstile ")))
                r.insert(t.numero);
    return r;
}

QString SecaoCenario(int numero, bool serial, bool relogioAtrasado)
{
    QStringList linhas { QStringLiteral("[terminal.%1]").arg(numero),
        serial ? QStringLiteral("link=serial") : QStringLiteral("link=tcp") };
    if (!serial)
        linhas << QStringLiteral("source=127.0.0.1");
    // These defaults stand for a number the demo does not simulate, such as a copied door; for the
    // others the loop below replaces both profile and behaviour.
    QStringList comportamento { QStringLiteral("walk %1 1 open 300 close 1500").arg(numero) };
    QString perfil = QStringLiteral("plus");
    for (const SiteDemo::TerminalSimulado &t : SiteDemo::TerminaisSimulados()) {
        if (t.numero != numero)
            continue;
        perfil = t.perfil;
        linhas << t.chaves;
        comportamento = t.comportamento;
        // The laboratory's door stands open as long as the demo's doors: a
        // card decided while it stands open is released at a door open
        // already, whose passage is stored at once, by rule, and nobody new
        // goes through. The other doors close soon, and seldom see it.
        const QLatin1String fecha(
            numero == SiteDemo::T5 ? "open 300 close 4000" : "open 300 close 1500");
        // The replacement goes by the exact text, so a behaviour with other times stays as the
        // demo wrote it.
        for (QString &c : comportamento)
            c.replace(QLatin1String("open 1500 close 4000"), fecha);
    }
    // Has to follow the shortening above, whose result it looks for: open 1500 close 4000 became
    // open 300 close 1500 and now turns into open 300 close 4000. The default walk is lengthened
    // too, while T5's doors already have that time.
    if (relogioAtrasado) {
        for (QString &c : comportamento)
            c.replace(QLatin1String("open 300 close 1500"), QLatin1String("open 300 close 4000"));
        comportamento << QStringLiteral("clockskew %1 %2 keep").arg(numero).arg(kAtrasoRelogioS);
    }
    linhas << QStringLiteral("profile=") + perfil
           << QStringLiteral("setup=\"%1\"").arg(comportamento.join(QStringLiteral("; ")));
    return linhas.join(QLatin1Char('\n')) + QLatin1Char('\n');
}

} // namespace SiteSoak
