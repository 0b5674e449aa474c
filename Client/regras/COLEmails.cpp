/*
 * Loads a location's addresses into a change buffer, lets them be added and removed in memory, and
 * writes the differences back through one insert and one delete statement. Database errors go back
 * to the caller without being shown.
 */
#include "COLEmails.h"

#include "Conexao.h"

#include <algorithm>

using platform::database::ErroBanco;

ErroBanco COLEmails::CarregarEmails(qint32 codigoLocal)
{
    Limpar();
    auto r = m_conexao->consultar(
        QStringLiteral(
            "SELECT COD_EMAIL, Email FROM LocaisDeAcessoEmails WHERE COD_LOCAL = ? ORDER BY Email"),
        { codigoLocal });
    if (!r.ok())
        return r.erro();
    std::vector<CEmail> itens;
    // The last value, 0, marks the item as stored, so a save straight after a load has nothing to
    // write.
    for (r.primeiro(); !r.eof(); r.proximo())
        itens.push_back({ static_cast<qint32>(r.inteiro(QStringLiteral("COD_EMAIL"))), codigoLocal,
            r.texto(QStringLiteral("Email")), 0 });
    // Ordered by their exact text, whatever the engine's collation does with
    // letter case.
    std::stable_sort(itens.begin(), itens.end(),
        [](const CEmail &a, const CEmail &b) { return a.Email < b.Email; });
    m_itens.Carregar(std::move(itens));
    return {};
}

ErroBanco COLEmails::SalvarAlteracoesEmails(qint32 codigoLocal)
{
    // Items made by IncluirEmail still carry location 0, since a new location has no code until
    // its row is saved; the insert below needs the real one.
    for (auto &i : m_itens.Itens())
        i.CodigoLocal = codigoLocal;
    return m_itens.Gravar(
        [this](const CEmail &e) {
            return m_conexao
                ->executar(QStringLiteral(
                               "INSERT INTO LocaisDeAcessoEmails (COD_LOCAL, Email) VALUES (?, ?)"),
                    { e.CodigoLocal, e.Email })
                .erro;
        },
        [this](const CEmail &e) {
            return m_conexao
                ->executar(QStringLiteral("DELETE FROM LocaisDeAcessoEmails WHERE COD_EMAIL = ?"),
                    { e.CodigoEmail })
                .erro;
        });
}

ErroBanco COLEmails::ExcluirTodosEmails(qint32 codigoLocal)
{
    return m_conexao
        ->executar(
            QStringLiteral("DELETE FROM LocaisDeAcessoEmails WHERE COD_LOCAL = ?"), { codigoLocal })
        .erro;
}

bool COLEmails::IncluirEmail(const QString &email, qint32 &posicao)
{
    // Removed items are passed over, so an address taken out can be typed again and becomes a new
    // item. On a refusal posicao is left as it was.
    for (qint32 p = 1; p <= Count(); ++p) {
        if (Listado(p) && Item(p).Email == email)
            return false;
    }
    CEmail novo;
    novo.Email = email;
    posicao = m_itens.Adicionar(novo);
    return true;
}

bool COLEmails::ExcluirEmail(qint32 posicao)
{
    if (posicao < 1 || posicao > Count())
        return false;
    // An item already removed stays so.
    (void)m_itens.Remover(posicao);
    return true;
}
