#pragma once

#include <Conexao.h>

#include <QString>

// The terminal events of the reports' fixture (FixtureRelatorios): a
// million Eventos rows over 2026, one every 31 seconds (86,400 in March),
// their types turning through the codes 1 to 37 (37 is no kind), each
// tenth raised by terminal 2, which is not registered. Added once per
// engine to the kept fixture; a later run finds them complete.
namespace FixtureEventos {

inline constexpr qint64 Eventos = 1000000;
inline constexpr qint64 SegundosEntreEventos = 31;

// Adds the events when they are missing or incomplete; false with the
// reason in erro.
bool Acrescentar(platform::database::Conexao &conexao, QString &erro);

} // namespace FixtureEventos
