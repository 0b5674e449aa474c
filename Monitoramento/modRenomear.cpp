/*
 * Turns the rows of the renaming query into a list and hands it to the overload that takes rows,
 * which gives the count returned.
 */
#include "modRenomear.h"

using platform::database::Registros;

namespace modRenomear {

int CarregarRenomear(platform::database::Conexao &conexao)
{
    Registros r = conexao.consultar(QString::fromLatin1(kConsultaRenomear));
    QList<LinhaRenomear> linhas;
    for (r.primeiro(); r.ok() && !r.eof(); r.proximo()) {
        LinhaRenomear linha;
        linha.Codigo = static_cast<qint32>(r.inteiro(QStringLiteral("Codigo")));
        if (!r.nulo(QStringLiteral("De")))
            linha.De = r.texto(QStringLiteral("De"));
        if (!r.nulo(QStringLiteral("Para")))
            linha.Para = r.texto(QStringLiteral("Para"));
        linhas.append(linha);
    }
    // Asked only after the loop, so a read that fails midway passes its message along with the
    // rows already gathered.
    return CarregarRenomear(linhas, r.ok() ? QString() : r.erro().mensagem);
}

} // namespace modRenomear
