#pragma once

#include <shared/TabelasTemplatesZarvo.h>

#include <QByteArray>
#include <QString>

#include <array>
#include <optional>

// The template queue's plain rules, shared by the terminal object's template
// job and write-off: the tables of a technology (shared with the
// administration program), how a stored template text splits into the two
// templates, the board's verdict codes.
namespace modTemplatesZarvo {

struct ParTemplates
{
    QByteArray TemplateA;
    QByteArray TemplateB;
};

// The two templates a queue row's Template (and Template2) hold, told apart
// by the length of Template; none when Template is NULL.
std::optional<ParTemplates> SepararTemplateArmazenado(
    const std::optional<QByteArray> &templateTexto, const std::optional<QByteArray> &template2);

// 256 bytes: byte i is the hexadecimal pair at characters 2i and 2i+1 of the
// text, 0 where the text has ended or the pair is not hexadecimal.
QByteArray HexParaBytes(const QString &texto);

// The board's status byte turned into the monitor's verdict: 0 none yet,
// 1 done, 2 refused, 3 user exists, 4 base full, 253 as read.
qint32 TraduzirRetornoBio(qint32 status);

} // namespace modTemplatesZarvo
