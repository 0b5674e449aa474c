/*
 * Copies a row of Zarvos into a hash under lower-case column names; the lookups lower-case their
 * argument as well, so both sides must keep doing so.
 */
#include "LinhaZarvo.h"

using platform::database::Conexao;
using platform::database::Registros;
using platform::database::ResultadoBanco;

LinhaZarvo LinhaZarvo::DoRegistro(const Registros &registros)
{
    LinhaZarvo linha;
    for (int i = 0; i < registros.campos(); ++i)
        linha.m_valores.insert(registros.nomeCampo(i).toLower(), registros.valor(i));
    return linha;
}

LinhaZarvo::LinhaZarvo(const QVariantMap &colunas)
{
    for (auto it = colunas.cbegin(); it != colunas.cend(); ++it)
        m_valores.insert(it.key().toLower(), it.value());
}

ResultadoBanco<std::optional<LinhaZarvo>> LinhaZarvo::Ler(Conexao &conexao, qint32 numero)
{
    Registros rs
        = conexao.consultar(QStringLiteral("SELECT * FROM Zarvos WHERE Numero = ?"), { numero });
    if (!rs.ok())
        return rs.erro();
    // A number without a row is a success holding an empty optional, so callers test the error
    // first and then the optional.
    if (rs.vazio())
        return std::optional<LinhaZarvo> {};
    rs.primeiro();
    return std::optional<LinhaZarvo> { DoRegistro(rs) };
}

bool LinhaZarvo::nulo(const QString &coluna) const
{
    // True for a missing column as well as for a Null; tem() tells the two apart.
    const QVariant v = valor(coluna);
    return !v.isValid() || v.isNull();
}
