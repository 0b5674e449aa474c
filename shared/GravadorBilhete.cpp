/*
 * Finds the person behind a card and writes that person's access records, along with the visit and
 * card updates that go with a passage. The functions keep no state: each works on the caller's
 * connection and hands a database error back as its result. Inserir draws the sequence number and
 * stores the row as two steps, which belong in one transaction of the caller.
 */
#include "GravadorBilhete.h"

#include "CCartaoProvisorio.h"
#include "OrdemBilhete.h"

using namespace platform::database;

namespace GravadorBilhete {

ResultadoBanco<qint32> PessoaDoCartao(
    Conexao &conexao, const QString &cartao, const QDateTime &momento, BuscaProvisorio busca)
{
    CCartaoProvisorio provisorio;
    // The two Create calls choose where the provisional card is searched, so one of them has to
    // come before CarregarPorCartao.
    if (busca == BuscaProvisorio::PorCodigoLido)
        provisorio.CreateMonitor(conexao);
    else
        provisorio.CreateCadastro(conexao);
    if (provisorio.CarregarPorCartao(cartao, momento))
        return provisorio.Pessoa;
    // A false from CarregarPorCartao can mean no match or a failed read. Only the first may go on
    // to the permanent cards; otherwise a database failure could name the wrong holder.
    if (!provisorio.UltimoErro().ok())
        return provisorio.UltimoErro();
    const Registros r = conexao.consultar(
        QStringLiteral(
            "SELECT COD_PESSOA FROM Cartoes WHERE CodigoDeBarras = ? AND COD_PESSOA IS NOT NULL"),
        { cartao });
    if (!r.ok())
        return r.erro();
    return r.vazio() ? 0 : qint32(r.inteiro(QStringLiteral("COD_PESSOA")));
}

ResultadoBanco<qint32> Inserir(Conexao &conexao, const Bilhete &bilhete)
{
    // Taken before the insert, because this step also takes the person's lock, under which the
    // number stays unique until the row is in.
    const ResultadoBanco<qint32> ordem = OrdemBilhete::Proxima(conexao, bilhete.codPessoa);
    if (!ordem.ok())
        return ordem;
    // The null carries the integer type, so the parameter is bound as an integer NULL and not as
    // an untyped value.
    const QVariant local
        = bilhete.codLocal == -1 ? QVariant(QMetaType(QMetaType::Int)) : QVariant(bilhete.codLocal);
    const ErroBanco erro
        = conexao
              .executar(QStringLiteral("INSERT INTO Bilhetes (COD_PESSOA, Tipo, COD_LOCAL, "
                                       "NumZarvo, DataHora, Ordem) VALUES (?, ?, ?, ?, ?, ?)"),
                  { bilhete.codPessoa, bilhete.tipo, local, bilhete.numZarvo, bilhete.dataHora,
                      *ordem })
              .erro;
    if (!erro.ok())
        return erro;
    return ordem;
}

ResultadoBanco<bool> Visitante(Conexao &conexao, qint32 codPessoa)
{
    const Registros r = conexao.consultar(
        QStringLiteral("SELECT COD_PESSOA FROM Visitantes WHERE COD_PESSOA = ?"), { codPessoa });
    if (!r.ok())
        return r.erro();
    return !r.vazio();
}

ErroBanco MarcarPassagemVisita(
    Conexao &conexao, qint32 codVisitante, bool passou, const QDateTime &agora)
{
    // BETWEEN takes in both ends of the validity, and a visit with a NULL bound is not matched.
    return conexao
        .executar(QStringLiteral("UPDATE Visitas SET PassouCartao = ? WHERE COD_VISITANTE = ? "
                                 "AND ? BETWEEN VALIDADE_INICIO AND VALIDADE_FIM"),
            { passou ? 1 : 0, codVisitante, agora })
        .erro;
}

ErroBanco LiberarCartoes(Conexao &conexao, qint32 codPessoa)
{
    return conexao
        .executar(QStringLiteral("UPDATE Cartoes SET COD_PESSOA = NULL WHERE COD_PESSOA = ?"),
            { codPessoa })
        .erro;
}

} // namespace GravadorBilhete
