#include "modDBPic.h"

#include <QLabel>
#include <QPixmap>

namespace modDBPic {

bool CarregarFotoBD(
    QLabel &controle, const platform::database::Registros *registros, const QString &coluna)
{
    if (!registros)
        return false;
    QPixmap foto;
    if (registros->eof() || !registros->temCampo(coluna) || registros->nulo(coluna)
        || !foto.loadFromData(registros->bytes(coluna))) {
        controle.setPixmap(QPixmap());
        return false;
    }
    controle.setPixmap(foto);
    return true;
}

} // namespace modDBPic
