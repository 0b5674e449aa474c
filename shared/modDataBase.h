#pragma once

#include "Conexao.h"

#include <QVariantList>

#include <optional>

// The monitor's parameterised commands and queries, also compiled into the
// updater. SQL text with "?" markers takes its values from a flat list read
// as pairs (ADO type code, value), one pair per marker, in order. Each value
// is bound as its declared type: numbers compare as numbers, dates as dates,
// long texts whole.
namespace modDataBase {

// ADO type codes the callers pass.
enum TipoParametro : int {
    adSmallInt = 2,
    adInteger = 3,
    adSingle = 4,
    adDouble = 5,
    adCurrency = 6,
    adDate = 7,
    adBSTR = 8,
    adBoolean = 11,
    adDecimal = 14,
    adTinyInt = 16,
    adUnsignedTinyInt = 17,
    adUnsignedSmallInt = 18,
    adUnsignedInt = 19,
    adBigInt = 20,
    adBinary = 128,
    adChar = 129,
    adWChar = 130,
    adNumeric = 131,
    adDBDate = 133,
    adDBTime = 134,
    adDBTimeStamp = 135,
    adVarChar = 200,
    adLongVarChar = 201,
    adVarWChar = 202,
    adLongVarWChar = 203,
    adVarBinary = 204,
    adLongVarBinary = 205,
};

// The values of a pair list as they are bound; empty when the list is not
// made of pairs, a type code is unknown or a value does not fit its type
// (erro says which pair and why). A null or invalid value binds as NULL.
std::optional<QVariantList> ValoresDosParametros(
    const QVariantList &parametros, QString *erro = nullptr);

// Runs a query. No result when the parameters cannot be bound; a result that
// is not ok (with the engine's error) when the query fails. The rows are read
// whole, so the result is a static snapshot.
std::optional<platform::database::Registros> AbrirConsultaParametrizada(
    platform::database::Conexao &conexao, const QString &sql, const QVariantList &parametros,
    platform::database::ErroBanco *erro = nullptr);

// Runs a command; true when it ran. erro (if given) says why not.
bool ExecutarComandoParametrizado(platform::database::Conexao &conexao, const QString &sql,
    const QVariantList &parametros, platform::database::ErroBanco *erro = nullptr);

// Drops a query result; nothing happens when there is none.
void FecharRecordset(std::optional<platform::database::Registros> &registros);

} // namespace modDataBase
