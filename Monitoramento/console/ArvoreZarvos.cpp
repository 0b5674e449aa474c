/*
 * Builds the terminal tree's nodes as plain values from each terminal's configuration. NoZarvo
 * gives the terminal's own node and Filhos the nodes below it, and Preenchimento varies the
 * pictures and children. LiberacoesPermitidas works out the permission that Filhos takes as a
 * flag.
 */
#include "console/ArvoreZarvos.h"

#include "CSecurityPolicy.h"
#include "SessaoOperador.h"
#include "terminal/CZarvo.h"

#include <modInternacional.h>

namespace ArvoreZarvos {

namespace {

constexpr qint32 kAbrirPorta = 1221;
constexpr qint32 kAbrirPortaLeitor1 = 1222;
constexpr qint32 kAbrirPortaLeitor2 = 1223;
constexpr qint32 kLiberar = 1224;

// Any door other than 1 gives the relay of door 2, so callers must first rule out 0, a reader
// without a door.
quint8 releDaPorta(const CZarvo &z, qint32 porta)
{
    return porta == 1 ? z.Configuracao().Porta1Rele : z.Configuracao().Porta2Rele;
}

// The suffix makes the key unique under its terminal: terminal 12 with "P1" gives "I12P1".
No filho(const CZarvo &z, const QString &sufixo, qint32 textoId, const QVariant &tag)
{
    return { ChaveZarvo(z) + sufixo, modInternacional::CarregarTexto(textoId),
        QString::fromLatin1(FiguraPorta), tag };
}

} // namespace

QString ChaveZarvo(const CZarvo &zarvo)
{
    return QStringLiteral("I%1").arg(zarvo.Configuracao().Numero);
}

QString FiguraZarvo(const CZarvo &z, Preenchimento modo)
{
    // The turnstile test comes first, so it wins over biometrics. Each name ends in X, the form
    // for a terminal not answering; FiguraRespondendo later turns "LumoX" into "Lumo".
    if (z.Configuracao().Catraca)
        return z.Configuracao().CatracaInvertida ? QStringLiteral("CatracaInvX")
                                                 : QStringLiteral("CatracaNormalX");
    // Only the load knows the tourniquet's picture.
    if ((modo == Preenchimento::Carga && z.Configuracao().IsTorniquete)
        || z.Configuracao().UsaBiometria)
        return QStringLiteral("LumoX");
    return QStringLiteral("ZarvoX");
}

No NoZarvo(const CZarvo &z, qint32 posicao, Preenchimento modo)
{
    // The position is stored in one byte, so it must not exceed 255.
    return { ChaveZarvo(z), z.Configuracao().Nome, FiguraZarvo(z, modo),
        QVariant(quint8(posicao)) };
}

std::vector<No> Filhos(const CZarvo &z, bool permitidas, Preenchimento modo)
{
    std::vector<No> r;
    if (!permitidas)
        return r;
    const bool porta1 = z.Configuracao().Leitor1Porta != 0;
    const bool porta2 = z.Configuracao().Leitor2Porta != 0;
    // A turnstile of the Sedmara line opens no door of reader 1 from here,
    // except in the tree an operator change builds.
    const bool sedmara = modo != Preenchimento::TrocaOperador && z.Configuracao().Catraca
        && z.Configuracao().VersaoSedmara;
    if (porta1 && !sedmara) {
        // The caption names the reader only when the two readers open different doors. Doors 1 and
        // 2 give P1 and P2 with reader captions; door 1 on both gives a single P1 with the general
        // caption.
        const bool outraPorta
            = porta2 && z.Configuracao().Leitor2Porta != z.Configuracao().Leitor1Porta;
        r.push_back(filho(z, QStringLiteral("P1"), outraPorta ? kAbrirPortaLeitor1 : kAbrirPorta,
            QVariant(releDaPorta(z, z.Configuracao().Leitor1Porta))));
    }
    // A door shared with reader 1 is not repeated, even when the Sedmara rule left out its node.
    // When only reader 2 has a door, it takes the key P1 and the general caption.
    if (porta2 && (!porta1 || z.Configuracao().Leitor1Porta != z.Configuracao().Leitor2Porta))
        r.push_back(filho(z, porta1 ? QStringLiteral("P2") : QStringLiteral("P1"),
            porta1 ? kAbrirPortaLeitor2 : kAbrirPorta,
            QVariant(releDaPorta(z, z.Configuracao().Leitor2Porta))));

    struct Liberacao
    {
        bool aplica;
        const char *tipo;
    };
    // The load and an operator change add the first kind that applies; a
    // reset adds every kind, in its own order.
    const std::vector<Liberacao> ordem = modo == Preenchimento::Reset
        ? std::vector<Liberacao> { { z.Configuracao().Catraca, "C" },
              { z.Configuracao().ColetorUrna, "CAN" }, { z.Configuracao().IsTorniquete, "T" } }
        : std::vector<Liberacao> { { z.Configuracao().Catraca, "C" },
              { z.Configuracao().IsTorniquete, "T" }, { z.Configuracao().ColetorUrna, "CAN" } };
    for (const Liberacao &l : ordem) {
        if (!l.aplica)
            continue;
        const QString tipo = QString::fromLatin1(l.tipo);
        r.push_back(filho(z, tipo, kLiberar, tipo));
        // A terminal with both Catraca and ColetorUrna gets only "C" on a load, but "C" and "CAN"
        // on a reset.
        if (modo != Preenchimento::Reset)
            break;
    }
    return r;
}

bool LiberacoesPermitidas(CSecurityPolicy &politica, const SessaoOperador &operador)
{
    // An administrator is accepted before the policy is read; for others an unreadable policy
    // counts as a refusal.
    return operador.NivelDeAcesso == SessaoOperador::NivelAdministrador
        || politica.OperatorOpenDoorOnMon().value_or(false);
}

QString FiguraSemResposta(const QString &figura)
{
    return figura.endsWith(QLatin1Char('X')) ? figura : figura + QLatin1Char('X');
}

QString FiguraRespondendo(const QString &figura)
{
    return figura.endsWith(QLatin1Char('X')) ? figura.chopped(1) : figura;
}

} // namespace ArvoreZarvos
