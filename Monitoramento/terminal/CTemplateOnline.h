#pragma once

#include <QByteArray>
#include <QString>

// The fingerprint template transfer under way at one terminal: terminal
// number, user and the two templates as bytes.
struct CTemplateOnline
{
    qint16 Numero = 0;
    QString Usuario;
    QByteArray TemplateA;
    QByteArray TemplateB;
};
