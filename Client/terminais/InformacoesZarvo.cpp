/*
 * Turns what the terminals reported into rows of nine display texts. Carregar runs one joined
 * query and passes the raw columns through the functions that word the equipment, firmware and
 * biometric cells. Titles and widths come from one constant table, in the same column order.
 * Position alone ties a cell to its title, width and alignment, so a column moved in one place
 * must be moved in the others too. No state is kept between calls.
 */
#include "InformacoesZarvo.h"

#include "Conexao.h"
#include "modInternacional.h"

namespace InformacoesZarvo {

namespace {

struct ColunaInformacao
{
    qint32 texto; // 0: the title is the literal
    const char *literal;
    int largura;
};

// The size is fixed by kColunas: a row too many does not compile, but a missing one is filled with
// zeros and gives an empty title of width 0.
const ColunaInformacao ColunasInformacao[kColunas] = {
    { 0, "Zarvo", 1600 },
    { 3609, nullptr, 1100 },
    { 13747, nullptr, 4800 },
    { 13751, nullptr, 2800 },
    { 0, "IP", 1200 },
    { 13752, nullptr, 1200 },
    { 13753, nullptr, 1200 },
    { 13754, nullptr, 600 },
    { 0, "Gateway", 1200 },
};

QString SemEComercial(QString texto)
{
    // Qt labels take "&" as the mark of a shortcut letter. The argument is a copy, so the caller's
    // text stays whole.
    return texto.remove(QLatin1Char('&'));
}

} // namespace

QStringList Titulos()
{
    QStringList t;
    for (const auto &c : ColunasInformacao)
        t << (c.texto ? modInternacional::CarregarTexto(c.texto) : QString::fromLatin1(c.literal));
    return t;
}

QList<int> LargurasTwips()
{
    QList<int> l;
    for (const auto &c : ColunasInformacao)
        l << c.largura;
    return l;
}

bool AlinhadaADireita(int coluna)
{
    return coluna >= 4 && coluna < kColunas;
}

QString TextoFirmware(const QString &linha, const QString &versaoFirmware,
    const QString &complementar, const QString &complementarBio)
{
    QString t = linha + QStringLiteral("-> FW: ") + versaoFirmware;
    // With line "X", firmware "1.2" and complementary "3.1" and "2.0" the cell reads "X-> FW:
    // 1.2-> FW Comp. 3.1-> 2.0"; with "0.0" it stops after "1.2".
    if (complementar != QStringLiteral("0.0") && !complementar.isEmpty())
        t += QStringLiteral("-> FW Comp. ") + complementar + QStringLiteral("-> ")
            + complementarBio;
    return t;
}

QString TextoBiometria(const QString &tecnologia, const QString &modulo, const QString &versao)
{
    if (tecnologia.isEmpty())
        return {};
    return tecnologia + QStringLiteral(" -> Modulo: ") + modulo + QStringLiteral(" -> v.: ")
        + versao;
}

QString TraduzirEquipamento(const QString &palavra)
{
    struct Equipamento
    {
        const char *palavra;
        qint32 texto;
    };
    static constexpr Equipamento Conhecidos[] = {
        { "CATRACA", 1409 },
        { "TORNIQUETE", 13745 },
        { "COLETOR", 13760 },
        { "COLETOR URNA", 13762 },
    };
    // The whole word must match, whatever its case: "Coletor &Urna" finds "COLETOR URNA" and not
    // "COLETOR".
    const QString e = SemEComercial(palavra).toUpper();
    for (const auto &c : Conhecidos) {
        // The system's texts as they stand, without word renaming.
        if (e == QLatin1String(c.palavra))
            return SemEComercial(modInternacional::CarregarTextoParametros(c.texto, {}));
    }
    // An unknown word keeps the case it was reported in; the upper-case form serves the comparison
    // alone.
    return SemEComercial(palavra);
}

platform::database::ErroBanco Carregar(
    platform::database::Conexao &conexao, QList<QStringList> &linhas)
{
    linhas.clear();
    // A terminal is listed when it reported, its line is known and it is
    // registered.
    auto r = conexao.consultar(QStringLiteral(
        "SELECT NumeroZarvo, I.Descricao AS descricao, L.Descricao AS linha, VersaoFirmware, "
        "ModuloBiometrico, VersaoModuloBio, Equipamento, Ip_equipamento, Ip_servidor, "
        "PadraoCartao, MascaraRede, Porta_Servidor, Gateway, VFWComplementar, "
        "FWComplementarBio, TecnologiaBio "
        "FROM InformacaoZarvoOnline "
        "INNER JOIN LinhaProduto L ON L.Codigo = InformacaoZarvoOnline.CodigoLinha "
        "INNER JOIN Zarvos I ON I.Numero = InformacaoZarvoOnline.NumeroZarvo "
        "ORDER BY I.Numero"));
    if (!r.ok())
        return r.erro();
    QList<QStringList> lidas;
    for (r.primeiro(); !r.eof(); r.proximo()) {
        // Reads from the record r stands on at the moment of the call, so a row's cells must be
        // built before proximo().
        const auto t = [&r](const char *campo) {
            const QVariant v = r.valor(QString::fromLatin1(campo));
            return v.isNull() ? QString() : v.toString();
        };
        lidas << QStringList { t("NumeroZarvo") + QStringLiteral(" - ") + t("descricao"),
            TraduzirEquipamento(t("Equipamento")),
            TextoFirmware(
                t("linha"), t("VersaoFirmware"), t("VFWComplementar"), t("FWComplementarBio")),
            TextoBiometria(t("TecnologiaBio"), t("ModuloBiometrico"), t("VersaoModuloBio")),
            t("Ip_equipamento"), t("MascaraRede"), t("Ip_servidor"), t("Porta_Servidor"),
            t("Gateway") };
    }
    linhas = lidas;
    return {};
}

} // namespace InformacoesZarvo
