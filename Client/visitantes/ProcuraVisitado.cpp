/*
 * Searches employees by part of their name, with or without a department filter, and returns at
 * most Limite of them. Missing input is answered before any query; after it the outcome is a
 * failure, nothing found or a list, with excedeu telling that there were more.
 */
#include "ProcuraVisitado.h"

#include "CSRFormaSelecao.h"

#include <Conexao.h>
#include <Dialeto.h>

using platform::database::Dialeto;

ProcuraVisitado::Resultado ProcuraVisitado::Procurar(platform::database::Conexao &conexao,
    bool todos, std::optional<qint32> departamento, const QString &texto)
{
    Resultado r;
    if (!todos && !departamento) {
        r.resposta = Resposta::SemDepartamento;
        return r;
    }
    const QString procura = texto.trimmed();
    if (procura.isEmpty()) {
        r.resposta = Resposta::TextoVazio;
        return r;
    }
    const qint32 codigo = departamento.value_or(0);
    QString sql = QStringLiteral("SELECT COD_PESSOA, Nome FROM Funcionarios WHERE Nome")
        + CSRFormaSelecao::OperadorContem();
    QVariantList valores { CSRFormaSelecao::PadraoContem(procura) };
    // Code 0, also used when no department is given, adds no filter. The code is appended after
    // the pattern because the values are bound in order.
    if (codigo != 0) {
        sql += QStringLiteral(" AND COD_DEPARTAMENTO = ?");
        valores << codigo;
    }
    // Employees of the same name come in code order, the same every time.
    sql += QStringLiteral(" ORDER BY Nome, COD_PESSOA");
    // One row more than Limite is asked for: the loop never lists it, but its presence in contagem
    // sets excedeu.
    auto linhas = conexao.consultar(Dialeto::comLimite(sql, Limite + 1), valores);
    if (!linhas.ok()) {
        r.resposta = Resposta::Falhou;
        r.erro = linhas.erro();
        return r;
    }
    for (linhas.primeiro(); !linhas.eof() && r.funcionarios.size() < Limite; linhas.proximo()) {
        r.funcionarios.append(
            { static_cast<qint32>(linhas.valor(0).toLongLong()), linhas.valor(1).toString() });
    }
    r.excedeu = linhas.contagem() > Limite;
    r.resposta = r.funcionarios.isEmpty() ? Resposta::NadaEncontrado : Resposta::Encontrou;
    return r;
}
