/*
 * Decides whether a card number may be given out, from counting queries on Cartoes and Zarvos and
 * a lookup of provisional cards. Each public check first settles what the text alone can settle,
 * then runs its queries in turn and returns at the first one that fails or decides the answer.
 * Errors travel up through contar, so a result's ok() has to be tested before its value is read.
 * The order of the tests matters, since later ones rely on what earlier ones ruled out.
 */
#include "RegrasCartao.h"

#include "ChaveCartao.h"

#include <Conexao.h>

using platform::database::ErroBanco;
using platform::database::Registros;
using platform::database::ResultadoBanco;

RegrasCartao::RegrasCartao(platform::database::Conexao &conexao, CCartaoProvisorio::Relogio relogio)
    : m_conexao(conexao)
    , m_relogio(std::move(relogio))
{ }

ResultadoBanco<qint64> RegrasCartao::contar(const QString &sql, const QVariantList &valores)
{
    const Registros r = m_conexao.consultar(sql, valores);
    if (!r.ok())
        return r.erro();
    // COUNT(*) without grouping yields a row even when nothing matches. An empty result is
    // therefore reported as a failure: read as 0 it would pass for "no terminal has this master
    // card".
    if (r.vazio())
        return ErroBanco::outro(QStringLiteral("a count returned no row"));
    return r.valor(0).toLongLong();
}

ResultadoBanco<qint64> RegrasCartao::cartoesLivresOuDe(
    const QString &numero, qint32 pessoa, bool offline)
{
    return contar(QStringLiteral("SELECT COUNT(*) AS Total FROM Cartoes WHERE NUM_CARTAO = ? AND "
                                 "(COD_PESSOA IS NULL OR COD_PESSOA = ?) AND Offline = ?"),
        { numero, pessoa, offline });
}

ResultadoBanco<bool> RegrasCartao::nenhumTerminalComMaster(const QString &numero)
{
    const auto terminais = contar(QStringLiteral("SELECT COUNT(*) AS cMaster FROM Zarvos WHERE ")
            + ChaveCartao::Igual(QStringLiteral("CartaoMaster")),
        { numero });
    if (!terminais.ok())
        return terminais.erro();
    return *terminais == 0;
}

ResultadoBanco<RegrasCartao::Disponibilidade> RegrasCartao::CartaoDisponivel(
    qint32 pessoa, const QString &numero)
{
    if (numero.isEmpty())
        return Disponibilidade::Disponivel;
    const auto cartoes = contar(
        QStringLiteral("SELECT COUNT(*) AS Total FROM Cartoes WHERE NUM_CARTAO = ?"), { numero });
    if (!cartoes.ok())
        return cartoes.erro();
    if (*cartoes == 0)
        return Disponibilidade::Inexistente;
    // The number is known to exist by now, so this only asks who holds it. With holder 12, person
    // 12 gets Disponivel and person 15 gets DeOutraPessoa. A person's own card returns here,
    // before the offline test, so its offline switch does not matter.
    const Registros titular = m_conexao.consultar(
        QStringLiteral(
            "SELECT COD_PESSOA FROM Cartoes WHERE NUM_CARTAO = ? AND COD_PESSOA IS NOT NULL"),
        { numero });
    if (!titular.ok())
        return titular.erro();
    if (!titular.vazio())
        return titular.inteiro(QStringLiteral("COD_PESSOA")) != pessoa
            ? Disponibilidade::DeOutraPessoa
            : Disponibilidade::Disponivel;
    // No row of this number has a holder at this point, so the count can only come from free
    // cards.
    const auto offline = cartoesLivresOuDe(numero, pessoa, true);
    if (!offline.ok())
        return offline.erro();
    return *offline > 0 ? Disponibilidade::SomenteOffline : Disponibilidade::Disponivel;
}

ResultadoBanco<bool> RegrasCartao::ValidarCartaoMaster(const QString &cartao)
{
    if (cartao.trimmed().isEmpty())
        return true;
    // Master cards are numbers: a text that is not one is none of them.
    const auto numero = ChaveCartao::Numero(cartao);
    if (!numero)
        return true;
    return nenhumTerminalComMaster(*numero);
}

ResultadoBanco<bool> RegrasCartao::ValidarSenhaAcessoMaster(const QString &senha)
{
    const QString texto = senha.trimmed();
    if (texto.isEmpty())
        return true;
    // A password of zeros, or one that is no positive number, never may.
    const QString numero = ChaveCartao::NumeroDosDigitosIniciais(texto);
    if (numero == QLatin1String("0"))
        return false;
    return nenhumTerminalComMaster(numero);
}

ResultadoBanco<bool> RegrasCartao::ValidarCartao(qint32 visitante, const QString &cartao)
{
    if (cartao.isEmpty())
        return true;
    const auto numero = ChaveCartao::Numero(cartao);
    if (!numero)
        return false; // no card of the register is called so
    CCartaoProvisorio provisorio;
    provisorio.CreateCadastro(m_conexao);
    provisorio.DefinirRelogio(m_relogio);
    // False means either that no current loan was found or that the lookup failed; UltimoErro
    // tells the two apart and has to be read before going on.
    if (provisorio.CarregarPorCartao(cartao.trimmed(), std::nullopt))
        return false; // lent until a moment still ahead
    if (!provisorio.UltimoErro().ok())
        return provisorio.UltimoErro();
    const auto livre = cartoesLivresOuDe(cartao, visitante, false);
    if (!livre.ok())
        return livre.erro();
    // Zero covers a card missing from the register, one held by someone else and one kept for
    // offline use; this check does not tell them apart as CartaoDisponivel does.
    if (*livre == 0)
        return false;
    // Number zero is refused even when the register lists it as a free card.
    if (*numero == QLatin1String("0"))
        return false;
    return nenhumTerminalComMaster(*numero);
}

ResultadoBanco<bool> RegrasCartao::CartaoSomenteOffline(const QString &cartao)
{
    if (cartao.isEmpty())
        return true;
    const auto total
        = contar(QStringLiteral("SELECT COUNT(*) AS Total FROM Cartoes WHERE NUM_CARTAO = ? AND "
                                "COD_PESSOA IS NULL AND Offline = ?"),
            { cartao, true });
    if (!total.ok())
        return total.erro();
    // An offline card that somebody holds and a number missing from the register both count 0 and
    // give false.
    return *total != 0;
}
