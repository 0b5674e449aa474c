#pragma once

#include "TabelaTextos.h"

#include <QString>

#include <memory>

// The texts of PortarisMon: its string table in Portuguese, English, Spanish
// and French, carried in the program.
namespace TextosMonitor {

inline constexpr auto kRecurso = ":/Monitoramento/TextosMonitor.tsv";

// The table, read once from the program's resources; null with the reason
// when it cannot be read (a build fault: the program cannot run without it).
std::shared_ptr<const TabelaTextos> Tabela(QString *erro = nullptr);

// Makes the table and the monitor's language offsets those of the run.
bool Instalar(QString *erro = nullptr);

} // namespace TextosMonitor
