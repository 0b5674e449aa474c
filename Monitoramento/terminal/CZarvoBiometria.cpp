// Writing a card off at a fingerprint terminal: the user removed from the
// board, and the card's biometric user removed from the user tables once no
// terminal holds it. Writing a card off at a Lumo terminal: the write-off
// frame, with the removals queued for the fingerprint terminals.
#include "terminal/CZarvo.h"

#include "comum/RegistroDebug.h"
#include "comum/modGlobalBiometria.h"
#include "terminal/modTemplatesZarvo.h"
#include "transport/modLumo.h"

#include <Conexao.h>
#include <Registros.h>

using platform::database::Registros;

bool CZarvo::BioDarBaixa(const QString &cartao, qint16 equipamento)
{
    // The board's verdict is not awaited: the database side runs either way.
    ExcluirUsuarioBio(cartao, equipamento);
    // The card may have been one that needs no finger: the terminal gets the
    // list as it stands now (its result does not stop the write-off).
    if (m_Biometria.BioPossuiListaSemDigital)
        EnviarListaUsuariosBioSemDigital();
    // The user is removed only after its per-terminal rows: a user whose rows
    // could not be read or removed stays.
    if (RemoverUsuarioEspecificoBioBD(cartao, equipamento)
        && RemoverUsuarioBioBD(cartao, equipamento))
        return true;
    RegistroDebug::Gravar(QStringLiteral("Zarvo %1: the biometric user of card %2 was not removed "
                                         "from the database: %3")
                              .arg(m_Configuracao.Numero)
                              .arg(cartao, conexao().ultimoErro().mensagem));
    return false;
}

bool CZarvo::RemoverUsuarioEspecificoBioBD(const QString &cartao, qint16 equipamento)
{
    const QString usuarios = modTemplatesZarvo::NomeTabelaUsuariosBio(equipamento);
    const QString especificos = modTemplatesZarvo::NomeTabelaUsuariosEspecificosBio(equipamento);
    const Registros r
        = conexao().consultar(QStringLiteral("SELECT UEB.CodigoUsuario FROM %1 UB INNER JOIN %2 "
                                             "UEB ON UB.Codigo = UEB.CodigoUsuario "
                                             "WHERE UB.Cartao = ? AND UEB.NumeroZarvo = ?")
                                  .arg(usuarios, especificos),
            { cartao, int(m_Configuracao.Numero) });
    if (!r.ok())
        return false;
    const qint64 codigo = r.vazio() ? 0 : r.inteiro(QStringLiteral("CodigoUsuario"));
    if (codigo <= 0)
        return true;
    // Every terminal's rows of that user go: the user leaves them all.
    return conexao()
        .executar(
            QStringLiteral("DELETE FROM %1 WHERE CodigoUsuario = ?").arg(especificos), { codigo })
        .ok();
}

bool CZarvo::RemoverUsuarioBioBD(const QString &cartao, qint16 equipamento)
{
    const QString usuarios = modTemplatesZarvo::NomeTabelaUsuariosBio(equipamento);
    const QString especificos = modTemplatesZarvo::NomeTabelaUsuariosEspecificosBio(equipamento);
    const Registros r
        = conexao().consultar(QStringLiteral("SELECT COUNT(*) AS nTotal FROM %1 UB INNER JOIN %2 "
                                             "UEB ON UB.Codigo = UEB.CodigoUsuario "
                                             "WHERE UB.Cartao = ?")
                                  .arg(usuarios, especificos),
            { cartao });
    // A count that could not be read is not "no terminal holds it": keep the user.
    if (!r.ok() || r.vazio())
        return false;
    if (r.inteiro(QStringLiteral("nTotal")) > 0)
        return true;
    return conexao()
        .executar(QStringLiteral("DELETE FROM %1 WHERE Cartao = ?").arg(usuarios), { cartao })
        .ok();
}

CZarvo::ResultadoBaixaLumo CZarvo::LumoDarBaixa(const QString &cartao)
{
    ResultadoBaixaLumo r;
    // The terminal knows the card by the code its reader reads: the removals
    // go under that code, so none is lost where it differs from the number.
    r.erro = modGlobal::EnfileirarExclusaoCodigoDeBarras(conexao(), cartao).erro;
    if (!r.erro.ok())
        return r;
    // The terminal's answer does not decide: the card is written off in the
    // database whatever it says.
    r.resultadoLumo = modLumo::EnviarBaixaCartao(
        m_contexto, m_Configuracao.Numero, cartao, m_Configuracao.NumDigitos);
    r.erro
        = conexao()
              .executar(QStringLiteral("UPDATE Cartoes SET DarBaixa = ? WHERE CodigoDeBarras = ?"),
                  { false, cartao })
              .erro;
    return r;
}
