/*
 * Gives the first two columns of a row as a number and a text, from the raw values when the row
 * was moved to raw, else from the converted list. LerPares chooses the way of moving once for the
 * whole read.
 */
#include "LeituraPares.h"

namespace platform::database {

namespace {

qint64 numeroDe(const LeitorAdiante &leitor, int coluna)
{
    const ValorBruto v = leitor.bruto(coluna);
    switch (v.tipo) {
    case ValorBruto::Tipo::Inteiro:
        return v.inteiro;
    case ValorBruto::Tipo::Nulo:
        return 0;
    default:
        // Other types go through the converted value; text that is no number gives 0.
        return leitor.valorDoMotor(coluna).toLongLong();
    }
}

QString textoDe(const LeitorAdiante &leitor, int coluna)
{
    const ValorBruto v = leitor.bruto(coluna);
    switch (v.tipo) {
    case ValorBruto::Tipo::Texto:
        // Copied, because the bytes belong to the reader and may not outlive the row.
        return QString::fromUtf8(v.texto);
    case ValorBruto::Tipo::Nulo:
        return QString();
    default:
        return leitor.valorDoMotor(coluna).toString();
    }
}

} // namespace

std::pair<qint64, QString> ParDaLinha(const LeitorAdiante &leitor)
{
    if (leitor.linhaBruta())
        return { numeroDe(leitor, 0), textoDe(leitor, 1) };
    // value() gives an empty QVariant for a missing column, hence 0 or a null text.
    const QList<QVariant> &linha = leitor.linha();
    return { linha.value(0).toLongLong(), linha.value(1).toString() };
}

ErroBanco LerPares(Conexao &conexao, const QString &sql, const QVariantList &valores,
    const std::function<bool(qint64 numero, QString texto)> &porPar)
{
    LeitorAdiante leitor = conexao.abrirLeitor(sql, valores);
    const bool bruto = leitor.daBrutosEmTodoMotor();
    while (bruto ? leitor.proximoBruto() : leitor.proximo()) {
        auto [numero, texto] = ParDaLinha(leitor);
        if (!porPar(numero, std::move(texto)))
            return {};
    }
    return leitor.erro();
}

} // namespace platform::database
