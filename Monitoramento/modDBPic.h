#pragma once

#include "Registros.h"

#include <QString>

class QLabel;

// Photos kept in database columns, shown in the monitor's windows.
namespace modDBPic {

// Puts the picture held in the column of the current row into the control.
// False, with the control emptied, when there is no result, no row, no such
// column, a Null or a value that is no picture the platform can read. The
// picture is read from memory: no temporary file is left behind.
bool CarregarFotoBD(
    QLabel &controle, const platform::database::Registros *registros, const QString &coluna);

} // namespace modDBPic
