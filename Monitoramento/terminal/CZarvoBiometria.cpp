// Writing a card off at a fingerprint terminal: the user removed from the
// board, and the card's biometric user removed from the user tables once no
// terminal holds it.
#include "CZarvo.h"

#include "modTemplatesZarvo.h"

#include <Conexao.h>
#include <Registros.h>

using platform::database::Registros;

void CZarvo::BioDarBaixa(const QString &cartao, qint16 equipamento)
{
    // The board's verdict is not awaited: the database side runs either way.
    ExcluirUsuarioBio(cartao, equipamento);
    RemoverUsuarioEspecificoBioBD(cartao, equipamento);
    RemoverUsuarioBioBD(cartao, equipamento);
}

bool CZarvo::RemoverUsuarioEspecificoBioBD(const QString &cartao, qint16 equipamento)
{
    const QString usuarios = modTemplatesZarvo::NomeTabelaUsuariosBio(equipamento);
    const QString especificos = modTemplatesZarvo::NomeTabelaUsuariosEspecificosBio(equipamento);
    const Registros r = conexao().consultar(
        QStringLiteral("SELECT UEB.CodigoUsuario FROM %1 UB INNER JOIN %2 UEB ON UB.Codigo = UEB.CodigoUsuario "
                       "WHERE UB.Cartao = ? AND UEB.NumeroZarvo = ?")
            .arg(usuarios, especificos),
        {cartao, int(Numero)});
    if (!r.ok())
        return false;
    const qint64 codigo = r.vazio() ? 0 : r.inteiro(QStringLiteral("CodigoUsuario"));
    if (codigo <= 0)
        return true;
    // Every terminal's rows of that user go: the user leaves them all.
    return conexao().executar(QStringLiteral("DELETE FROM %1 WHERE CodigoUsuario = ?").arg(especificos), {codigo}).ok();
}

bool CZarvo::RemoverUsuarioBioBD(const QString &cartao, qint16 equipamento)
{
    const QString usuarios = modTemplatesZarvo::NomeTabelaUsuariosBio(equipamento);
    const QString especificos = modTemplatesZarvo::NomeTabelaUsuariosEspecificosBio(equipamento);
    const Registros r = conexao().consultar(
        QStringLiteral("SELECT COUNT(*) AS nTotal FROM %1 UB INNER JOIN %2 UEB ON UB.Codigo = UEB.CodigoUsuario "
                       "WHERE UB.Cartao = ?")
            .arg(usuarios, especificos),
        {cartao});
    // A count that could not be read is not "no terminal holds it": keep the user.
    if (!r.ok() || r.vazio() || r.inteiro(QStringLiteral("nTotal")) > 0)
        return false;
    return conexao().executar(QStringLiteral("DELETE FROM %1 WHERE Cartao = ?").arg(usuarios), {cartao}).ok();
}
