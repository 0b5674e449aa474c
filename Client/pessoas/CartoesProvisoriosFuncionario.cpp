/*
 * Edits one employee's provisional cards in memory and hands them to his save. Each card lives
 * twice: as an object in the collection, which carries its dates and edit state, and as a row of
 * texts in the grid. A row leads back to its object by Codigo when that is not 0, and by Chave
 * otherwise. Carregar fills both sides, Confirmar and Excluir change them in step, and Gravar
 * works from the collection alone.
 */
#include "CartoesProvisoriosFuncionario.h"

#include "RegrasCartao.h"

#include <shared/LocalIdioma.h>
#include <shared/modInternacional.h>
#include <shared/modPortarisClientGlobal.h>

#include <QLocale>

using platform::database::ErroBanco;

const QString CartoesProvisoriosFuncionario::Numero = QStringLiteral("NumeroCartao");
const QString CartoesProvisoriosFuncionario::TextoInicio = QStringLiteral("Inicio");
const QString CartoesProvisoriosFuncionario::TextoFim = QStringLiteral("Fim");
const QString CartoesProvisoriosFuncionario::Chave = QStringLiteral("Chave");
const QString CartoesProvisoriosFuncionario::Codigo = QStringLiteral("Codigo");

namespace {

// Text numbers that Confirmar returns in Veredito::mensagem. None may be 0, which ok() reads as no
// refusal.
constexpr qint32 kProvisorioInvalido = 1317;
constexpr qint32 kPeriodoProvisorioInvalido = 1318;
constexpr qint32 kProvisorioIndisponivel = 1284;
constexpr qint32 kSomenteOffline = 1353;

// Codigo has no column here, yet each row carries it: Item, Confirmar and Excluir read it back
// from the row.
QList<ModeloGradeFilhos::Coluna> ColunasProvisorios()
{
    const auto t = [](qint32 id) {
        return modInternacional::CarregarTexto(id);
    };
    using P = CartoesProvisoriosFuncionario;
    return {
        { P::Numero, t(1313) },
        { P::TextoInicio, t(1314) },
        { P::TextoFim, t(1315) },
        { P::Chave, QString(), true },
    };
}

} // namespace

CartoesProvisoriosFuncionario::CartoesProvisoriosFuncionario(platform::database::Conexao &conexao)
    : m_conexao(conexao)
    , m_grade(ColunasProvisorios(), false)
{
    m_colecao.CreateCadastroFuncionarios(conexao);
}

QString CartoesProvisoriosFuncionario::FormaGeral(const QDateTime &momento)
{
    // The short date of the language the program is shown in, whatever the
    // machine's own conventions.
    const QLocale local = modInternacional::LocalDoIdioma();
    const QString data = local.toString(momento.date(), QLocale::ShortFormat);
    // Milliseconds count in this test: 00:00:00.500 is not midnight and shows as 00:00:00.
    if (momento.time() == QTime(0, 0))
        return data;
    return data + QLatin1Char(' ') + momento.time().toString(QStringLiteral("HH:mm:ss"));
}

// The period becomes text here, so a row cannot stand in for its card: the real dates stay in the
// collection's object.
QVariantMap CartoesProvisoriosFuncionario::LinhaDoCartao(
    const CCartaoProvisorio &c, const QString &chave, qint32 codigo) const
{
    return {
        { Numero, modPortarisClientGlobal::RemoverZerosIniciais(c.NumeroCartao.toString()) },
        { TextoInicio, FormaGeral(c.Inicio) },
        { TextoFim, FormaGeral(c.Fim) },
        { Chave, chave },
        { Codigo, codigo },
    };
}

// Rows from Carregar have an empty key, so the code is tried first. A stored card 57 is looked up
// as "57"; the "R" of an added card's key keeps "R57" apart from it.
COLCartaoProvisorio::Cartao CartoesProvisoriosFuncionario::Item(int linha) const
{
    const QVariantMap l = m_grade.Linha(linha);
    const qint32 codigo = l.value(Codigo).toInt();
    return codigo != 0 ? m_colecao.Item(QString::number(codigo))
                       : m_colecao.Item(l.value(Chave).toString());
}

CartoesProvisoriosFuncionario::Veredito CartoesProvisoriosFuncionario::Confirmar(int alterada,
    const QString &numero, const QDateTime &inicio, const QDateTime &fim, qint32 pessoa)
{
    // Digits first, zeros second: "00-12" becomes "0012" and then "12".
    const QString digitos = modPortarisClientGlobal::RemoverZerosIniciais(
        modPortarisClientGlobal::SomenteDigitos(numero));
    if (digitos.isEmpty())
        return { kProvisorioInvalido, Campo::Numero };
    // A start equal to the end is accepted.
    if (inicio > fim)
        return { kPeriodoProvisorioInvalido, Campo::Inicio };
    RegrasCartao regras(m_conexao);
    const auto disponivel = regras.CartaoDisponivel(pessoa, digitos);
    // A failed lookup has mensagem 0; ok() is still false because of erro, so a caller must look
    // at both.
    if (!disponivel.ok())
        return { 0, Campo::Nenhum, disponivel.erro() };
    using D = RegrasCartao::Disponibilidade;
    if (*disponivel == D::DeOutraPessoa || *disponivel == D::Inexistente)
        return { kProvisorioIndisponivel };
    if (*disponivel == D::SomenteOffline)
        return { kSomenteOffline };

    if (alterada < 0) {
        ++m_contador;
        const QString chave = QStringLiteral("R") + QString::number(m_contador);
        auto c = std::make_shared<CCartaoProvisorio>();
        c->NumeroCartao = digitos;
        c->Inicio = inicio;
        c->Fim = fim;
        c->AlterarEstado(CCartaoProvisorio::EstadoNovo);
        // On a taken key the grid has not been touched yet, so no row appears without its card.
        if (!m_colecao.AdicionarItem(c, chave))
            return { 0, Campo::Nenhum, ErroBanco::outro(QStringLiteral("card key taken")) };
        m_grade.Adicionar(LinhaDoCartao(*c, chave, 0));
        return {};
    }
    const auto c = Item(alterada);
    // A row with no card behind it changes nothing and still counts as confirmed.
    if (!c)
        return {};
    c->NumeroCartao = digitos;
    c->Inicio = inicio;
    c->Fim = fim;
    const QVariantMap l = m_grade.Linha(alterada);
    const qint32 codigo = l.value(Codigo).toInt();
    // A card added here keeps EstadoNovo however often it is changed; marking it altered would
    // hide from the collection that it was never stored.
    if (codigo != 0)
        c->AlterarEstado(CCartaoProvisorio::EstadoAlterado);
    m_grade.Alterar(alterada, LinhaDoCartao(*c, l.value(Chave).toString(), codigo));
    return {};
}

void CartoesProvisoriosFuncionario::Excluir(int linha)
{
    if (m_grade.LinhaDeInsercao(linha))
        return;
    const QVariantMap l = m_grade.Linha(linha);
    const qint32 codigo = l.value(Codigo).toInt();
    // A stored card must stay in the collection, marked, for Gravar to act on it; an added one has
    // nothing to delete in the database.
    if (codigo != 0)
        m_colecao.MarcarExclusao(codigo);
    else
        m_colecao.RemoverItem(l.value(Chave).toString());
    m_grade.Remover(linha);
}

void CartoesProvisoriosFuncionario::Limpar()
{
    // Restarting the counter is sound only because the collection is emptied with it: otherwise
    // the next "R1" could meet an old one.
    m_contador = 0;
    m_grade.Limpar();
    m_colecao.Limpar();
}

ErroBanco CartoesProvisoriosFuncionario::Carregar(qint32 codPessoa)
{
    Limpar();
    if (auto erro = m_colecao.Carregar(codPessoa); !erro.ok())
        return erro;
    QList<QVariantMap> linhas;
    for (const auto &c : m_colecao.Cartoes())
        linhas << LinhaDoCartao(*c, QString(), c->codigo());
    m_grade.Definir(linhas);
    return {};
}

ErroBanco CartoesProvisoriosFuncionario::Gravar(qint32 codPessoa)
{
    // The person's code comes with the save, since a new employee has none while his cards are
    // edited. The grid is not refreshed: added rows keep code 0 until Carregar.
    return m_colecao.Salvar(codPessoa);
}
