/*
 * Derives from a terminal's firmware version, variation and model what it can do, and which state
 * or configuration follows. CapacidadesBiometricas and CapacidadesEventos write capability flags
 * into the CZarvo, and the latter also returns the next state. TipoBioInvalido reads those flags
 * and the stored biometric type, so they must be filled in before it is asked. The remaining
 * functions work out configuration answers and bytes from the settings.
 */
#include "motor/RegrasFirmware.h"

#include "terminal/CZarvo.h"
#include "terminal/EstadoZarvo.h"

namespace RegrasFirmware {

namespace {

// Variations 1 and 5 are the older list-less firmwares of every line.
bool variacaoComListas(const ModeloZarvo &m, qint32 variacao)
{
    // ZarvoNet3 passes with variation 0 while other models need a nonzero one; 1 and 5 are turned
    // down for both.
    return (m.ZarvoNet3 || variacao != 0) && variacao != 1 && variacao != 5;
}

constexpr qint32 kLumo = 2;
constexpr qint32 kLeitorLC = 7;
constexpr qint32 kLeitorLM = 8;
constexpr qint16 kVersaoListas8000 = 500;
constexpr qint16 kVersaoListas1000 = 410;

} // namespace

bool CriptografiaBarras(qint32 maior, qint32 menor)
{
    // Minor numbers matter only within majors 1 and 8: 1.32 and 8.80 pass, 1.31 and 8.79 do not,
    // and majors 6 and 7 are left out entirely.
    return (maior >= 2 && maior <= 5) || (maior == 1 && menor >= 32) || (maior == 8 && menor >= 80)
        || maior >= 9;
}

void CapacidadesBiometricas(CZarvo &z, qint32 maior, qint32 menor, qint32 variacao)
{
    // The flags are cleared first because the code below mostly just raises them, and a terminal
    // may carry values from an earlier identification. BioPossuiListaSemDigital needs no clearing,
    // as both branches assign it.
    z.Modelo().VersaoFwOKparaCriptoQXB = false;
    z.Biometria().BioPossuiListaExtendidaSemDigital = false;
    z.Biometria().BioPossuiListaExtendida1000SemDigital = false;
    z.Biometria().BioPossuiListaExtendida8000SemDigital = false;
    z.Biometria().PossuiConfigBiometrica = false;
    z.Modelo().VersaoFwOKparaPingTCP = false;
    if (variacaoComListas(z.Modelo(), variacao)) {
        z.Biometria().BioPossuiListaSemDigital = true;
        if (variacao == 4 || variacao == 15)
            z.Biometria().BioPossuiListaExtendidaSemDigital = true;
        // The comparison is strict: on ZarvoNet3 version 410 does not raise the flag, 411 does.
        if (variacao == 17 || variacao == 18
            || (z.Modelo().versaoFW > kVersaoListas1000 && z.Modelo().ZarvoNet3))
            z.Biometria().BioPossuiListaExtendida1000SemDigital = true;
        z.Biometria().PossuiConfigBiometrica = maior > 2 || (maior == 2 && menor > 8);
        return;
    }
    // Without the list variations, the list needs 1.8 or later, except that variation 5 has it at
    // any version; the biometric configuration starts at 2.17 here, against 2.9 above.
    z.Biometria().BioPossuiListaSemDigital
        = maior > 1 || (maior == 1 && menor > 7) || variacao == 5;
    z.Biometria().PossuiConfigBiometrica = maior > 2 || (maior == 2 && menor > 16);
}

qint32 CapacidadesEventos(CZarvo &z, qint32 maior, qint32 menor, qint32 variacao)
{
    // Without biometrics only the ping and encryption flags are set and the biometric ones stay as
    // they were; the model alone picks the next state.
    if (!z.Configuracao().UsaBiometria) {
        z.Modelo().VersaoFwOKparaPingTCP = maior >= 2 || (maior == 1 && menor >= 33);
        z.Modelo().VersaoFwOKparaCriptoQXB = maior >= 2 || (maior == 1 && menor >= 32);
        return z.Modelo().ZarvoNet3 ? estPedeContagemBilhetesOFFZarvo3
                                    : estVerificaSeTemBilhetesOFF;
    }
    const bool linhaAcesso = z.Modelo().ZarvoNet3;
    z.Modelo().VersaoFwOKparaCriptoQXB = linhaAcesso;
    z.Biometria().BioPossuiListaExtendidaSemDigital = false;
    z.Biometria().BioPossuiListaExtendida1000SemDigital = false;
    z.Biometria().PossuiConfigBiometrica = false;
    if (variacaoComListas(z.Modelo(), variacao)) {
        z.Modelo().VersaoFwOKparaPingTCP = maior > 2 || (maior == 2 && menor >= 14);
        z.Biometria().BioPossuiListaSemDigital = true;
        if (variacao == 15 || variacao == 4 || linhaAcesso)
            z.Biometria().BioPossuiListaExtendidaSemDigital = true;
        // On ZarvoNet3, versaoFW 499 raises the 1000 flag and 500 the 8000 one. Variations 17 and
        // 18 raise the 1000 flag whatever the version, so both can be set together.
        if (variacao == 17 || variacao == 18
            || (z.Modelo().versaoFW < kVersaoListas8000 && linhaAcesso))
            z.Biometria().BioPossuiListaExtendida1000SemDigital = true;
        if (z.Modelo().versaoFW >= kVersaoListas8000 && linhaAcesso)
            z.Biometria().BioPossuiListaExtendida8000SemDigital = true;
        // From 2.9 on, major 2 qualifies on either line, but a higher major does so only outside
        // ZarvoNet3. A ZarvoNet3 at 3.0 therefore takes its answer from ZarvoNet3UsaBio below.
        if ((maior == 2 && menor >= 9) || (maior > 2 && !linhaAcesso)) {
            z.Biometria().PossuiConfigBiometrica = true;
            z.Informacoes().TecnologiaBio = QStringLiteral("LN");
        } else if (linhaAcesso) {
            z.Biometria().PossuiConfigBiometrica = z.Modelo().ZarvoNet3UsaBio;
        }
    } else {
        z.Modelo().VersaoFwOKparaPingTCP = false;
        z.Biometria().BioPossuiListaSemDigital
            = maior >= 2 || (maior == 1 && menor >= 8) || variacao == 5;
        z.Biometria().PossuiConfigBiometrica = maior > 2 || (maior == 2 && menor >= 17);
    }
    // A configurable board is checked before the offline records are asked about; otherwise the
    // model picks which of the two record states comes next.
    if (z.Biometria().PossuiConfigBiometrica)
        return estVerificaPlacaBio;
    return linhaAcesso ? estPedeContagemBilhetesOFFZarvo3 : estVerificaSeTemBilhetesOFF;
}

bool TipoBioInvalido(const CZarvo &z)
{
    // Switching biometrics on for a unit without it is as invalid as leaving it off on a unit that
    // has it.
    if (z.Modelo().ZarvoNet3 && z.Configuracao().UsaBiometria != z.Modelo().ZarvoNet3UsaBio)
        return true;
    if (z.Configuracao().UsaBiometria != z.Biometria().PossuiConfigBiometrica)
        return true;
    // The reader type is compared only when ZarvoNet3UsaBio is set; for other terminals the
    // agreement checked above is enough.
    if (!z.Modelo().ZarvoNet3UsaBio)
        return false;
    const qint32 equipamento = z.Configuracao().EquipamentoBiometria;
    // Equipment 7 requires type 1, 8 requires type 2 and anything below 7 requires type 0; a code
    // above 8 is not held to a type.
    return (equipamento == kLeitorLC && z.Biometria().TipoBiometria != 1)
        || (equipamento < kLeitorLC && z.Biometria().TipoBiometria != 0)
        || (equipamento == kLeitorLM && z.Biometria().TipoBiometria != 2);
}

bool ConfiguraFuncoes(const CZarvo &z, qint32 maior, qint32 menor, qint32 variacao)
{
    // Just majors 8 and 1 qualify without biometrics, from 8.70 and 1.20; 2.0 gives false.
    if (!z.Configuracao().UsaBiometria)
        return (maior == 8 && menor >= 70) || (maior == 1 && menor >= 20);
    if (z.Configuracao().EquipamentoBiometria == kLumo)
        return false;
    if (variacao == 0)
        return !z.Modelo().ZarvoNet3 && (maior >= 3 || (maior == 2 && menor >= 10));
    return maior >= 2;
}

bool ConfiguraFuncoesEventos(
    CZarvo &z, qint32 maior, qint32 menor, qint32 variacao, quint8 tipoBiometria)
{
    if (!z.Configuracao().UsaBiometria)
        return ConfiguraFuncoes(z, maior, menor, variacao);
    // Stored even when the answer turns out false, since TipoBioInvalido later compares this type
    // with the configured equipment. Without biometrics the function returns earlier and leaves
    // both fields alone.
    z.Biometria().VersaoSuperior = quint8(maior);
    z.Biometria().TipoBiometria = tipoBiometria;
    return z.Modelo().ZarvoNet3
        || (z.Configuracao().EquipamentoBiometria != kLumo && maior >= 2
            && (variacao != 0 || menor >= 10));
}

quint8 ByteRedeLumo(const CZarvo &z)
{
    // Each option has its own bit, so the sum acts as a bitwise OR: sending and receiving give 12,
    // all three give 28.
    return quint8((z.Configuracao().LumoEnviaTemplates ? 4 : 0)
        + (z.Configuracao().LumoRecebeTemplates ? 8 : 0)
        + (z.Configuracao().LumoTransmissaoDeCadastros ? 16 : 0));
}

quint8 TipoEntrada(const CZarvo &z)
{
    // A reader counts only when it is accepted and not blocked, so blocking one of two readers
    // changes the result from 2 to the other reader's value.
    const bool leitor1 = z.AceitaLeitor(1) && !z.Portas().ZarvoBloqueado.at(1);
    const bool leitor2 = z.AceitaLeitor(2) && !z.Portas().ZarvoBloqueado.at(2);
    if (leitor1 && leitor2)
        return 2;
    if (leitor1)
        return 0;
    // Reader 2 alone gives 1. With neither reader usable the result is 0, the same as for reader 1
    // alone, so the value cannot tell a caller that none is available.
    return leitor2 ? 1 : 0;
}

} // namespace RegrasFirmware
