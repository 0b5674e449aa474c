#pragma once

namespace platform::database {
class ConstrutorEsquema;
}

namespace EsquemaPortaris {

using platform::database::ConstrutorEsquema;

// Tables and columns unchanged since the oldest known databases (1.9.0): the
// current description and the updater's 1.9.0 baseline both build them here.
// A function whose name ends in "Originais" leaves its table the current one
// with the columns, keys and indexes every version shares, so the caller goes
// on adding what its own version has.

// Persons, and the employees' columns up to their blocking period.
void descreverPessoasEFuncionariosOriginais(ConstrutorEsquema &e);
// The visitors' columns up to the rules they may ignore; the name index is
// named differently in the oldest databases, so the caller adds it.
void descreverVisitantesOriginais(ConstrutorEsquema &e);
// The visits without their own number.
void descreverVisitasOriginais(ConstrutorEsquema &e);
// Messages to show to a person, and the companies' name.
void descreverMensagensEEmpresasOriginais(ConstrutorEsquema &e);
// Departments, and the access locations' name.
void descreverDepartamentosELocaisOriginais(ConstrutorEsquema &e);
// Who may pass at which location.
void descreverPermissoesDeLocais(ConstrutorEsquema &e);
// Access profiles and time zones, with their data and permissions.
void descreverPerfisEZonas(ConstrutorEsquema &e);
// The terminal table with its oldest columns up to the Lumo flags.
void descreverZarvosOriginais(ConstrutorEsquema &e);
// Who is in, and the export files' columns up to their texts.
void descreverPresencaEArquivosOriginais(ConstrutorEsquema &e);

// A later table unchanged since the upgrade step that brings it: the step and
// the current description both build it here.

// What the terminals report about themselves.
void descreverInformacaoZarvoOnline(ConstrutorEsquema &e);

// Ours: the releases whose passage's row is in Bilhetes, by the identity the
// monitor gave each release when it journaled it, written in the same
// transaction as the row. It tells a release's row from any other of the
// same person at the same terminal and second, across restarts and across
// the stations that share the database.
void descreverLiberacoesGravadas(ConstrutorEsquema &e);

} // namespace EsquemaPortaris
