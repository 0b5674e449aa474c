#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QStringList>
#include <QtEndian>

namespace teste {

// A file that carries a stamp of its own making: the marker, then the words.
inline QByteArray carimbo(
    quint32 assinatura, quint32 arquivoMS, quint32 arquivoLS, quint32 produtoMS, quint32 produtoLS)
{
    QByteArray b
        = QByteArrayLiteral("cabecalho qualquer ") + QByteArrayLiteral("PORTARIS-VERSIONINFO-1");
    b.append(2, '\0');
    const quint32 palavras[13] = { assinatura, 0x10000u, arquivoMS, arquivoLS, produtoMS, produtoLS,
        0x3F, 0, 0, 1, 0, 0, 0 };
    for (quint32 p : palavras) {
        char le[4];
        qToLittleEndian(p, le);
        b.append(le, 4);
    }
    return b + QByteArrayLiteral(" resto");
}

// The stamp of a version "a.b.c.d".
inline QByteArray carimboVersao(const QString &versao)
{
    const QStringList p = versao.split(QLatin1Char('.'));
    const quint32 ms = (p.at(0).toUInt() << 16) | p.at(1).toUInt();
    const quint32 ls = (p.at(2).toUInt() << 16) | p.at(3).toUInt();
    return carimbo(0xFEEF04BDu, ms, ls, ms, ls);
}

// Writes a file stamped with that version; false when it cannot.
inline bool gravarCarimbado(const QString &caminho, const QString &versao)
{
    QFile f(caminho);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(carimboVersao(versao)) > 0;
}

} // namespace teste
