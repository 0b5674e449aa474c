/*
 * Turns one ticket into a fixed-width text line. Montar picks the identifier, decides whether the
 * line is to be written, and joins the record code from CodigoRegistro with the date, time,
 * identifier and terminal number. The caller's rules steer the choices, and no state is kept
 * between lines.
 */
#include "LayoutCronvel.h"

#include "FormatoDataVB.h"

namespace {

constexpr qint32 kTipoEntrada = 10;
constexpr qint32 kTipoSaida = 11;
constexpr qint32 kDeslocamentoOffline = 100;
constexpr qint32 kUltimaFuncao = 9;
constexpr qsizetype kLarguraId = 16;
constexpr qsizetype kLarguraZarvo = 3;

bool entradaOuSaida(qint32 tipo)
{
    return tipo == kTipoEntrada || tipo == kTipoSaida || tipo == kDeslocamentoOffline + kTipoEntrada
        || tipo == kDeslocamentoOffline + kTipoSaida;
}

QString textoOuVazio(const QVariant &v)
{
    return v.isNull() ? QString() : v.toString();
}

} // namespace

QString LayoutCronvel::SemQuebras(const QString &texto)
{
    if (!texto.contains(QLatin1Char('\r')) && !texto.contains(QLatin1Char('\n')))
        return texto;
    QString limpo = texto;
    limpo.remove(QLatin1Char('\r'));
    limpo.remove(QLatin1Char('\n'));
    return limpo;
}

QString LayoutCronvel::CodigoRegistro(const Regras &regras, const Dados &dados)
{
    const qint32 tipo = dados.tipoMarcacao;
    if (entradaOuSaida(tipo)) {
        // The remainder drops the offline offset: 111 % 100 is 11, an exit, and 110 % 100 is 10,
        // an entry.
        bool saida = tipo % kDeslocamentoOffline == kTipoSaida;
        // Under this rule the ticket's own type no longer counts: an entry of type 10 at position
        // Ultima gets "011".
        if (regras.codigo == Regras::Codigo::PorParidade) {
            switch (dados.posicao) {
            case PosicaoMarcacao::Todas:
                saida = dados.paridade != 0;
                break;
            case PosicaoMarcacao::Primeira:
                saida = false;
                break;
            case PosicaoMarcacao::Ultima:
                saida = true;
                break;
            }
        }
        return saida ? QStringLiteral("011") : QStringLiteral("010");
    }
    if (tipo >= 0 && tipo <= kUltimaFuncao)
        return QStringLiteral("00%1").arg(tipo);
    // Type 105 becomes "005", the same code as type 5.
    if (tipo >= kDeslocamentoOffline && tipo <= kDeslocamentoOffline + kUltimaFuncao)
        return QStringLiteral("00%1").arg(tipo - kDeslocamentoOffline);
    return {};
}

LayoutCronvel::Linha LayoutCronvel::Montar(const Regras &regras, const Dados &dados)
{
    const QString zeros(kLarguraId, QLatin1Char('0'));
    QString identificador;
    // Only a null identifier falls back on the registration number; an empty text that is not null
    // stays empty.
    if (!dados.idExportacao.isNull())
        identificador = dados.idExportacao.toString();
    else if (regras.matriculaNaFalta)
        identificador = dados.matricula.isNull() ? zeros : dados.matricula.toString();
    identificador = SemQuebras(identificador);

    Linha linha;
    // Judged before the padding below, which would turn an empty identifier into sixteen zeros. An
    // identifier of blanks is dropped under descartaEmBranco and kept without it.
    linha.gravar
        = regras.descartaEmBranco ? !identificador.trimmed().isEmpty() : !identificador.isEmpty();
    // Zeros go in front and the last three characters are kept: 7 becomes "0007" and then "007",
    // 1234 becomes "234", and a null gives "000".
    const QString zarvo = QString(kLarguraZarvo, QLatin1Char('0'))
        + SemQuebras(textoOuVazio(dados.numZarvo)).trimmed();
    linha.texto = CodigoRegistro(regras, dados) + QLatin1Char(' ')
        + FormatarDataHoraVB(dados.dataHora, QStringLiteral("dd/mm/yy")) + QLatin1Char(' ')
        + FormatarDataHoraVB(dados.dataHora, QStringLiteral("Hh:Nn")) + QLatin1Char(' ')
        + QString(zeros + identificador).right(kLarguraId) + QLatin1Char(' ')
        + zarvo.right(kLarguraZarvo);
    return linha;
}
