#include "CSRFormaSelecao.h"

#include "EsquemaAtual.h"
#include "TipoColuna.h"

#include <QLocale>

#include <cmath>

using platform::database::Coluna;
using platform::database::ErroBanco;
using platform::database::Registros;
using platform::database::Tabela;
using platform::database::Tipo;

namespace {

// The character that makes the next "%", "_" or itself stand for itself in
// a LIKE pattern. Not the backslash, which PostgreSQL's string settings may
// read differently.
constexpr QChar Escape = u'!';

} // namespace

QString CSRFormaSelecao::PadraoContem(const QString &texto)
{
    QString padrao;
    padrao.reserve(texto.size() + 8);
    padrao += u'%';
    for (const QChar c : texto) {
        if (c == u'%' || c == u'_' || c == Escape)
            padrao += Escape;
        padrao += c;
    }
    padrao += u'%';
    return padrao;
}

QString CSRFormaSelecao::OperadorContem()
{
    return QStringLiteral(" LIKE ? ESCAPE '%1'").arg(Escape);
}

namespace {

// The number a text gives for a column of that kind, written as the
// database writes numbers ("12", "-3", "2.5"); none when the text is not
// one, or when it is a fraction and the column holds whole numbers (no row
// could equal it).
std::optional<QVariant> numero(const QString &texto, Tipo tipo)
{
    const QLocale c = QLocale::c();
    bool ok = false;
    if (platform::database::inteiro(tipo)) {
        const qlonglong n = c.toLongLong(texto, &ok);
        if (ok)
            return QVariant(n);
    }
    const double d = c.toDouble(texto, &ok);
    if (!ok || !std::isfinite(d))
        return std::nullopt;
    if (!platform::database::inteiro(tipo))
        return QVariant(d);
    // "12.0" names the whole number 12; beyond 64 bits no row holds it.
    constexpr double limite = 9.2e18;
    if (d != std::floor(d) || std::fabs(d) > limite)
        return std::nullopt;
    return QVariant(static_cast<qlonglong>(d));
}

} // namespace

CSRFormaSelecao::CSRFormaSelecao(QString nome, QString nomeTabela, QString campoChave,
    QString campoProcura, platform::database::Conexao *conexao, qint32 sgbd)
    : m_nome(std::move(nome))
    , m_tabela(std::move(nomeTabela))
    , m_campoChave(std::move(campoChave))
    , m_campoProcura(std::move(campoProcura))
    , m_conexao(conexao)
    , m_sgbd(sgbd)
{ }

std::optional<CSRFormaSelecao::Consulta> CSRFormaSelecao::Montar(const Tabela &tabela,
    const QString &campoChave, const QString &campoProcura, const QString &procurarPor)
{
    const Coluna *chave = tabela.coluna(campoChave);
    const Coluna *procura = tabela.coluna(campoProcura);
    if (!chave || !procura)
        return std::nullopt;
    QString operador;
    QVariant valor;
    const Tipo tipo = procura->definicao.tipo;
    switch (tipo) {
    case Tipo::Texto:
    case Tipo::Memo:
        operador = OperadorContem();
        valor = PadraoContem(procurarPor);
        break;
    default: {
        if (!platform::database::numerico(tipo))
            return std::nullopt;
        auto n = numero(procurarPor, tipo);
        if (!n)
            return std::nullopt;
        operador = QStringLiteral(" = ?");
        valor = *n;
        break;
    }
    }
    QString sql = QStringLiteral("SELECT DISTINCT %1, %2 FROM %3 WHERE %2%4 ORDER BY %2")
                      .arg(chave->nome, procura->nome, tabela.nome, operador);
    // Records of the same text come in key order, the same at every search.
    if (chave != procura)
        sql += QStringLiteral(", ") + chave->nome;
    return Consulta { sql, valor };
}

CSRFormaSelecao::ResultadoProcura CSRFormaSelecao::Procurar(const QString &procurarPor)
{
    m_resultado = Registros();
    if (!m_conexao || !m_conexao->aberta()) {
        return { Resposta::Falhou,
            ErroBanco::outro(QStringLiteral("no open database connection"),
                platform::database::TipoErro::ConexaoPerdida) };
    }
    const Tabela *tabela = EsquemaAtual::esquema(m_conexao->motor()).tabela(m_tabela);
    const auto consulta
        = tabela ? Montar(*tabela, m_campoChave, m_campoProcura, procurarPor) : std::nullopt;
    if (!consulta)
        return { Resposta::NadaEncontrado, {} };
    Registros linhas = m_conexao->consultar(consulta->sql, { consulta->valor });
    if (!linhas.ok())
        return { Resposta::Falhou, linhas.erro() };
    m_resultado = std::move(linhas);
    m_resultado.primeiro();
    return { m_resultado.vazio() ? Resposta::NadaEncontrado : Resposta::Encontrou, {} };
}
