/*
 * Reads the terminal events of a period and hands them to the report with the type's text in place
 * of its code. Executar builds the request and gives the shared sequence a callback, which goes
 * through Documento and LerEventos to the evaluation of the command. There LinhasEventos stands
 * between the query and the consumer and rewrites each detail row. Conferir has to be asked
 * before, because Comando takes a missing choice as every event type.
 */
#include "RelatoriosEventos.h"

#include "PeriodoRelatorio.h"
#include "rptCartoes.h"

#include <modInternacional.h>

#include <QStringList>

#include <algorithm>

using platform::database::ErroBanco;
using platform::relatorio::ComandoHierarquico;
using platform::relatorio::ConsumidorNiveis;
using platform::relatorio::LinhaNivel;
using platform::relatorio::NivelComando;

namespace RelatoriosEventos {

namespace {

// The codes listed by their own text, each selecting itself.
constexpr qint32 CodigosProprios[] = { 1, 2, 3, 4, 5, 6, 9, 12, 13, 14, 15, 24 };

// The rows of the event query handed on with the text of their type, in the
// fields the layout binds.
class LinhasEventos : public ConsumidorNiveis
{
public:
    // Keeps references to the destination and the type table, so both must outlive this object.
    LinhasEventos(ConsumidorNiveis &destino, const modEventos::TabelaTiposEventos &tipos)
        : m_destino(destino)
        , m_tipos(tipos)
    { }

    // Groups pass through unchanged, and the destination's answer is returned as it is, here as in
    // the other two methods.
    bool inicioGrupo(int nivel, const LinhaNivel &linha) override
    {
        return m_destino.inicioGrupo(nivel, linha);
    }
    bool detalhe(int nivel, const LinhaNivel &linha) override
    {
        // The values stand in the positions m_indices gives them: 0 the time, 1 the type's text, 2
        // the observation, 3 the terminal. A change of order here needs the same change there. The
        // query's ZarvoNome is handed on under the name zarvo.
        return m_destino.detalhe(nivel,
            LinhaNivel(m_indices,
                { linha.valor(QStringLiteral("DataHora")),
                    QVariant(TextoTipo(m_tipos, linha.valor(QStringLiteral("Tipo")))),
                    linha.valor(QStringLiteral("Observacao")),
                    linha.valor(QStringLiteral("ZarvoNome")) }));
    }
    bool fimGrupo(int nivel, const LinhaNivel &linha) override
    {
        return m_destino.fimGrupo(nivel, linha);
    }

private:
    ConsumidorNiveis &m_destino;
    const modEventos::TabelaTiposEventos &m_tipos;
    // Built once and shared by the rows through the pointer, so that no row needs a name table of
    // its own.
    const QSharedPointer<const QHash<QString, int>> m_indices
        = QSharedPointer<const QHash<QString, int>>::create(
            QHash<QString, int> { { QStringLiteral("datahora"), 0 }, { QStringLiteral("tipo"), 1 },
                { QStringLiteral("observacao"), 2 }, { QStringLiteral("zarvo"), 3 } });
};

} // namespace

QList<Opcao> Opcoes(const modEventos::TabelaTiposEventos &tipos)
{
    QList<Opcao> opcoes;
    // The opening parenthesis has a lower character code than letters and digits, so the sort
    // below puts this entry ahead of texts that begin with one of those.
    opcoes << Opcao { u'(' + modInternacional::CarregarTexto(13558) + u')', OpcaoTodos };
    for (qint32 codigo : CodigosProprios)
        opcoes << Opcao { tipos[codigo].Descricao, codigo };
    // A fixed text, the same in every language.
    opcoes << Opcao { QStringLiteral("Zarvo Aberto/Fechado"), OpcaoZarvoAbertoFechado };
    // The comparison goes by character codes and not by the language's alphabet, so an accented
    // first letter comes after z. Texts that differ in case alone keep the order in which they
    // were added.
    std::stable_sort(opcoes.begin(), opcoes.end(), [](const Opcao &a, const Opcao &b) {
        return QString::compare(a.texto, b.texto, Qt::CaseInsensitive) < 0;
    });
    return opcoes;
}

Recusa Conferir(const Escolha &escolha)
{
    // The period is checked first, so a choice wrong in both ways is answered with
    // PeriodoInvalido.
    if (escolha.inicio > escolha.fim)
        return Recusa::PeriodoInvalido;
    // Tests whether there is a value, not whether it is zero: OpcaoTodos is 0 and passes.
    if (!escolha.opcao)
        return Recusa::NadaEscolhido;
    return Recusa::Nenhuma;
}

QList<qint32> Codigos(qint32 opcao)
{
    // The list's codes are not all event types. Choice 25 stands for types 29 to 34 and 12 for
    // four types, itself among them, while 6 gives just 6.
    switch (opcao) {
    case OpcaoTodos:
        // An empty list means no restriction: Comando then leaves the type condition out.
        return {};
    case OpcaoAcessoNegado:
        return { 7, 11, 12, 21 };
    case OpcaoZarvoAbertoFechado:
        return { 29, 30, 31, 32, 33, 34 };
    default:
        return { opcao };
    }
}

ComandoHierarquico Comando(const Escolha &escolha)
{
    NivelComando n;
    n.nome = QStringLiteral("rptEventos");
    QString filtro;
    const QList<qint32> codigos = Codigos(escolha.opcao.value_or(OpcaoTodos));
    // Choice 12 gives "Eventos.Tipo IN (?,?,?,?) AND " with the values 7, 11, 12 and 21; with the
    // two bounds the statement then binds six values.
    if (!codigos.isEmpty()) {
        QStringList marcas;
        for (qint32 c : codigos) {
            marcas << QStringLiteral("?");
            n.valores << c;
        }
        filtro = QStringLiteral("Eventos.Tipo IN (") + marcas.join(u',') + QStringLiteral(") AND ");
    }
    // The location a row names adds nothing to what the report shows: the
    // events are read alone, each with its terminal when it is registered.
    n.sql = QStringLiteral("SELECT Eventos.Tipo, Eventos.DataHora, Eventos.Observacao, "
                           "Zarvos.Descricao AS ZarvoNome FROM Eventos "
                           "LEFT JOIN Zarvos ON Eventos.nZarvo = Zarvos.Numero WHERE ")
        + filtro + QStringLiteral("Eventos.DataHora BETWEEN ? AND ? ORDER BY Eventos.DataHora");
    using PeriodoRelatorio::Precisao;
    // The bounds are appended after the type codes because their placeholders stand last in the
    // statement. BETWEEN takes in both ends.
    n.valores << PeriodoRelatorio::Limite(escolha.inicio, Precisao::Minuto)
              << PeriodoRelatorio::Limite(escolha.fim, Precisao::Minuto);
    ComandoHierarquico c;
    c.nome = n.nome;
    c.niveis = { n };
    return c;
}

QString TextoTipo(const modEventos::TabelaTiposEventos &tipos, const QVariant &codigo)
{
    if (codigo.isNull() || !codigo.isValid())
        return {};
    const qint64 n = codigo.toLongLong();
    // The range is tested on the 64-bit number before it is narrowed and used as an index. A code
    // of 0 or 40 is therefore printed as its number and does not reach the table.
    if (n < 1 || n > modEventos::kTiposEventos)
        return QString::number(n);
    return tipos[static_cast<int>(n)].Descricao;
}

PedidoRelatorio Pedido(const Escolha &escolha)
{
    PedidoRelatorio pedido;
    pedido.comando = Comando(escolha);
    pedido.layout = rptCartoes::rptEventos();
    // Written to the minute, like the bounds the query is given.
    const auto data = [](const QDateTime &d) {
        return d.toString(QStringLiteral("dd/MM/yyyy HH:mm"));
    };
    pedido.rotulos = {
        { QStringLiteral("Section2"), QStringLiteral("lblPeriodoInicio"), data(escolha.inicio) },
        { QStringLiteral("Section2"), QStringLiteral("lblPeriodoFim"), data(escolha.fim) },
    };
    pedido.textoVazio = 5010;
    pedido.tituloVazio = 1;
    return pedido;
}

ErroBanco LerEventos(platform::database::Conexao &conexao,
    const modEventos::TabelaTiposEventos &tipos, const ComandoHierarquico &comando,
    ConsumidorNiveis &destino)
{
    // The adapter lives just for this call; the rows pass through it one by one and are not
    // collected.
    LinhasEventos linhas(destino, tipos);
    return comando.avaliar(conexao, linhas);
}

ErroBanco Documento(platform::database::Conexao &conexao,
    const modEventos::TabelaTiposEventos &tipos, const ComandoHierarquico &comando,
    const platform::relatorio::Layout &layout,
    const platform::relatorio::ExecucaoRelatorio &execucao,
    platform::relatorio::DocumentoRelatorio &documento)
{
    return DocumentoDeLinhas(layout, comando, execucao, documento,
        [&](ConsumidorNiveis &destino) { return LerEventos(conexao, tipos, comando, destino); });
}

DesfechoRelatorio Executar(platform::database::Conexao &conexao,
    const modEventos::TabelaTiposEventos &tipos, const Escolha &escolha,
    IApresentacaoRelatorio &apresentacao, const QDateTime &momento)
{
    PedidoRelatorio pedido = Pedido(escolha);
    // Copied before the request is moved into the sequence, because the callback below still needs
    // the command then.
    const ComandoHierarquico comando = pedido.comando;
    return ExecutarRelatorio(
        std::move(pedido),
        [&](const platform::relatorio::Layout &layout,
            const platform::relatorio::ExecucaoRelatorio &execucao,
            platform::relatorio::DocumentoRelatorio &documento) {
            return Documento(conexao, tipos, comando, layout, execucao, documento);
        },
        apresentacao, momento);
}

} // namespace RelatoriosEventos
