/*
 * Shows the photo of the current row in a label, testing for the end of the rows, a missing column
 * and a Null before reading any bytes.
 */
#include "modDBPic.h"

#include <modDBPicPessoa.h>

#include <QLabel>
#include <QPixmap>

namespace modDBPic {

bool CarregarFotoBD(
    QLabel &controle, const platform::database::Registros *registros, const QString &coluna)
{
    if (!registros)
        return false;
    if (registros->eof() || !registros->temCampo(coluna) || registros->nulo(coluna)) {
        controle.setPixmap(QPixmap());
        return false;
    }
    // Read as the register stored it.
    const QImage foto = modDBPic::LerFotoBD(registros->bytes(coluna));
    // A null image gives a null pixmap, which clears the label.
    controle.setPixmap(QPixmap::fromImage(foto));
    return !foto.isNull();
}

} // namespace modDBPic
