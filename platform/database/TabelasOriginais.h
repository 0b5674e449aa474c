#pragma once

namespace platform::database {

class ConstrutorEsquema;

// Tables and columns unchanged since the oldest known databases (1.9.0): the
// current description and the updater's 1.9.0 baseline both build them here.

// Access profiles and time zones, with their data and permissions.
void descreverPerfisEZonas(ConstrutorEsquema &e);
// The terminal table with its oldest columns up to the Lumo flags; the table
// stays the current one, so the caller goes on adding its own columns.
void descreverZarvosOriginais(ConstrutorEsquema &e);

} // namespace platform::database
