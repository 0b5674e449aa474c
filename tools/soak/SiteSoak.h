#pragma once

#include <ErroBanco.h>

#include <QList>
#include <QString>

#include <set>

namespace platform::database {
class Conexao;
}

// The soak run's site: the demo site (time zones, profiles, the interlock of
// the entrance and the laboratory, anti-passback at the tourniquet) grown to
// a large one: doors beyond the demo's six up to the number of terminals,
// and a register of people with a card each, allowed at every hour so that
// a run of many hours keeps passing doors.
namespace SiteSoak {

// The first card number; person i (from 0) holds card kPrimeiroCartao + i.
inline constexpr int kPrimeiroCartao = 100000;

struct Opcoes
{
    int terminais = 32;
    int pessoas = 20000;
    int comunicacao = 2; // 2 the event library over TCP, 0 the serial line
    int portaTcp = 3570;
    QString arquivoExportacao;
    // A door beyond the demo's made a door with a sensor on input 1, as the
    // laboratory's (0: none).
    int portaComSensor = 0;
};

// Fills a database of the current schema that holds no site yet. The
// caller holds no transaction: the register goes in by batches.
[[nodiscard]] platform::database::ErroBanco Criar(
    platform::database::Conexao &c, const Opcoes &opcoes);

// The terminals where the run presents cards: every door and tourniquet
// (the visitors' turnstile and the biometric door are left out: their
// people pass with a visit or a finger).
QList<int> TerminaisComCartao(int terminais);
// Those of them whose passage is a turn: a turnstile or tourniquet.
std::set<int> Catracas(int terminais);

// The simulator's section of one terminal of the site, its doors opening
// 0.3 s after their release and closing 1.5 s later; relogioAtrasado: its
// clock runs kAtrasoRelogioS behind the computer's and lags again each time
// a monitor sets it, and its door (with a sensor: Opcoes::portaComSensor)
// stands open 4 s, as the laboratory's.
inline constexpr int kAtrasoRelogioS = -150;
QString SecaoCenario(int numero, bool serial, bool relogioAtrasado = false);

} // namespace SiteSoak
