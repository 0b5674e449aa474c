/*
 * Holds one constant table of the words that mark each reason for a denial, and picks from it the
 * different texts by which one reason can be recognised. The table is built at the first call and
 * shared by reference afterwards.
 */
#include "MarcasAcessoNegado.h"

namespace MarcasAcessoNegado {

const QList<Marcas> &Tabela()
{
    // The monitor's texts 3014 and 3009 in each language; the time-zone and
    // blocked-user rows are written in Portuguese by the decision itself.
    static const QList<Marcas> tabela {
        { Motivo::AntiPassback,
            { "Sistema anti-passback", "Sistema anti-passback", "Anti-passback system",
                "Système anti-passback" } },
        { Motivo::RotaInvalida,
            { "Rota inválida", "Ruta inválida", "Invalid route", "Itinéraire invalide" } },
        { Motivo::ForaDaFaixa,
            { "Fora da faixa de Horário ou Local sem permissão",
                "Fora da faixa de Horário ou Local sem permissão",
                "Fora da faixa de Horário ou Local sem permissão",
                "Fora da faixa de Horário ou Local sem permissão" } },
        { Motivo::UsuarioBloqueado,
            { "Usuário Bloqueado", "Usuário Bloqueado", "Usuário Bloqueado",
                "Usuário Bloqueado" } },
    };
    return tabela;
}

QStringList Padroes(Motivo motivo)
{
    QStringList padroes;
    for (const Marcas &m : Tabela()) {
        if (m.motivo != motivo)
            continue;
        // Words that languages share are listed once: ForaDaFaixa yields one text from its four
        // equal entries, AntiPassback three, as its Portuguese and Spanish are the same.
        for (const char *p : m.idiomas) {
            const QString texto = QString::fromUtf8(p);
            if (!padroes.contains(texto))
                padroes << texto;
        }
    }
    return padroes;
}

} // namespace MarcasAcessoNegado
