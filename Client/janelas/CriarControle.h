#pragma once

#include <shared/modInternacionalJanelas.h>

#include <QString>
#include <QWidget>

// A control of a window, named as the translation and the tests find it,
// with its text number (0: none).
template<typename W> W *CriarControle(QWidget *pai, const QString &nome, qint32 tag = 0)
{
    auto *w = new W(pai);
    w->setObjectName(nome);
    if (tag != 0)
        modInternacional::DefinirTag(*w, tag);
    return w;
}

template<typename W> W *CriarControle(QWidget *pai, const char *nome, qint32 tag = 0)
{
    return CriarControle<W>(pai, QString::fromLatin1(nome), tag);
}
