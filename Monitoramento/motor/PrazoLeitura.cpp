/*
 * Turns ticks and terminal stamps into decisions: whether a read is still worth deciding, how old
 * a kept read is, and when a terminal's clock needs setting again. Nothing here holds state, so
 * the caller supplies each time and must keep monotonic ticks apart from wall-clock stamps. An age
 * worked out from the stamp reaches Julgar through the Chegada and is extended there by the wait
 * since arrival.
 */
#include "motor/PrazoLeitura.h"

#include <algorithm>

namespace PrazoLeitura {

namespace {
constexpr qint64 kSegundoDoCarimboMs = 1000;
} // namespace

Julgamento Julgar(const Chegada &chegada, qint64 agora)
{
    const qint64 espera = std::max<qint64>(0, agora - chegada.tick);
    Julgamento j;
    j.naQueda = chegada.naQueda;
    if (chegada.guardada) {
        // A read 3000 ms old on arrival that waited 2500 ms is 5500 ms old, over the 5000 limit;
        // exactly 5000 is still decided.
        j.idadeMs = chegada.idadePeloCarimboMs + espera;
        j.limiteMs = kEsperaRespostaCartaoMs;
        j.veredito = j.idadeMs > j.limiteMs ? Veredito::GuardadaAntiga : Veredito::Decidir;
    } else {
        j.idadeMs = espera;
        j.limiteMs = kEsperaNaFilaMs;
        j.veredito = j.idadeMs > j.limiteMs ? Veredito::EsperouDemais : Veredito::Decidir;
    }
    return j;
}

bool FeitaDepoisDaVolta(qint64 chegadaTick, qint64 idadeMs, qint64 voltaTick)
{
    // With arrival at tick 10000, age 3000 and the return at 7500, the read counts as made by
    // 8000, so after the return.
    return chegadaTick - idadeMs + kSegundoDoCarimboMs >= voltaTick;
}

qint64 IdadePeloCarimboMs(
    const QDateTime &carimbo, const QDateTime &agora, std::optional<qint64> desvioRelogioMs)
{
    if (!carimbo.isValid() || !agora.isValid())
        return 0;
    const QDateTime feito = desvioRelogioMs ? carimbo.addMSecs(-*desvioRelogioMs) : carimbo;
    const qint64 idade = feito.msecsTo(agora);
    if (idade >= -kSegundoDoCarimboMs)
        return std::max<qint64>(0, idade);
    // The distance ahead becomes the age: a stamp 10 s in the future gives 10000, beyond
    // kEsperaRespostaCartaoMs.
    return -idade;
}

qint64 IdadeDesdeOAcertoMs(const QDateTime &carimbo, const QDateTime &relogioNoMinimo)
{
    if (!carimbo.isValid() || !relogioNoMinimo.isValid())
        return 0;
    const qint64 idade = carimbo.addMSecs(kSegundoDoCarimboMs).msecsTo(relogioNoMinimo);
    if (idade >= -(kAdiantamentoAceitoMs + kSegundoDoCarimboMs))
        return std::max<qint64>(0, idade);
    return -idade;
}

qint64 AtrasoAceitoMs(bool relogioComSegundos)
{
    return relogioComSegundos ? kAtrasoRelogioSegundosMs + kSegundoDoCarimboMs
                              : kAtrasoRelogioMinutoMs;
}

bool RelogioFora(qint64 desvioMs, bool relogioComSegundos)
{
    return desvioMs > kAdiantamentoAceitoMs || -desvioMs > AtrasoAceitoMs(relogioComSegundos);
}

qint64 PausaAntesDoAcertoMs(int acertosSeguidos)
{
    if (acertosSeguidos <= 0)
        return 0;
    qint64 pausa = kPrimeiraPausaAcertoMs;
    // The doubling stops once the ceiling is reached, so a large count cannot overflow: 1 gives
    // 60000, 2 gives 120000, and 7 reaches 3840000, cut to 3600000.
    for (int i = 1; i < acertosSeguidos && pausa < kMaiorPausaAcertoMs; ++i)
        pausa *= 2;
    return std::min(pausa, kMaiorPausaAcertoMs);
}

} // namespace PrazoLeitura
