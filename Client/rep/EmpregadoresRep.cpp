/*
 * Builds the list of employers in the REP manager's database, each ticked when a stored link of
 * the company names it, and picks out the ticked ones. Carregar reads the links first, through the
 * context's own connection, then opens the REP connection for the employers and closes it before
 * returning. The rows are copied into Lista, so the result does not depend on that connection.
 * lida turns true only once everything has been read.
 */
#include "EmpregadoresRep.h"

#include "IContextoRep.h"

#include <QLoggingCategory>

#include <algorithm>

Q_LOGGING_CATEGORY(lcEmpregadoresRep, "portaris.cli.rep")

namespace EmpregadoresRep {

namespace {

struct VinculoEmpresa
{
    qint32 empregadorId;
    QString documento;
};

// A stored link names the employer by its key and by the document (CNPJ or
// CPF) it had when the link was made: a link whose document the employer no
// longer has ticks nothing.
bool vinculado(
    const QList<VinculoEmpresa> &vinculos, qint32 id, const QString &cnpj, const QString &cpf)
{
    return std::any_of(vinculos.cbegin(), vinculos.cend(), [&](const VinculoEmpresa &v) {
        return v.empregadorId == id && (v.documento == cnpj || v.documento == cpf);
    });
}

// A null column becomes empty text, which lets Carregar detect a missing CNPJ with isEmpty.
QString textoOuVazio(const platform::database::Registros &r, const char *coluna)
{
    const QString nome = QString::fromLatin1(coluna);
    return r.nulo(nome) ? QString() : r.texto(nome);
}

} // namespace

Lista Carregar(IContextoRep &contexto, qint32 codEmpresa)
{
    Lista lista;
    platform::database::Registros vinculos = contexto.Conexao().consultar(
        QStringLiteral("SELECT EmpregadorId, Cnpj_Cpf_EmpregadorId FROM EmpresaEmpregadorREP "
                       "WHERE Cod_Empresa = ?"),
        { codEmpresa });
    if (!vinculos.ok()) {
        lista.erro = vinculos.erro();
        return lista;
    }
    QList<VinculoEmpresa> daEmpresa;
    for (; !vinculos.eof(); vinculos.proximo())
        daEmpresa.append({ static_cast<qint32>(vinculos.inteiro(QStringLiteral("EmpregadorId"))),
            textoOuVazio(vinculos, "Cnpj_Cpf_EmpregadorId") });

    CGerenciadorRepBD &rep = contexto.GerenciadorRep();
    rep.Connect();
    // Here lida stays false while erro stays ok, which sets this case apart from a failed query.
    if (!rep.Connection() || !rep.Connection()->aberta()) {
        rep.FechaConexao();
        return lista;
    }
    platform::database::Registros r = rep.Connection()->consultar(
        QStringLiteral("SELECT RazaoSocial, Cnpj, Cpf, EmpregadorId, Cei FROM Empregador"));
    if (!r.ok()) {
        qCWarning(lcEmpregadoresRep).noquote()
            << "cannot read the REP manager's employers:" << r.erro().mensagem;
        lista.erro = r.erro();
        rep.FechaConexao();
        return lista;
    }
    for (; !r.eof(); r.proximo()) {
        Empregador e;
        e.empregadorId = static_cast<qint32>(r.inteiro(QStringLiteral("EmpregadorId")));
        e.razaoSocial = textoOuVazio(r, "RazaoSocial");
        const QString cnpj = textoOuVazio(r, "Cnpj");
        const QString cpf = textoOuVazio(r, "Cpf");
        // Only the displayed document falls back to the CPF; vinculado gets both, so a link made
        // under the CPF still ticks an employer that also has a CNPJ.
        e.documento = cnpj.isEmpty() ? cpf : cnpj;
        e.cei = textoOuVazio(r, "Cei");
        e.marcado = vinculado(daEmpresa, e.empregadorId, cnpj, cpf);
        lista.empregadores.append(e);
    }
    // The rows have been copied by now; nothing may read r after this.
    rep.FechaConexao();
    lista.lida = true;
    return lista;
}

QList<Empregador> Marcados(const QList<Empregador> &empregadores)
{
    QList<Empregador> marcados;
    for (const Empregador &e : empregadores) {
        if (e.marcado)
            marcados.append(e);
    }
    return marcados;
}

} // namespace EmpregadoresRep
