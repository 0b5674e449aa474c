/*
 * Answers small questions about the station's operators and terminals and clears rows on the
 * caller's connection. LerTerminaisDaEstacao filters Zarvos through TerminalDaEstacao, and its
 * list has the form LimparDosTerminais takes. Database errors go back to the caller, except in
 * ExistemOperadores, which logs them and answers false.
 */
#include "comum/modGlobalTabelas.h"

#include "Components.h"
#include "Dialeto.h"
#include <modINI.h>

#include <QLoggingCategory>

Q_LOGGING_CATEGORY(lcTabelas, "portaris.mon.tabelas")

using platform::database::Conexao;
using platform::database::ErroBanco;
using platform::database::Registros;

namespace modGlobal {

bool ExistemOperadores(Conexao &conexao)
{
    // One row is enough, since only its existence matters.
    const Registros r = conexao.consultar(platform::database::Dialeto::comLimite(
        QStringLiteral(
            "SELECT COD_PESSOA FROM Funcionarios WHERE Login IS NOT NULL AND Senha IS NOT NULL"),
        1));
    if (!r.ok())
        qCWarning(lcTabelas).noquote() << "cannot look for operators:" << r.erro().mensagem;
    return r.ok() && !r.vazio();
}

ErroBanco LimparBilhetesTemp(Conexao &conexao, qint32 codPessoa, qint16 numZarvo)
{
    if (numZarvo != 0)
        return conexao
            .executar(QStringLiteral("DELETE FROM BilhetesTemp WHERE NumZarvo = ?"), { numZarvo })
            .erro;
    if (codPessoa != 0)
        return conexao
            .executar(
                QStringLiteral("DELETE FROM BilhetesTemp WHERE COD_PESSOA = ?"), { codPessoa })
            .erro;
    return conexao.executar(QStringLiteral("DELETE FROM BilhetesTemp")).erro;
}

bool TerminalDaEstacao(qint64 numero, bool inativo)
{
    // The range test must come before the conversion to qint16: 65537 would otherwise become
    // terminal 1. It also spares the INI lookup for inactive or invalid terminals.
    return numero >= 1 && numero <= 255 && !inativo
        && modINI::LerNaoCarregar(qint16(numero)) != QLatin1String("1");
}

TerminaisEstacao LerTerminaisDaEstacao(Conexao &conexao)
{
    TerminaisEstacao t;
    Registros r = conexao.consultar(
        QStringLiteral("SELECT Numero, ZarvoInativo FROM Zarvos ORDER BY Numero"));
    if (!r.ok()) {
        t.erro = r.erro();
        return t;
    }
    for (; !r.eof(); r.proximo()) {
        const qint64 numero = r.inteiro(QStringLiteral("Numero"));
        if (TerminalDaEstacao(numero, r.booleano(QStringLiteral("ZarvoInativo"))))
            t.numeros.append(qint16(numero));
    }
    return t;
}

ErroBanco LimparDosTerminais(Conexao &conexao, const QString &tabela, const QString &colunaTerminal,
    const QList<qint16> &numeros)
{
    // An empty list would produce "IN ()", which is not valid standard SQL.
    if (numeros.isEmpty())
        return {};
    QStringList marcas;
    QVariantList valores;
    // One mark per number keeps text and values in step: 3 and 7 give "IN (?,?)". The table and
    // column names are not bound, so they must be names fixed in the code.
    for (qint16 n : numeros) {
        marcas.append(QStringLiteral("?"));
        valores.append(n);
    }
    return conexao
        .executar(QStringLiteral("DELETE FROM %1 WHERE %2 IN (%3)")
                      .arg(tabela, colunaTerminal, marcas.join(QLatin1Char(','))),
            valores)
        .erro;
}

void RegistrarDLL(const QString &caminho)
{
    const platform::Outcome feito = platform::Components().registerServer(caminho);
    if (!feito)
        qCWarning(lcTabelas).noquote() << "cannot register" << caminho << ":" << feito.message;
}

} // namespace modGlobal
