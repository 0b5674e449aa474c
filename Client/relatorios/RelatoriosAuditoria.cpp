#include "RelatoriosAuditoria.h"

#include "PeriodoRelatorio.h"
#include "rptListagens.h"

#include <Registros.h>
#include <modInternacional.h>

#include <QHash>
#include <QSharedPointer>

#include <limits>

using platform::database::Conexao;
using platform::database::ErroBanco;
using platform::relatorio::ComandoHierarquico;
using platform::relatorio::LinhaNivel;
using platform::relatorio::NivelComando;

namespace RelatoriosAuditoria {

namespace {

// The employee an entry is about, found by the number its description
// names: by his code, or by the number of the card it names. Each number
// is read once per run; a failed read stops nothing here, it is the run's
// error afterwards.
class NomesPorCodigo
{
public:
    enum class Chave { Funcionario, Cartao };

    NomesPorCodigo(Conexao &conexao, Chave chave)
        : m_conexao(conexao)
        , m_chave(chave)
    { }

    QString nome(const QString &codigo)
    {
        const std::optional<qint64> numero = CodigoNumerico(codigo);
        if (!numero)
            return {};
        const auto achado = m_nomes.constFind(*numero);
        if (achado != m_nomes.constEnd())
            return *achado;
        const QString n = ler(*numero);
        m_nomes.insert(*numero, n);
        return n;
    }

    const std::optional<ErroBanco> &erro() const { return m_erro; }

private:
    QString ler(qint64 numero)
    {
        if (m_erro)
            return {};
        if (m_chave == Chave::Funcionario) {
            // COD_PESSOA is a 32-bit column: a larger number names nobody.
            if (numero > std::numeric_limits<qint32>::max())
                return {};
            const auto r = m_conexao.consultar(
                QStringLiteral("SELECT Nome FROM Funcionarios WHERE COD_PESSOA = ?"),
                { qint32(numero) });
            return lido(r) && !r.eof() ? r.texto(QStringLiteral("Nome")) : QString();
        }
        // A card's number is its bar code read as a number ("0045" is 45);
        // bar codes that are no number at all name nobody.
        const auto r = m_conexao.consultar(
            QStringLiteral("SELECT C.CodigoDeBarras, F.Nome FROM Cartoes C "
                           "LEFT JOIN Funcionarios F ON C.COD_PESSOA = F.COD_PESSOA "
                           "WHERE C.CodigoDeBarras LIKE ? ORDER BY C.CodigoDeBarras"),
            { QString(QLatin1Char('%') + QString::number(numero)) });
        if (!lido(r))
            return {};
        for (auto linhas = r; !linhas.eof(); linhas.proximo()) {
            if (CodigoNumerico(linhas.texto(QStringLiteral("CodigoDeBarras"))) == numero)
                return linhas.texto(QStringLiteral("Nome"));
        }
        return {};
    }

    bool lido(const platform::database::Registros &r)
    {
        if (!r.ok())
            m_erro = r.erro();
        return r.ok();
    }

    Conexao &m_conexao;
    Chave m_chave;
    QHash<qint64, QString> m_nomes;
    std::optional<ErroBanco> m_erro;
};

// Blanks at either end, as the older reports trimmed them: spaces only.
QString semBrancos(const QString &texto)
{
    qsizetype inicio = 0;
    qsizetype fim = texto.size();
    while (inicio < fim && texto.at(inicio) == u' ')
        ++inicio;
    while (fim > inicio && texto.at(fim - 1) == u' ')
        --fim;
    return texto.mid(inicio, fim - inicio);
}

// A description "contains" a word as the older server compared it: without
// regard to case.
QString contem(const QString &coluna)
{
    return QStringLiteral("LOWER(") + coluna + QStringLiteral(") LIKE ?");
}

QString padrao(const char *palavra)
{
    return QLatin1Char('%') + QString::fromUtf8(palavra).toLower() + QLatin1Char('%');
}

// One of the words, each a bound pattern.
QString algum(
    const QString &coluna, std::initializer_list<const char *> palavras, QVariantList &valores)
{
    QStringList partes;
    for (const char *p : palavras) {
        partes << contem(coluna);
        valores << padrao(p);
    }
    return QLatin1Char('(') + partes.join(QStringLiteral(" OR ")) + QLatin1Char(')');
}

// What selects the entries of a kind; its values are bound in its order.
QString condicao(Tipo tipo, QVariantList &valores)
{
    const QString desc = QStringLiteral("a.DescAlt");
    const QString evento = QStringLiteral("a.TpEvento");
    switch (tipo) {
    case Tipo::Operadores: {
        QString c = algum(desc, { "Login", "Senha", "Nivel de Acesso" }, valores);
        c += QStringLiteral(" AND ") + contem(evento);
        valores << padrao("FUNCIONARIOS");
        return c;
    }
    case Tipo::Funcionarios: {
        QString c = QStringLiteral("NOT ")
            + algum(desc, { "Login", "Senha", "Nivel de Acesso" }, valores);
        c += QStringLiteral(" AND ")
            + algum(desc, { "Nome", "Perfil de Acesso", "INC/ALT FUNCIONARIO", "DEL FUNCIONARIO" },
                valores);
        c += QStringLiteral(" AND ") + contem(evento);
        valores << padrao("FUNCIONARIOS");
        return c;
    }
    case Tipo::Digitais:
        return algum(evento, { "CAD_DIGITAIS_HAMSTER", "TEMPLATES_BIO" }, valores);
    case Tipo::Configuracoes:
        valores << QStringLiteral("configuracoes");
        return QStringLiteral("LOWER(a.TpEvento) = ?");
    case Tipo::PerfilAlterado:
        break;
    }
    QString c = contem(desc) + QStringLiteral(" AND ") + contem(desc);
    valores << padrao("INC/ALT FUNCIONARIO") << padrao("Perfil de Acesso");
    return c;
}

QString dataRotulo(const QDateTime &d)
{
    return d.toString(QStringLiteral("dd/MM/yyyy HH:mm"));
}

void removerControle(platform::relatorio::Layout &layout, const QString &secao, const QString &nome)
{
    if (auto *s = layout.secao(secao))
        s->controles.removeIf(
            [&](const platform::relatorio::Controle &c) { return c.nome == nome; });
}

} // namespace

QList<Opcao> Opcoes()
{
    return { { 1331, Tipo::Operadores }, { 1333, Tipo::Funcionarios }, { 1334, Tipo::Digitais },
        { 1335, Tipo::Configuracoes }, { 1351, Tipo::PerfilAlterado } };
}

QString CodigoPessoa(const QString &descricao, Corte corte)
{
    const qsizetype doisPontos = descricao.indexOf(u':');
    QString resto = descricao.mid(doisPontos + 1);
    if (corte == Corte::ComHifenFinal)
        resto += u'-';
    else if (doisPontos < 0)
        // Without a ":" the older query looked for the "-" in all but the
        // last character.
        resto.chop(1);
    const qsizetype hifen = resto.indexOf(u'-');
    if (hifen < 0)
        return {};
    return semBrancos(resto.left(hifen));
}

std::optional<qint64> CodigoNumerico(const QString &codigo)
{
    const QString t = semBrancos(codigo);
    if (t.isEmpty() || t.size() > 18)
        return std::nullopt;
    for (QChar c : t) {
        if (c < u'0' || c > u'9')
            return std::nullopt;
    }
    return t.toLongLong();
}

Recusa Conferir(const Escolha &escolha)
{
    if (escolha.fim < escolha.inicio)
        return Recusa::PeriodoInvalido;
    if (!escolha.tipo)
        return Recusa::NadaEscolhido;
    return Recusa::Nenhuma;
}

QString PalavraTitulo(Tipo tipo)
{
    switch (tipo) {
    case Tipo::Operadores:
        return QStringLiteral("Operadores");
    case Tipo::Funcionarios:
        return QStringLiteral("Funcionários");
    case Tipo::Digitais:
        return QStringLiteral("Digitais");
    case Tipo::Configuracoes:
        return QStringLiteral("Configurações Avançadas");
    case Tipo::PerfilAlterado:
        break;
    }
    return modInternacional::CarregarTexto(1351);
}

namespace {

QSharedPointer<NomesPorCodigo> nomesDoTipo(const Escolha &escolha, Conexao &conexao)
{
    const Tipo tipo = escolha.tipo.value_or(Tipo::Operadores);
    if (tipo == Tipo::Configuracoes)
        return {};
    return QSharedPointer<NomesPorCodigo>::create(conexao,
        tipo == Tipo::Digitais ? NomesPorCodigo::Chave::Cartao
                               : NomesPorCodigo::Chave::Funcionario);
}

// The command with its names read through nomes (none for a kind without
// an employee).
ComandoHierarquico montar(const Escolha &escolha, const QSharedPointer<NomesPorCodigo> &nomes)
{
    const Tipo tipo = escolha.tipo.value_or(Tipo::Operadores);
    const bool perfil = tipo == Tipo::PerfilAlterado;
    const QString nome = perfil ? QStringLiteral("rptFuncionariosPerfilAcessoAlterado")
                                : QStringLiteral("rptTrilhaAuditoriaFuncionarios");
    NivelComando entradas;
    entradas.nome = nome;
    entradas.agrupamento = { QStringLiteral("IDAuditoria") };
    NivelComando filho;
    filho.nome = nome + QStringLiteral("Child");
    QVariantList valores;
    const QString onde = condicao(tipo, valores);
    using PeriodoRelatorio::Precisao;
    valores << PeriodoRelatorio::Limite(escolha.inicio, Precisao::Zero)
            << PeriodoRelatorio::Limite(escolha.fim, Precisao::CinquentaENove);
    filho.sql = QStringLiteral("SELECT a.IDAuditoria, a.TpEvento, a.Nome, a.Nome AS NomeTrilha, "
                               "a.Login, a.IPEstacao, a.DescAlt, a.DataHora "
                               "FROM TrilhaAuditoria a WHERE (")
        + onde + QStringLiteral(") AND (a.DataHora BETWEEN ? AND ?) ORDER BY a.IDAuditoria");
    filho.valores = valores;
    if (nomes) {
        const Corte corte = perfil ? Corte::SemHifenFinal : Corte::ComHifenFinal;
        filho.calculados << NivelComando::CampoCalculado { QStringLiteral("CodigoPessoa"),
            [corte](const LinhaNivel &linha) -> QVariant {
                return CodigoPessoa(linha.valor(QStringLiteral("DescAlt")).toString(), corte);
            } };
        filho.calculados << NivelComando::CampoCalculado { QStringLiteral("NomeFuncionario"),
            [corte, nomes](const LinhaNivel &linha) -> QVariant {
                return nomes->nome(
                    CodigoPessoa(linha.valor(QStringLiteral("DescAlt")).toString(), corte));
            } };
    } else {
        const auto vazio = [](const LinhaNivel &) -> QVariant {
            return QString();
        };
        filho.calculados << NivelComando::CampoCalculado { QStringLiteral("CodigoPessoa"),
            vazio } << NivelComando::CampoCalculado { QStringLiteral("NomeFuncionario"), vazio };
    }
    ComandoHierarquico c;
    c.nome = nome;
    c.niveis = { entradas, filho };
    return c;
}

PedidoRelatorio pedidoCom(const Escolha &escolha, ComandoHierarquico comando)
{
    const Tipo tipo = escolha.tipo.value_or(Tipo::Operadores);
    PedidoRelatorio pedido;
    pedido.comando = std::move(comando);
    pedido.layout = tipo == Tipo::PerfilAlterado
        ? rptListagens::rptFuncionariosPerfilAcessoAlterado()
        : rptListagens::rptTrilhaAuditoriaFuncionarios();
    // The preview's caption is the selection window's own.
    pedido.layout.titulo = modInternacional::CarregarTexto(1324);
    const QString secao = QStringLiteral("Section2");
    pedido.rotulos = {
        { secao, QStringLiteral("Label1"),
            modInternacional::CarregarTexto(1325) + QStringLiteral(" de ") + PalavraTitulo(tipo) },
        { secao, QStringLiteral("lblPeriodoInicio"), dataRotulo(escolha.inicio) },
        { secao, QStringLiteral("lblPeriodoFim"), dataRotulo(escolha.fim) },
    };
    if (tipo == Tipo::Configuracoes) {
        // No employee: the operator's name takes his column's room.
        const QString detalhe = QStringLiteral("Section1");
        removerControle(pedido.layout, secao, QStringLiteral("Label9"));
        removerControle(pedido.layout, detalhe, QStringLiteral("Text6"));
        if (auto *operador = pedido.layout.controle(detalhe, QStringLiteral("Text5")))
            operador->caixa.setWidth(operador->caixa.width() * 2);
    }
    pedido.textoVazio = 4606;
    pedido.tituloVazio = 1;
    return pedido;
}

} // namespace

ComandoHierarquico Comando(const Escolha &escolha, Conexao &conexao)
{
    return montar(escolha, nomesDoTipo(escolha, conexao));
}

PedidoRelatorio Pedido(const Escolha &escolha, Conexao &conexao)
{
    return pedidoCom(escolha, Comando(escolha, conexao));
}

DesfechoRelatorio Executar(PortarisData &dados, const Escolha &escolha,
    IApresentacaoRelatorio &apresentacao, const QDateTime &momento)
{
    const QSharedPointer<NomesPorCodigo> nomes = nomesDoTipo(escolha, dados.Conexao());
    const ComandoHierarquico comando = montar(escolha, nomes);
    return ExecutarRelatorio(
        pedidoCom(escolha, comando),
        [&](const platform::relatorio::Layout &layout,
            const platform::relatorio::ExecucaoRelatorio &execucao,
            platform::relatorio::DocumentoRelatorio &documento) {
            const ErroBanco erro = dados.Executar(comando, layout, execucao, documento);
            if (erro.ok() && nomes && nomes->erro())
                return *nomes->erro();
            return erro;
        },
        apresentacao, momento);
}

} // namespace RelatoriosAuditoria
