#pragma once

#include <QIODevice>
#include <QList>
#include <QString>

#include <functional>

// Reads back a zip archive the programs wrote (a workbook): its central
// directory, and each member inflated with its size and CRC checked, so
// that an archive cut short or with a member damaged is told from a whole
// one. Stored and deflated members; no ZIP64, no encryption (the workbook
// library writes neither unless asked).
namespace LeituraZip {

struct Membro
{
    QString nome;
    quint16 metodo = 0;
    quint32 crc = 0;
    quint64 comprimido = 0;
    quint64 tamanho = 0;
    quint64 cabecalhoLocal = 0;
};

struct Indice
{
    QList<Membro> membros;
    // Why the directory could not be read; empty when it was.
    QString erro;
    const Membro *membro(const QString &nome) const;
};

[[nodiscard]] Indice LerIndice(QIODevice &zip);

// The member's bytes in blocks, as they are inflated; receber returns false
// to stop early (no error). Empty when the member is whole (its size and
// CRC those of the directory), or why it is not.
[[nodiscard]] QString LerMembro(QIODevice &zip, const Membro &membro,
    const std::function<bool(const char *, qsizetype)> &receber);

} // namespace LeituraZip
