#pragma once

#include <QString>
#include <QtGlobal>

#include <memory>

class IBiometriaVestrel;

// A terminal's biometric side while the monitor runs: what the
// identification and the board's answers found out about the board, and the
// run state of the template job that sends the queued templates (and
// removals) one row at a time. The terminal object holds one and the
// engine's biometric and template steps read and write it; no load replaces
// it whole: a reload clears only what it always cleared.
struct EstadoBiometriaZarvo
{
    // --- the board: what the identification and its answers report ---
    quint8 VersaoSuperior = 0; // the firmware's major version
    quint8 TipoBiometria = 0; // the reader's technology: 0 LN, 1 LC, 2 LM
    bool IdentificacaoBio = false; // the card being decided was identified by a finger
    QString ModeloBio;
    bool VerificarListaUsrHamsterComDigital = false, BioPossuiListaSemDigital = false,
         BioPossuiListaExtendidaSemDigital = false, BioPossuiListaExtendida1000SemDigital = false,
         BioPossuiListaExtendida8000SemDigital = false, PossuiConfigBiometrica = false,
         AtualizouListaSemDigital = false;
    bool Minvalidabio = false;
    // The request under way with the board, and the commands its packets go
    // and come back with.
    quint8 ComandoBio = 0;
    quint8 RequisicaoAtual = 0, ComandoResposta = 0;
    // The packet builder; the terminal object sets the event library's own.
    std::shared_ptr<IBiometriaVestrel> InterfaceBio;
    QString UltimoErroBio; // why the last packet could not be built

    // --- the template job (times are ticks of the terminal clock) ---
    bool mvarProcessandoTemplatesOnline = false;
    qint64 UltimoEnvioTemplate = 0;
    qint32 EstadoEnviaTemplate = 0;
    qint32 AcaoTemplateHamster = 0;
    QString NumUsuarioHamster;
    qint32 CodTemplateHamster = 0;
    qint64 UsuarioBioHamster = 0;
    qint16 TentativasHamster = 0;
    qint64 TimeoutHamster = 0;
    qint64 TempoEsperaHamster = 0;
    qint64 TimeOutBioTCP = 0;
    qint32 ErrosBaseCheia = 0;
    bool BaseCheia = false;
};
