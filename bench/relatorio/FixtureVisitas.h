#pragma once

#include <Conexao.h>

#include <QString>

// The visits of the reports' fixture (FixtureRelatorios): 10,000 visitors
// (codes from 200,001) with 100,000 visits over 2026, one starting every
// 315 seconds (about 8,500 in March), each two hours long, visitor after
// visitor in turn and each visiting its own employee; each visit with the
// visitor's entry 5 minutes after its start and exit 5 minutes before its
// end in Bilhetes, as the monitor records them. Added once per engine to
// the kept fixture; a later run finds them complete.
namespace FixtureVisitas {

inline constexpr qint64 Visitantes = 10000;
inline constexpr qint64 Visitas = 100000;
inline constexpr qint64 PrimeiroVisitante = 200001;
inline constexpr qint64 SegundosEntreVisitas = 315;
inline constexpr qint64 DuracaoVisita = 7200;

// Adds the visits when they are missing or incomplete; false with the
// reason in erro.
bool Acrescentar(platform::database::Conexao &conexao, QString &erro);

} // namespace FixtureVisitas
