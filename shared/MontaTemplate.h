#pragma once

#include <QByteArray>
#include <QDateTime>

// The template text of a Nitgen queue row for Bio and Bio Light terminals,
// as the enrolment writes it and the monitor's SepararTemplateArmazenado
// reads it back:
//   Bio (model 1):        template1 (404) + template2 (404) + stamp (8) = 816
//   Bio Light (model 3):  18 x 0x00 + template1 (400) + template2 (400)
//                         + stamp (8) + 9 x 0xFF = 835
// The reader tells a Bio Light row by its length and its zero header, not by
// byte index 20 (the 17-byte-header layout's mark), which in this layout is
// the first template's third byte and may be 3 as well.
namespace modTemplatesZarvo {

// Eight bytes from the moment given, in local time: year / 100, year % 100,
// month, day, hour (0-23), minute, second, 0.
QByteArray MontaDataCadastro(const QDateTime &agora);

QByteArray MontaTemplate(const QByteArray &prmTemplate1, const QByteArray &prmTemplate2,
    bool bioLight, const QDateTime &agora);

} // namespace modTemplatesZarvo
