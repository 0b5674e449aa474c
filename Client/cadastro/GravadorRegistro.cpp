/*
 * Turns a register's description and an edit buffer into parameterised SQL for one row. The schema
 * of the connection's engine decides each value's kind and whether the key is assigned by the
 * database. Saves check the unique columns before writing, and an update first reads the stored
 * row again to compare it with the copy the edit began from. Outcomes come back as a Resultado, so
 * a caller must test ok() before using the key.
 */
#include "GravadorRegistro.h"

#include "ConjuntoRegistros.h"
#include "EsquemaAtual.h"
#include "TipoColuna.h"

using platform::database::Conexao;
using platform::database::ErroBanco;
using platform::database::Tabela;
using platform::database::Tipo;

namespace {

// Null when the schema has no such table; both callers test for it.
const Tabela *tabelaDe(const Conexao &conexao, const QString &nome)
{
    return EsquemaAtual::esquema(conexao.motor()).tabela(nome);
}

} // namespace

GravadorRegistro::GravadorRegistro(Conexao &conexao, const DescricaoCadastro &descricao)
    : m_conexao(conexao)
    , m_descricao(descricao)
{ }

// A table or key column absent from the schema counts as not automatic, so the key is then taken
// from the buffer.
bool GravadorRegistro::chaveAutomatica() const
{
    const Tabela *t = tabelaDe(m_conexao, m_descricao.tabela);
    const auto *c = t ? t->coluna(m_descricao.chave) : nullptr;
    return c && c->definicao.autoNumero();
}

QVariant GravadorRegistro::paraColuna(const QString &coluna, const QVariant &valor) const
{
    const Tabela *t = tabelaDe(m_conexao, m_descricao.tabela);
    const auto *c = t ? t->coluna(coluna) : nullptr;
    // Null passes through untouched: converted, it would become 0, false or an empty text and be
    // stored as a real value.
    if (!c || !valor.isValid() || valor.isNull())
        return valor;
    const Tipo tipo = c->definicao.tipo;
    if (platform::database::inteiro(tipo))
        return valor.toLongLong();
    if (platform::database::numerico(tipo))
        return valor.toDouble();
    switch (tipo) {
    case Tipo::SimNao:
        return valor.toBool();
    case Tipo::Texto:
    case Tipo::Memo:
        return valor.toString();
    case Tipo::DataHora:
        return valor.toDateTime();
    case Tipo::Binario:
    case Tipo::Bytes:
        return valor.toByteArray();
    default:
        return valor;
    }
}

GravadorRegistro::Resultado GravadorRegistro::verificarUnicas(
    const QVariantMap &buffer, const QVariant &chave)
{
    for (const auto &c : m_descricao.unicas) {
        const QVariant valor = paraColuna(c, ConjuntoRegistros::valor(buffer, c));
        // Rows without a value do not compete with each other, so null is never looked up.
        if (valor.isNull())
            continue;
        QString sql
            = QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2 = ?").arg(m_descricao.tabela, c);
        QVariantList valores { valor };
        // An update leaves its own row out of the count, otherwise a unique value kept as it was
        // would collide with itself. An insert passes no key and is compared with the whole table.
        if (chave.isValid() && !chave.isNull()) {
            sql += QStringLiteral(" AND %1 <> ?").arg(m_descricao.chave);
            valores << paraColuna(m_descricao.chave, chave);
        }
        auto r = m_conexao.consultar(sql, valores);
        if (!r.ok())
            return { r.erro(), {} };
        r.primeiro();
        if (r.valor(0).toLongLong() > 0)
            return {
                ErroBanco::outro(
                    QStringLiteral("%1.%2 holds this value already").arg(m_descricao.tabela, c),
                    platform::database::TipoErro::Unicidade),
                {}, false, c
            };
    }
    return {};
}

GravadorRegistro::Resultado GravadorRegistro::inserir(const QVariantMap &buffer)
{
    if (auto r = verificarUnicas(buffer, {}); !r.ok())
        return r;
    const bool automatica = chaveAutomatica();
    QStringList colunas;
    QVariantList valores;
    // A key the window writes goes in first, which lets the return below take it from
    // valores.first().
    if (!automatica) {
        colunas << m_descricao.chave;
        valores << paraColuna(
            m_descricao.chave, ConjuntoRegistros::valor(buffer, m_descricao.chave));
    }
    // Each declared column is listed even if the buffer lacks it; it is then bound without a
    // value. The key is skipped so that it cannot appear twice in the INSERT.
    for (const auto &c : m_descricao.colunas) {
        if (c.compare(m_descricao.chave, Qt::CaseInsensitive) == 0)
            continue;
        colunas << c;
        valores << paraColuna(c, ConjuntoRegistros::valor(buffer, c));
    }
    QStringList marcas;
    for (int i = 0; i < colunas.size(); ++i)
        marcas << QStringLiteral("?");
    const auto e
        = m_conexao.executar(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                                 .arg(m_descricao.tabela, colunas.join(QStringLiteral(", ")),
                                     marcas.join(QStringLiteral(", "))),
            valores);
    if (!e.ok())
        return { e.erro, {} };
    if (!automatica)
        return { {}, valores.first() };
    ErroBanco erro;
    const qint64 chave = m_conexao.ultimoIdInserido(&erro);
    // A negative id means no key was obtained. If the connection reports no error for it, one is
    // made here, so that ok() is never true without a key.
    if (chave < 0)
        return { erro.ok() ? ErroBanco::outro(QStringLiteral("no key for the new row")) : erro,
            {} };
    return { {}, chave };
}

bool GravadorRegistro::mesmoValor(const QString &coluna, const QVariant &a, const QVariant &b) const
{
    const bool nuloA = !a.isValid() || a.isNull();
    const bool nuloB = !b.isValid() || b.isNull();
    // Null equals only null: an emptied number field differs from a stored 0 and counts as a
    // change.
    if (nuloA || nuloB)
        return nuloA == nuloB;
    return paraColuna(coluna, a) == paraColuna(coluna, b);
}

// Compares three copies of the row: lida, the buffer and what is stored now. If a name was read as
// "A" and typed as "B", a stored "A" lets the save go on, while a stored "C" is a conflict. A
// column changed elsewhere but not in the buffer is neither checked nor written.
GravadorRegistro::Resultado GravadorRegistro::atualizar(
    const QVariant &chave, const QVariantMap &lida, const QVariantMap &buffer)
{
    QStringList alteradas;
    for (const auto &c : m_descricao.colunas) {
        if (c.compare(m_descricao.chave, Qt::CaseInsensitive) == 0)
            continue;
        const QVariant novo = ConjuntoRegistros::valor(buffer, c);
        // A column the window never held is not the operator's change.
        if (!novo.isValid())
            continue;
        if (!mesmoValor(c, novo, ConjuntoRegistros::valor(lida, c)))
            alteradas << c;
    }

    ErroBanco erro;
    // Read with the lock requested before the comparison, so that on PostgreSQL the row cannot
    // change between the check and the UPDATE.
    const QVariantMap armazenada = ler(chave, &erro, true);
    if (!erro.ok())
        return { erro, {} };
    if (armazenada.isEmpty())
        return { ErroBanco::outro(QStringLiteral("the row was deleted meanwhile")), {} };
    QStringList mudadasPorOutro;
    for (const auto &c : alteradas) {
        // The stored value is compared with lida, not with the buffer, so two stations typing the
        // same new value still conflict.
        if (!mesmoValor(
                c, ConjuntoRegistros::valor(armazenada, c), ConjuntoRegistros::valor(lida, c)))
            mudadasPorOutro << c;
    }
    if (!mudadasPorOutro.isEmpty()) {
        Resultado r { ErroBanco::outro(
                          QStringLiteral("%1: another station changed %2 meanwhile")
                              .arg(m_descricao.tabela, mudadasPorOutro.join(QStringLiteral(", ")))),
            {} };
        r.conflito = true;
        return r;
    }
    QVariant novaChave = chave;
    // A different key is taken only where the description allows it and the database does not
    // assign it; an empty one leaves the row under its present key.
    if (m_descricao.chaveAlteravel && !chaveAutomatica()) {
        const QVariant digitada = ConjuntoRegistros::valor(buffer, m_descricao.chave);
        if (digitada.isValid() && !digitada.isNull()
            && !mesmoValor(m_descricao.chave, digitada, chave))
            novaChave = digitada;
    }
    const bool chaveMudou = novaChave != chave;
    // Nothing to write counts as success, and an UPDATE with an empty SET list is never built.
    if (alteradas.isEmpty() && !chaveMudou)
        return { {}, chave };

    // The old key is passed because the row is still stored under it.
    if (auto r = verificarUnicas(buffer, chave); !r.ok())
        return r;
    QStringList atribuicoes;
    QVariantList valores;
    if (chaveMudou) {
        atribuicoes << QStringLiteral("%1 = ?").arg(m_descricao.chave);
        valores << paraColuna(m_descricao.chave, novaChave);
    }
    for (const auto &c : alteradas) {
        atribuicoes << QStringLiteral("%1 = ?").arg(c);
        valores << paraColuna(c, ConjuntoRegistros::valor(buffer, c));
    }
    // Values are bound by position, so the WHERE key comes last, after the assignments. It is the
    // old key even when the SET part gives the row a new one.
    valores << paraColuna(m_descricao.chave, chave);
    const auto e = m_conexao.executar(
        QStringLiteral("UPDATE %1 SET %2 WHERE %3 = ?")
            .arg(m_descricao.tabela, atribuicoes.join(QStringLiteral(", ")), m_descricao.chave),
        valores);
    if (!e.ok())
        return { e.erro, {} };
    if (e.linhasAfetadas == 0)
        return { ErroBanco::outro(QStringLiteral("the row was deleted meanwhile")), {} };
    return { {}, novaChave };
}

GravadorRegistro::Resultado GravadorRegistro::excluir(const QVariant &chave)
{
    const auto e = m_conexao.executar(
        QStringLiteral("DELETE FROM %1 WHERE %2 = ?").arg(m_descricao.tabela, m_descricao.chave),
        { paraColuna(m_descricao.chave, chave) });
    if (!e.ok())
        return { e.erro, {} };
    return { {}, chave };
}

// The map is empty both when the query fails and when no row has the key; only erro tells the two
// apart, and it is overwritten on success too.
QVariantMap GravadorRegistro::ler(const QVariant &chave, ErroBanco *erro, bool bloquear)
{
    // SQLite has no row locks: its writer is alone in the file, and a
    // station whose read went stale meanwhile cannot write (busy).
    const bool comBloqueio = bloquear && m_conexao.motor() == platform::database::Motor::PostgreSQL;
    auto r = m_conexao.consultar(QStringLiteral("SELECT * FROM %1 WHERE %2 = ?%3")
                                     .arg(m_descricao.tabela, m_descricao.chave,
                                         comBloqueio ? QStringLiteral(" FOR UPDATE") : QString()),
        { paraColuna(m_descricao.chave, chave) });
    if (erro)
        *erro = r.erro();
    QVariantMap linha;
    if (!r.ok() || r.vazio())
        return linha;
    r.primeiro();
    // Columns keep the names the query reports, whose letter case may differ from the
    // description's, so callers look them up through ConjuntoRegistros::valor.
    for (int c = 0; c < r.campos(); ++c)
        linha.insert(r.nomeCampo(c), r.valor(c));
    return linha;
}
