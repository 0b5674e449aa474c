#pragma once

#include "cRenomear.h"

#include <QList>
#include <QString>

#include <optional>
#include <utility>

namespace platform::database {
class Conexao;
}

// The installation's own words for words of the program's texts (table
// Renomear), loaded once at start; every text the loader hands out passes
// through them.
namespace modRenomear {

// One row of Renomear; a Null De or Para is nullopt.
struct LinhaRenomear
{
    qint32 Codigo = 0;
    std::optional<QString> De;
    std::optional<QString> Para;
};

// The rows as the database layer reads them for CarregarRenomear.
inline constexpr auto kConsultaRenomear = "SELECT Codigo, De, Para FROM Renomear ORDER BY Codigo";

// Replaces the pairs of this run by the rows, in their order. Loading stops at
// the first row it cannot take (a Null De or Para, a Codigo seen before), and
// at erroLeitura when the reading of the rows failed after them; the pairs
// taken before stay, and the stop is written to the log. Answers how many
// pairs were taken.
int CarregarRenomear(const QList<LinhaRenomear> &linhas, const QString &erroLeitura = {});
// The same from table Renomear of the program's database. A failure stops the
// loading where it happened and keeps the pairs read before; it is logged,
// never shown.
int CarregarRenomear(platform::database::Conexao &conexao);

// The pairs of this run, keyed by the text of Codigo, in loading order.
const QList<std::pair<QString, cRenomear>> &colRenomear();

// The text after renaming: every "&" removed, then each pair in order
// replaces the first occurrence of its De (compared without regard to case)
// by its Para. When no pair changed anything, the text comes back as it was,
// "&" marks included.
QString RenomearTexto(const QString &texto);

} // namespace modRenomear
