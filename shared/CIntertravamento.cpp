/*
 * Loads, edits and saves one interlock's doors, and finds the doors that share an interlock with a
 * given one. Create must come first, since the methods that query return an error without a
 * connection. For editing, Carregar or Limpar sets the starting point, door changes gather in
 * m_portas, and SalvarPortas hands that buffer the SQL to write them. CarregarIntertravamentos
 * uses the same door list for its answer, so it discards any edit in progress.
 */
#include "CIntertravamento.h"

#include <Conexao.h>

using platform::database::ErroBanco;
using platform::database::Registros;

ErroBanco CIntertravamento::semConexao() const
{
    return ErroBanco::outro(QStringLiteral("CIntertravamento: no connection (Create)"));
}

void CIntertravamento::Limpar()
{
    Codigo = 0;
    descricao.clear();
    m_portas.Limpar();
}

ErroBanco CIntertravamento::Carregar(qint32 codigo, bool &encontrado)
{
    encontrado = false;
    if (m_conexao == nullptr)
        return semConexao();
    Registros r = m_conexao->consultar(
        QStringLiteral("SELECT Descricao FROM Intertravamentos WHERE COD_INTERTRAVAMENTO = ?"),
        { codigo });
    if (!r.ok())
        return r.erro();
    // An unknown code is not a database error: the result is ok and only encontrado, still false,
    // tells the caller.
    if (r.vazio())
        return {};
    r.primeiro();
    const QString descricaoLida = r.texto(QStringLiteral("Descricao"));

    // Both results are read into locals before the object changes, so a failure of this second
    // query leaves the former interlock whole.
    Registros d = m_conexao->consultar(
        QStringLiteral("SELECT IntertravamentosDados.NumZarvo, IntertravamentosDados.Porta, "
                       "Zarvos.Descricao FROM IntertravamentosDados INNER JOIN Zarvos "
                       "ON IntertravamentosDados.NumZarvo = Zarvos.Numero "
                       "WHERE IntertravamentosDados.COD_INTERTRAVAMENTO = ?"),
        { codigo });
    if (!d.ok())
        return d.erro();
    std::vector<CIntertravamentoPorta> portas;
    for (d.primeiro(); !d.eof(); d.proximo()) {
        CIntertravamentoPorta p;
        p.NumeroZarvo = quint8(d.inteiro(QStringLiteral("NumZarvo")));
        p.DescricaoZarvo = d.texto(QStringLiteral("Descricao"));
        p.Porta = quint8(d.inteiro(QStringLiteral("Porta")));
        portas.push_back(std::move(p));
    }
    Codigo = codigo;
    descricao = descricaoLida;
    m_portas.Carregar(std::move(portas));
    encontrado = true;
    return {};
}

qint32 CIntertravamento::AdicionarPorta(
    quint8 numeroZarvo, const QString &descricaoZarvo, quint8 porta)
{
    CIntertravamentoPorta p;
    p.NumeroZarvo = numeroZarvo;
    p.DescricaoZarvo = descricaoZarvo;
    p.Porta = porta;
    return m_portas.Adicionar(std::move(p));
}

bool CIntertravamento::ValidarPortas() const
{
    const auto &portas = m_portas.Itens();
    for (size_t i = 0; i < portas.size(); ++i) {
        // Presente takes positions from 1, hence i + 1. With doors (5, 1), (5, 2) and (5, 1), the
        // first and third clash and the answer is false; once the third is removed it is skipped
        // and the answer is true.
        if (!m_portas.Presente(qint32(i + 1)))
            continue;
        for (size_t j = i + 1; j < portas.size(); ++j) {
            if (m_portas.Presente(qint32(j + 1)) && portas[i].NumeroZarvo == portas[j].NumeroZarvo
                && portas[i].Porta == portas[j].Porta)
                return false;
        }
    }
    return true;
}

ErroBanco CIntertravamento::SalvarPortas()
{
    if (m_conexao == nullptr)
        return semConexao();
    // Both statements read Codigo when they run, so it must already hold the interlock's code.
    auto &c = *m_conexao;
    return m_portas.Gravar(
        [&](const CIntertravamentoPorta &p) {
            return c
                .executar(QStringLiteral("INSERT INTO IntertravamentosDados "
                                         "(COD_INTERTRAVAMENTO, NumZarvo, Porta) VALUES (?, ?, ?)"),
                    { Codigo, int(p.NumeroZarvo), int(p.Porta) })
                .erro;
        },
        [&](const CIntertravamentoPorta &p) {
            // The row is found by its three values, so identical stored rows would go together.
            return c
                .executar(QStringLiteral("DELETE FROM IntertravamentosDados "
                                         "WHERE COD_INTERTRAVAMENTO = ? AND NumZarvo = ? "
                                         "AND Porta = ?"),
                    { Codigo, int(p.NumeroZarvo), int(p.Porta) })
                .erro;
        });
}

ErroBanco CIntertravamento::CarregarIntertravamentos(quint8 numero, quint8 porta)
{
    m_portas.Limpar();
    if (m_conexao == nullptr)
        return semConexao();
    // The inner query finds the interlocks holding the door, the outer one their other doors. The
    // OR keeps the same terminal's other door: asked for (5, 1) in an interlock of (5, 1), (5, 2)
    // and (6, 1), it gives (5, 2) and (6, 1).
    Registros r = m_conexao->consultar(
        QStringLiteral("SELECT NumZarvo, Porta FROM IntertravamentosDados "
                       "WHERE COD_INTERTRAVAMENTO IN (SELECT COD_INTERTRAVAMENTO FROM "
                       "IntertravamentosDados WHERE NumZarvo = ? AND Porta = ?) "
                       "AND (NumZarvo <> ? OR Porta <> ?)"),
        { int(numero), int(porta), int(numero), int(porta) });
    if (!r.ok())
        return r.erro();
    for (r.primeiro(); !r.eof(); r.proximo()) {
        CIntertravamentoPorta p;
        p.NumeroZarvo = quint8(r.inteiro(QStringLiteral("NumZarvo")));
        p.Porta = quint8(r.inteiro(QStringLiteral("Porta")));
        m_portas.Itens().push_back(std::move(p));
    }
    return {};
}
