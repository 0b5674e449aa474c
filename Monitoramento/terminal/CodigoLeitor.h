#pragma once

#include <QtGlobal>

// How a reader type of the register is told to a terminal in its
// configuration blocks, online and offline alike.
namespace CodigoLeitor {

inline bool leitorCodigoBarras(qint32 tipoLeitor)
{
    return tipoLeitor >= 2 && tipoLeitor <= 7;
}

inline quint8 codigoNoBloco(qint32 tipoLeitor, quint8 numDigitos)
{
    switch (tipoLeitor) {
    case 1:
        return 1;
    case 2:
    case 3:
    case 6:
    case 7:
        return 2;
    case 4:
        return numDigitos == 8 ? 6 : 3;
    case 5:
        return 4;
    case 8:
        return 5;
    default:
        return 0; // 0, and any reader type the terminal does not know
    }
}

} // namespace CodigoLeitor
