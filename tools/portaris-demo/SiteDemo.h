#pragma once

#include <ErroBanco.h>
#include <ResultadoBanco.h>

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QtGlobal>

#include <map>
#include <vector>

namespace platform::database {
class Conexao;
}

// The demo site: a small office with a reception, offices and a laboratory,
// six terminals, six employees and two visitors, and the script of card
// reads, doors and faults that the simulator plays against it. The demo
// program builds it into its SQLite file; the end-to-end tests build the same
// site into a database of either engine and run the same script.
namespace SiteDemo {

// The terminals' numbers.
inline constexpr quint8 T1 = 1; // entrance door with a sensor, two readers
inline constexpr quint8 T2 = 2; // two-way turnstile with a card urn
inline constexpr quint8 T3 = 3; // offices door without a sensor, keypad and function keys
inline constexpr quint8 T4 = 4; // laboratory's biometric door
inline constexpr quint8 T5 = 5; // laboratory door, interlocked with T1
inline constexpr quint8 T6 = 6; // tourniquet between the reception and the offices

// The people's cards (and the fingerprint user of the biometric terminal).
inline constexpr auto CartaoAna = "1001"; // also the operator
inline constexpr auto CartaoBruno = "1002"; // blocked for a period around the run
inline constexpr auto CartaoCarla = "1003"; // only the night time zone
inline constexpr auto CartaoDan = "1004"; // a display message
inline constexpr auto CartaoEva = "1005"; // exempt from the route
inline constexpr auto CartaoFabio = "1006"; // an access password
inline constexpr auto CartaoProvisorioFabio = "1016"; // Fábio's provisional card of today
inline constexpr auto CartaoGil = "2001"; // visitor with a visit today
inline constexpr auto CartaoHugo = "2002"; // visitor without a visit

// The location codes the site gets in a new database.
inline constexpr qint32 Recepcao = 1;
inline constexpr qint32 Escritorios = 2;
inline constexpr qint32 Laboratorio = 3;

// The function key Dan uses at T3.
inline constexpr int FuncaoDan = 3;

struct Opcoes
{
    // The automatic export layout's file (an absolute path).
    QString arquivoExportacao;
    // Communication mode (Configuracoes.Comunicacao): 2 the event library,
    // 0 the serial line (port 1), 1 the TCP library.
    qint32 comunicacao = 2;
    // Where the monitor listens for the terminals in mode 2.
    quint16 portaTcp = 3570;
};

// Fills a database of the current schema that holds no site yet (as
// EsquemaAtual::criar leaves it) with the demo site: locations, time zones,
// profiles, people, cards, the visit, the function key, the six terminals,
// the interlock, the automatic export layout, the alarm recipients and the
// settings of the communication mode. What depends on the day and hour is
// set for a run that starts at inicio (as Reiniciar does). The caller holds
// the transaction.
[[nodiscard]] platform::database::ErroBanco Criar(
    platform::database::Conexao &c, const QDateTime &inicio, const Opcoes &opcoes);

// Makes a site that Criar made ready for a run that starts at inicio, so
// that the script has the same outcome at any hour of any day: "Comercial"
// from one hour before to three hours after inicio, "Noturno" a window that
// does not cover the run, Gil's visit, Bruno's blocked period and Fábio's
// provisional card around inicio, no holiday on inicio's date or the day
// before; the records of earlier runs (Bilhetes, Eventos, the export file)
// are removed and Gil's card is his again. The caller holds the transaction.
[[nodiscard]] platform::database::ErroBanco Reiniciar(
    platform::database::Conexao &c, const QDateTime &inicio, const Opcoes &opcoes);

// Whether the database holds the site of this version of Criar (an older
// demo database does not).
[[nodiscard]] platform::database::ResultadoBanco<bool> SiteAtual(platform::database::Conexao &c);

// What a run left in the database and the export file.
struct Resumo
{
    qint64 liberados = 0; // Eventos of "Acesso Liberado"
    qint64 negados = 0; // Eventos of every kind of refused access
    qint64 bilhetes = 0; // Bilhetes rows
    qint64 eventos = 0; // Eventos rows
    qint64 linhasExportacao = 0; // lines of the automatic export file

    bool operator==(const Resumo &) const = default;
};

[[nodiscard]] platform::database::ResultadoBanco<Resumo> LerResumo(
    platform::database::Conexao &c, const QString &arquivoExportacao);

// The accesses allowed and refused (as counted in Resumo) at each terminal.
[[nodiscard]] platform::database::ResultadoBanco<std::map<int, qint64>> LerDecisoesPorTerminal(
    platform::database::Conexao &c);

// The summary as the demo prints it, one "name: count" line each.
QString TextoResumo(const Resumo &r);

// One simulator command of the script: the numbered step (1 to 11) it
// belongs to, its time from the simulator's start, the control command, and
// what it shows (empty for a command that only prepares the next one).
struct Passo
{
    int etapa;
    qint64 ms;
    QString comando;
    QString descricao;
};

// The scripted run of the demo, in time order.
const std::vector<Passo> &Roteiro();

// One simulated terminal: its number, the simulator's profile, more keys of
// its scenario section ("key=value"), and the control commands that set how
// people pass through it (doors, turnstile, urn), run at the start.
struct TerminalSimulado
{
    quint8 numero;
    QString perfil;
    QStringList chaves;
    QStringList comportamento;
};

const std::vector<TerminalSimulado> &TerminaisSimulados();

// The time after the simulator's start at which the script is over and every
// door and turnstile it moved is at rest again.
inline constexpr qint64 FimDoRoteiroMs = 155000;

struct OpcoesCenario
{
    // The monitor's port (mode 2) or, when serial is given, the pseudo
    // terminal's link (modes 0 and 1 keep every terminal on that line).
    quint16 portaTcp = 3570;
    QString serial;
    // The simulator's control socket.
    QString controle;
    // With the script (a [script] section), or only the terminals and how
    // their doors, turnstile and urn behave.
    bool comRoteiro = true;
};

// The simulator's scenario of the site's six terminals.
QString Cenario(const OpcoesCenario &opcoes);

} // namespace SiteDemo
