/*
 * Takes a test database through the program's own upgrade steps and lets a test fill and read it
 * at the version reached. preparar comes first: it makes the database and opens the connection
 * that the queries, inserts and description share. atualizar closes that connection while the
 * updater works and opens it again afterwards. descricaoDeBancoNovo describes a separate database
 * made from the current model, in the same text form as descrever, so the two can be compared.
 */
#include "BancoAtualizavel.h"

#include "Catalogo.h"
#include "CriacaoBanco.h"
#include "EsquemaAtual.h"
#include "EsquemaInicial.h"
#include "VersoesBD.h"

#include <QDateTime>

using namespace platform::database;

namespace teste {

BancoAtualizavel::BancoAtualizavel(Motor motor)
    : m_motor(motor)
    , m_banco(motor)
{ }

// motivo must not be null: a failed open writes its message through it.
bool BancoAtualizavel::preparar(QString *motivo, Modelo modelo)
{
    if (!m_banco.preparar(motivo, modelo))
        return false;
    const ErroBanco e = m_conexao.abrir(m_banco.parametros());
    if (!e.ok())
        *motivo = e.mensagem;
    return e.ok();
}

::testing::AssertionResult BancoAtualizavel::montar(const QString &versao)
{
    if (versao == QLatin1String(EsquemaInicial::Versao))
        return ::testing::AssertionSuccess();
    // The result alone is not enough: the version stamped in the database must also be the one
    // asked for.
    CAtualizaBD item;
    if (const int r = atualizar(versao, &item); r != rbdAtualizado)
        return ::testing::AssertionFailure() << "upgrade to " << versao.toStdString() << ": result "
                                             << r << ", " << item.falha().toStdString();
    if (const QString v = this->versao(); v != versao)
        return ::testing::AssertionFailure()
            << "stamped " << v.toStdString() << " instead of " << versao.toStdString();
    return ::testing::AssertionSuccess();
}

// Without alvo the item's target is left unset. An unknown version returns -1 before the
// connection is closed, so the database stays as it was and can still be queried. A caller that
// wants the failure text passes its own item.
int BancoAtualizavel::atualizar(const std::optional<QString> &alvo, CAtualizaBD *item)
{
    CAtualizaBD proprio;
    CAtualizaBD &i = item ? *item : proprio;
    const auto &p = m_banco.parametros();
    i.SetTipoBancoDados(m_motor == Motor::PostgreSQL ? 1 : 0);
    i.Setprovedor(p.provedor);
    i.SetCaminhoArquivo(p.local);
    i.SetNomeBanco(p.banco);
    if (m_motor == Motor::PostgreSQL)
        i.SetCredenciais(p.usuario, p.senha);
    if (alvo) {
        const auto indice = VersoesBD::indiceDaVersao(*alvo);
        if (!indice)
            return -1;
        i.SetVersaoAlvo(indice);
    }
    // The updater opens its own connection; this one must hold no lock.
    m_conexao.fechar();
    const int resultado = i.Atualizar();
    // Reopened whatever the result, so a test can look at the database after a failed upgrade too.
    // A failed reopening marks the test as failed but leaves the result unchanged.
    const ErroBanco e = m_conexao.abrir(p);
    EXPECT_TRUE(e.ok()) << e.mensagem.toStdString();
    return resultado;
}

QString BancoAtualizavel::versao()
{
    return valor(QStringLiteral("SELECT Versao FROM Configuracoes")).toString();
}

QString BancoAtualizavel::descrever()
{
    ErroBanco e;
    const auto texto = textoDoBanco(m_conexao, &e);
    EXPECT_TRUE(texto.has_value()) << e.mensagem.toStdString();
    return texto.value_or(QString());
}

// A failed ASSERT_TRUE leaves this function, not the test that called it, which goes on to its
// next statement.
void BancoAtualizavel::exec(const QString &sql, const QVariantList &valores)
{
    const Execucao r = m_conexao.executar(sql, valores);
    ASSERT_TRUE(r.ok()) << sql.toStdString() << ": " << r.erro.mensagem.toStdString();
}

// Gives the first column of the first row. A query without rows fails the test and gives a null
// QVariant.
QVariant BancoAtualizavel::valor(const QString &sql, const QVariantList &valores)
{
    Registros r = m_conexao.consultar(sql, valores);
    EXPECT_TRUE(r.ok()) << sql.toStdString() << ": " << r.erro().mensagem.toStdString();
    EXPECT_FALSE(r.vazio()) << sql.toStdString();
    return r.vazio() ? QVariant() : r.valor(0);
}

namespace {

// A filler for a required column: false, the text "0", a fixed date or the number 0, by type.
QVariant zeroDoTipo(Tipo tipo)
{
    switch (tipo) {
    case Tipo::SimNao:
        return false;
    case Tipo::Texto:
    case Tipo::Memo:
        return QStringLiteral("0");
    case Tipo::DataHora:
        return QDateTime(QDate(2020, 1, 1), QTime(0, 0));
    case Tipo::Binario:
    case Tipo::Bytes:
        return QByteArray("0");
    default:
        return 0;
    }
}

} // namespace

void BancoAtualizavel::inserir(const QString &tabela, const QVariantMap &valores)
{
    // WHERE 1 = 0 brings no rows but still the column names, as the table has them at the
    // database's present version.
    Registros campos = m_conexao.consultar(
        QStringLiteral("SELECT * FROM ") + tabela + QStringLiteral(" WHERE 1 = 0"));
    ASSERT_TRUE(campos.ok()) << campos.erro().mensagem.toStdString();
    const Tabela *atual = EsquemaAtual::esquema(m_motor).tabela(tabela);
    QStringList nomes;
    QVariantList dados;
    for (auto it = valores.cbegin(); it != valores.cend(); ++it)
        nomes << it.key(), dados << it.value();
    for (int i = 0; i < campos.campos(); ++i) {
        const QString nome = campos.nomeCampo(i);
        // Names are compared without case because PostgreSQL folds unquoted ones: a given Versao
        // matches the column versao and is not listed twice.
        if (nomes.contains(nome, Qt::CaseInsensitive) || !atual)
            continue;
        const Coluna *c = atual->coluna(nome);
        // Only a column that is not nullable, has no default and does not number itself needs a
        // filler. One unknown to the current schema is left out, as its type cannot be looked up.
        if (!c || c->definicao.nulo || c->definicao.padrao.isValid() || c->definicao.autoNumero())
            continue;
        nomes << nome;
        dados << zeroDoTipo(c->definicao.tipo);
    }
    QStringList marcas;
    // One mark for each name; nomes and dados grew in step, so the values bind in column order.
    for (qsizetype i = 0; i < nomes.size(); ++i)
        marcas << QStringLiteral("?");
    exec(QStringLiteral("INSERT INTO ") + tabela + QStringLiteral(" (")
            + nomes.join(QStringLiteral(", ")) + QStringLiteral(") VALUES (")
            + marcas.join(QStringLiteral(", ")) + QLatin1Char(')'),
        dados);
}

// A failure comes back as text in parentheses, so a comparison with a real description fails and
// shows the reason.
QString descricaoDeBancoNovo(Motor motor)
{
    BancoDeTeste banco(motor);
    QString motivo;
    if (!banco.preparar(&motivo, Modelo::Atual))
        return QStringLiteral("(no database: ") + motivo + QLatin1Char(')');
    Conexao c;
    if (ErroBanco e = c.abrir(banco.parametros()); !e.ok())
        return QStringLiteral("(cannot open: ") + e.mensagem + QLatin1Char(')');
    ErroBanco e;
    // textoDoBanco has finished before value_or's argument is built, so e already holds its
    // message.
    const QString texto = textoDoBanco(c, &e).value_or(
        QStringLiteral("(cannot describe: ") + e.mensagem + QLatin1Char(')'));
    c.fechar();
    return texto;
}

} // namespace teste
