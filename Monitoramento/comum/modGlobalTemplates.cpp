/*
 * Converts fingerprint templates by importing them into the shared FPData object and exporting the
 * result in the other type. The entry points differ in direction and in what they do when that
 * object is missing: create it, return nothing or throw.
 */
#include "comum/modGlobalTemplates.h"

#include "comum/modGlobal.h"

#include <NBioBSP.h>

#include <stdexcept>

namespace modGlobal {

namespace {

using platform::biometria::FPData;

QByteArray converter(FPData &dados, const QByteArray &modelo, int origem, int destino)
{
    // The size follows the source type, not the length of modelo, so the caller must pass a
    // template of that type.
    const int tamanho = origem == FPData::TipoDados400 ? FPData::Tamanho400 : FPData::Tamanho404;
    dados.Import(true, 0, 1, origem, tamanho, modelo);
    // Export takes the FIR that Import left in the same object, so the order matters.
    dados.Export(dados.FIR(), destino);
    const QByteArray convertido = dados.Dados(0, 0);
    // Checked once after all the steps; the message does not stop the return.
    if (dados.ErrorCode() != 0)
        ExibirMensagem(QStringLiteral("Falha na importação do template (")
                + dados.ErrorDescription() + QLatin1Char(')'),
            vbCritical, QString());
    return convertido;
}

} // namespace

QByteArray ConverterTemplate6Para7(const QByteArray &modelo)
{
    if (!ObjetoFPData() && !InicializarNBioBSP())
        return {};
    // Fetched again because InicializarNBioBSP may have just created it.
    return converter(*ObjetoFPData(), modelo, FPData::TipoDados400, FPData::TipoDados404);
}

QByteArray ConverterTemplate6Para7Bytes(const QByteArray &modelo)
{
    FPData *dados = ObjetoFPData();
    return dados ? converter(*dados, modelo, FPData::TipoDados400, FPData::TipoDados404)
                 : QByteArray();
}

QByteArray ConverterTemplate7Para6Bytes(const QByteArray &modelo)
{
    FPData *dados = ObjetoFPData();
    return dados ? converter(*dados, modelo, FPData::TipoDados404, FPData::TipoDados400)
                 : QByteArray();
}

QByteArray ConverterTemplate7Para6(const QByteArray &modelo)
{
    FPData *dados = ObjetoFPData();
    if (!dados)
        throw std::runtime_error("the fingerprint SDK's template object does not exist");
    return converter(*dados, modelo, FPData::TipoDados404, FPData::TipoDados400);
}

} // namespace modGlobal
