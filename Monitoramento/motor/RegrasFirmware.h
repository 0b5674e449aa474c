#pragma once

#include <QtGlobal>

class CZarvo;

// What a terminal's firmware-version answer tells the configuration chain:
// which capability flags the terminal gets, whether it takes the
// function-key configuration, and whether its registered biometric type
// contradicts what it reports. Versions are major.minor (M, m) with the
// firmware variation v. The rules only read their inputs and write the
// terminal's flags; the steps decide the states.
namespace RegrasFirmware {

// The bar-code cipher table is taken by a firmware of the synchronous modes'
// version check: majors 2 to 5 and 9 on, 1 from 1.32, 8 from 8.80.
bool CriptografiaBarras(qint32 maior, qint32 menor);

// The synchronous modes' check of a biometric terminal of model 1 or 3: the
// no-finger lists and whether the firmware takes biometric settings. Resets
// the flags it decides first.
void CapacidadesBiometricas(CZarvo &z, qint32 maior, qint32 menor, qint32 variacao);

// The event library's check, over the answer the terminal object has read
// (LerVersaoFirmware): capability flags for a terminal with or without
// biometrics. Returns the state that follows: 78 for the biometric
// settings, 84 for the access line, else 2.
qint32 CapacidadesEventos(CZarvo &z, qint32 maior, qint32 menor, qint32 variacao);

// The registered biometric type does not match what the terminal reports.
bool TipoBioInvalido(const CZarvo &z);

// The second version check of the synchronous modes: the firmware takes the
// function-key configuration.
bool ConfiguraFuncoes(const CZarvo &z, qint32 maior, qint32 menor, qint32 variacao);
// The same check on the event library's answer (an access-line biometric
// terminal always takes it).
bool ConfiguraFuncoesEventos(
    CZarvo &z, qint32 maior, qint32 menor, qint32 variacao, quint8 tipoBiometria);

// The Lumo network option byte: 4 send templates, 8 receive templates,
// 16 transmit registrations.
quint8 ByteRedeLumo(const CZarvo &z);

// The entry kind of the entry configuration: 2 both readers usable, 0
// reader 1 only, 1 reader 2 only, 0 none. A reader is usable when it is
// accepted and not blocked.
quint8 TipoEntrada(const CZarvo &z);

} // namespace RegrasFirmware
