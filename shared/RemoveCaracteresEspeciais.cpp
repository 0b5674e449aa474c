#include "RemoveCaracteresEspeciais.h"

namespace {

// Compared exactly: a capital I with diaeresis is not among them while the
// small one is, as the time clocks' character set has it.
const QString &caracteresAceitos()
{
    static const QString aceitos
        = QStringLiteral("0123456789àáâãäèéêëìíîïòóôõöùúûüÀÁÂÃÄÈÉÊËÌÍÎÒÓÔÕÖÙÚÛÜçÇñÑ/.,- ");
    return aceitos;
}

bool letraSemAcento(QChar c)
{
    const ushort u = c.toUpper().unicode();
    return u >= 'A' && u <= 'Z';
}

} // namespace

QString RemoveCaracteresEspeciais(const QString &nome)
{
    QString limpo = nome;
    for (QChar &c : limpo) {
        if (!letraSemAcento(c) && !caracteresAceitos().contains(c))
            c = QLatin1Char(' ');
    }
    return limpo;
}
