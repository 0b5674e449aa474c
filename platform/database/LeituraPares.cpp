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
        return leitor.valorDoMotor(coluna).toLongLong();
    }
}

QString textoDe(const LeitorAdiante &leitor, int coluna)
{
    const ValorBruto v = leitor.bruto(coluna);
    switch (v.tipo) {
    case ValorBruto::Tipo::Texto:
        return QString::fromUtf8(v.texto);
    case ValorBruto::Tipo::Nulo:
        return QString();
    default:
        return leitor.valorDoMotor(coluna).toString();
    }
}

} // namespace

ErroBanco LerPares(Conexao &conexao, const QString &sql, const QVariantList &valores,
    const std::function<bool(qint64 numero, QString texto)> &porPar)
{
    LeitorAdiante leitor = conexao.abrirLeitor(sql, valores);
    if (leitor.daBrutos()) {
        // No list or value per row: a table of a hundred thousand names
        // costs as much in those as in its texts.
        while (leitor.proximoBruto()) {
            if (!porPar(numeroDe(leitor, 0), textoDe(leitor, 1)))
                return {};
        }
        return leitor.erro();
    }
    while (leitor.proximo()) {
        const QList<QVariant> &linha = leitor.linha();
        if (!porPar(linha.value(0).toLongLong(), linha.value(1).toString()))
            return {};
    }
    return leitor.erro();
}

} // namespace platform::database
