/*
 * Builds the report request on the offline accesses in a period, of one card or of them all.
 * CaractereAceito filters single characters, NumeroCartao judges and normalises the whole text,
 * and Conferir uses it to accept or refuse the choice. Comando makes a two-level query, cards and
 * their accesses, and Pedido adds the layout and labels.
 */
#include "RelatoriosAcessosOffline.h"

#include "PeriodoRelatorio.h"
#include "rptCartoes.h"

#include <modInternacional.h>

using platform::relatorio::ComandoHierarquico;
using platform::relatorio::NivelComando;

namespace RelatoriosAcessosOffline {

bool CaractereAceito(QChar c)
{
    // Ctrl+C, Ctrl+V and Ctrl+X arrive as these control codes. A paste can bring in other
    // characters, so NumeroCartao tests the text again.
    constexpr char16_t Copiar = 3, Colar = 22, Recortar = 24, Retrocesso = 8, Enter = 13;
    switch (c.unicode()) {
    case Copiar:
    case Colar:
    case Recortar:
    case Retrocesso:
    case Enter:
        return true;
    default:
        return c >= u'0' && c <= u'9';
    }
}

std::optional<QString> NumeroCartao(const QString &texto)
{
    const QString t = texto.trimmed();
    if (t.isEmpty() || t.size() > DigitosCartao)
        return std::nullopt;
    for (QChar c : t) {
        // Compared with '0' and '9' because QChar::isDigit would also take the digits of other
        // scripts.
        if (c < u'0' || c > u'9')
            return std::nullopt;
    }
    // Going through a number drops leading zeros: "00123" gives "123" and "000" gives "0".
    // Nineteen digits still fit; past 64 bits toULongLong answers 0, so DigitosCartao has to stay
    // within that.
    return QString::number(t.toULongLong());
}

Recusa Conferir(const Escolha &escolha)
{
    if (!escolha.todos && !NumeroCartao(escolha.cartao))
        return Recusa::CartaoInvalido;
    if (escolha.fim < escolha.inicio)
        return Recusa::PeriodoInvalido;
    return Recusa::Nenhuma;
}

qint32 TextoRecusa(Recusa recusa)
{
    switch (recusa) {
    case Recusa::CartaoInvalido:
        return 13204;
    case Recusa::PeriodoInvalido:
        return 4020;
    case Recusa::Nenhuma:
        break;
    }
    return 0;
}

ComandoHierarquico Comando(const Escolha &escolha)
{
    using PeriodoRelatorio::Precisao;
    // Both bounds fall on second 0: a period ending at 18:30 takes an access at 18:30:00 but not
    // one at 18:30:20.
    const QVariantList periodo { PeriodoRelatorio::Limite(escolha.inicio, Precisao::Minuto),
        PeriodoRelatorio::Limite(escolha.fim, Precisao::Minuto) };
    // The card and the list apply to both levels: the accesses are read for
    // the listed cards only, card by card, so that both are read forward
    // once and no access hangs under no card.
    QString filtro = QStringLiteral("B.DataHora BETWEEN ? AND ? AND C.Offline = ?");
    // Same order as the question marks in filtro: start, end, offline, then the card if one was
    // asked for.
    QVariantList valores = periodo;
    valores << true;
    if (!escolha.todos) {
        filtro += QStringLiteral(" AND C.NUM_CARTAO = ?");
        valores << NumeroCartao(escolha.cartao).value_or(QString());
    }
    NivelComando cartoes;
    cartoes.nome = QStringLiteral("rptAcessosCartoesOffline");
    // The join gives one row per access, so DISTINCT is what keeps a card with three of them from
    // coming three times.
    cartoes.sql = QStringLiteral("SELECT DISTINCT C.NUM_CARTAO FROM Cartoes C "
                                 "INNER JOIN BilhetesOffline B ON C.NUM_CARTAO = B.NumeroCartao "
                                 "WHERE %1 ORDER BY C.NUM_CARTAO")
                      .arg(filtro);
    cartoes.valores = valores;
    NivelComando acessos;
    acessos.nome = QStringLiteral("rptAcessosCartoesOfflineChild");
    // LEFT JOIN keeps an access whose place is not in LocaisDeAcesso; its Descricao is null and
    // Pedido's textosNulos gives the text shown instead.
    acessos.sql = QStringLiteral("SELECT B.NumeroCartao, L.Descricao, B.DataHora "
                                 "FROM BilhetesOffline B "
                                 "INNER JOIN Cartoes C ON C.NUM_CARTAO = B.NumeroCartao "
                                 "LEFT JOIN LocaisDeAcesso L ON B.COD_LOCAL = L.COD_LOCAL "
                                 "WHERE %1 ORDER BY C.NUM_CARTAO, B.Ordem, B.DataHora")
                      .arg(filtro);
    acessos.valores = valores;
    acessos.chavesPai = { QStringLiteral("NUM_CARTAO") };
    acessos.chavesFilho = { QStringLiteral("NumeroCartao") };
    ComandoHierarquico c;
    c.nome = cartoes.nome;
    c.niveis = { cartoes, acessos };
    return c;
}

PedidoRelatorio Pedido(const Escolha &escolha)
{
    PedidoRelatorio pedido;
    pedido.comando = Comando(escolha);
    pedido.layout = rptCartoes::rptAcessosCartoesOffline();
    const auto data = [](const QDateTime &d) {
        return d.toString(QStringLiteral("dd/MM/yyyy HH:mm"));
    };
    pedido.rotulos = {
        { QStringLiteral("Section2"), QStringLiteral("lblDataInicio"), data(escolha.inicio) },
        { QStringLiteral("Section2"), QStringLiteral("lblDataFim"), data(escolha.fim) },
    };
    pedido.textosNulos = { { QStringLiteral("Section1"), QStringLiteral("txtLocal"),
        modInternacional::CarregarTexto(4021) } };
    pedido.textoVazio = 5010;
    pedido.tituloVazio = 1;
    return pedido;
}

} // namespace RelatoriosAcessosOffline
