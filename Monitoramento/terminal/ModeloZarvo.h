#pragma once

#include <QtGlobal>

// What the terminal told the monitor of itself: the model line and firmware
// its identification answers gave, the capabilities the firmware rules grant
// from them, the reader type (loaded with the settings, then changed by the
// identification and the configuration steps), the card lists it holds, and
// its housing sensor's last report. Written while the monitor runs, so it is
// not part of the settings; a reload keeps it, except the reader type the
// load reads again.
struct ModeloZarvo
{
    qint32 TipoLeitor = 0;
    bool IsListaBloqueadaZarvo = false;
    bool IsListaLiberadaZarvo = false;

    bool VersaoFwOKparaPingTCP = false;
    bool VersaoFwOKparaCriptoQXB = false;
    bool ZarvoNet3 = false, ZarvoAcesso2 = false, isAcesso2Complementar = false,
         ZarvoNet3UsaBio = false;
    qint16 versaoFW = 0;

    // The housing sensor's last reported status (0 to 3), -1 until the
    // terminal reported one; and whether it stands open (0 closed).
    qint16 TamperAlterado = -1;
    qint16 TamperAberto = 0;
};
