/*
 * Keeps an employee's access exceptions in a grid in memory and moves them between that grid and
 * the table PerfisDeAcessoExcecao. Carregar fills the grid, Editar copies a row into the editor,
 * Confirmar checks the editor and puts the row back, Excluir drops a row, and Gravar replaces the
 * stored rows with the grid's. Editar, Excluir and Confirmar pass through permitido, so the
 * operator's rights are tested before a row is opened, removed or written. Each row carries
 * display texts and typed values side by side, and Gravar uses only the typed ones.
 */
#include "ExcecoesPerfil.h"

#include "IContextoCadastro.h"
#include "modOperador.h"

#include <Conexao.h>
#include <shared/modInternacional.h>

using platform::database::ErroBanco;

const QString ExcecoesPerfil::Local = QStringLiteral("DescricaoLocal");
const QString ExcecoesPerfil::Zona = QStringLiteral("DescricaoCODZT");
const QString ExcecoesPerfil::Entradas = QStringLiteral("TextoEntradas");
const QString ExcecoesPerfil::TextoInicio = QStringLiteral("TextoInicio");
const QString ExcecoesPerfil::TextoFim = QStringLiteral("TextoFim");
const QString ExcecoesPerfil::CodLocal = QStringLiteral("COD_LOCAL");
const QString ExcecoesPerfil::CodZona = QStringLiteral("COD_ZT");
const QString ExcecoesPerfil::NumEntradas = QStringLiteral("NumEntradas");
const QString ExcecoesPerfil::Inicio = QStringLiteral("Inicio");
const QString ExcecoesPerfil::Fim = QStringLiteral("Fim");
const QString ExcecoesPerfil::PeriodoVazio = QStringLiteral("__/__/____ __:__");

namespace {

constexpr qint32 kUsarZonaDaPessoa = 1247;
// The refusals come in pairs, location then time zone, one pair for each action: 1248 and 1249 to
// edit, 1250 and 1251 to remove, 1263 and 1264 to confirm. The caller hands its pair to permitido,
// which picks the one that applies.
constexpr qint32 kNaoPodeEditarLocal = 1248;
constexpr qint32 kNaoPodeEditarZona = 1249;
constexpr qint32 kNaoPodeExcluirLocal = 1250;
constexpr qint32 kNaoPodeExcluirZona = 1251;
constexpr qint32 kLocalExcecaoInvalido = 1260;
constexpr qint32 kExcecaoZonaInvalida = 1261;
constexpr qint32 kEntradasExcecaoInvalidas = 1262;
constexpr qint32 kNaoPodeLiberarLocal = 1263;
constexpr qint32 kNaoPodeLiberarZona = 1264;
constexpr qint32 kInicioInvalido = 1265;
constexpr qint32 kFimInvalido = 1266;
constexpr qint32 kPeriodoInvertido = 1267;
// Shown in place of the number when entries are not counted. Editar recognises an uncounted row by
// comparing with this text, so loading and confirming must both write exactly it.
const QString kNaoControlado = QStringLiteral("X");
const QString kFormatoPeriodoExcecao = QStringLiteral("dd/MM/yyyy HH:mm");

// Catches both a value that was never set and a typed Null. The test has to come before toInt,
// which would turn either into 0, a number like any other code.
bool NuloExcecao(const QVariant &v)
{
    return !v.isValid() || v.isNull();
}

// A Null read into a text cell shows as the grid always showed it.
QString TextoOuMenosUm(const QVariant &v)
{
    return NuloExcecao(v) ? QStringLiteral("-1") : v.toString();
}

// The rows hold more than these seven columns: NumEntradas, Inicio and Fim travel in the row's map
// without a column, for Gravar to read.
QList<ModeloGradeFilhos::Coluna> ColunasExcecoes()
{
    const auto t = [](qint32 id) {
        return modInternacional::CarregarTexto(id);
    };
    const Qt::Alignment centro = Qt::AlignCenter;
    return {
        { ExcecoesPerfil::Local, t(1292), false, 2670, centro },
        { ExcecoesPerfil::Zona, t(1293), false, 2670, centro },
        { ExcecoesPerfil::Entradas, t(1294), false, 700, centro },
        { ExcecoesPerfil::TextoInicio, t(1295), false, 1500, centro },
        { ExcecoesPerfil::TextoFim, t(1296), false, 1500, centro },
        { ExcecoesPerfil::CodLocal, QStringLiteral("CodLocal"), true, 1, centro },
        { ExcecoesPerfil::CodZona, QStringLiteral("CodZona"), true, 1, centro },
    };
}

} // namespace

// The context is kept by reference and used at every rights check, so it must outlive this object.
ExcecoesPerfil::ExcecoesPerfil(IContextoCadastro &contexto)
    : m_contexto(contexto)
    , m_grade(ColunasExcecoes(), true)
{ }

std::optional<QDateTime> ExcecoesPerfil::LerPeriodo(const QString &texto)
{
    // The format alone would take "1/2/2024 7:05" too: the box's every place
    // must hold a digit.
    static const QRegularExpression completo(
        QStringLiteral("^\\d\\d/\\d\\d/\\d\\d\\d\\d \\d\\d:\\d\\d$"));
    // The blank box, with its underscores, stops here as well.
    if (!completo.match(texto).hasMatch())
        return std::nullopt;
    const QDateTime d = QDateTime::fromString(texto, kFormatoPeriodoExcecao);
    // The pattern checks only the shape: 31/02/2024 10:00 matches it, and is refused here because
    // there is no such day.
    if (!d.isValid())
        return std::nullopt;
    return d;
}

QString ExcecoesPerfil::TextoPeriodo(const QDateTime &momento)
{
    // Seconds are dropped: 14:05:30 becomes 14:05, and a row confirmed from the editor takes its
    // dates from that text.
    return momento.toString(kFormatoPeriodoExcecao);
}

// The location is judged before the time zone, so when both are forbidden only the location's
// refusal is given. Callers that pass no focus get Campo::Nenhum with the refusal.
ExcecoesPerfil::Veredito ExcecoesPerfil::permitido(const QVariant &codLocal,
    const QVariant &codZona, qint32 semLocal, qint32 semZona, Campo focoLocal, Campo focoZona)
{
    const qint32 nivel = m_contexto.Sessao().NivelDeAcesso;
    if (nivel == 0 || nivel == 6)
        return {};
    // A failed reading is refused with message 0 and the error filled in. ok() is false all the
    // same, so a caller that looks only at mensagem would take it for accepted.
    const auto falha = [] {
        return Veredito { 0, Campo::Nenhum,
            ErroBanco::outro(QStringLiteral("the operator's rights could not be read")) };
    };
    const auto local = modOperador::OperadorPodeLiberarLocal(m_contexto, codLocal.toInt());
    if (!local)
        return falha();
    if (!*local)
        return { semLocal, focoLocal };
    // The person's own time zone needs no right of its own; the location's is enough.
    if (codZona.toInt() == SemZona)
        return {};
    const auto zona = modOperador::OperadorPodeLiberarZonaDeTempo(m_contexto, codZona.toInt());
    if (!zona)
        return falha();
    if (!*zona)
        return { semZona, focoZona };
    return {};
}

ExcecoesPerfil::Veredito ExcecoesPerfil::Editar(int linha, Edicao &edicao)
{
    // The blank row holds no exception to open. The -1 makes ok() false but is none of the refusal
    // texts, and edicao is left as it was.
    if (m_grade.LinhaDeInsercao(linha))
        return { -1 };
    const QVariantMap l = m_grade.Linha(linha);
    Veredito v
        = permitido(l.value(CodLocal), l.value(CodZona), kNaoPodeEditarLocal, kNaoPodeEditarZona);
    if (!v.ok())
        return v;
    edicao = Edicao {};
    edicao.codLocal = l.value(CodLocal);
    edicao.local = l.value(Local).toString();
    edicao.codZona = l.value(CodZona);
    edicao.zona = l.value(Zona).toString();
    edicao.controlado = l.value(Entradas).toString() != kNaoControlado;
    edicao.numero = edicao.controlado ? l.value(Entradas).toString() : QString();
    // The boxes take the cells' dates; a cell that holds none leaves its box
    // empty for the operator to fill.
    const auto caixa = [&l](const QString &texto, const QString &valor) {
        // The text is tried first, then the typed date. A row loaded without a date has the text
        // -1 and a Null value, so both fail and the box gets the blank mask.
        const auto d = LerPeriodo(l.value(texto).toString());
        if (d)
            return TextoPeriodo(*d);
        const QDateTime guardado = l.value(valor).toDateTime();
        return guardado.isValid() ? TextoPeriodo(guardado) : PeriodoVazio;
    };
    edicao.inicio = caixa(TextoInicio, Inicio);
    edicao.fim = caixa(TextoFim, Fim);
    return {};
}

ExcecoesPerfil::Veredito ExcecoesPerfil::Excluir(int linha)
{
    if (m_grade.LinhaDeInsercao(linha))
        return { -1 };
    // The codes are read from the row before it goes. Only the grid changes here; the table
    // follows at Gravar.
    const QVariantMap l = m_grade.Linha(linha);
    Veredito v
        = permitido(l.value(CodLocal), l.value(CodZona), kNaoPodeExcluirLocal, kNaoPodeExcluirZona);
    if (!v.ok())
        return v;
    m_grade.Remover(linha);
    return {};
}

// The rights are tested on the location and zone now chosen, while Editar tested those the row had
// when it was opened. Nothing reaches the grid until every check has passed.
ExcecoesPerfil::Veredito ExcecoesPerfil::Confirmar(int linha, const Edicao &e)
{
    if (NuloExcecao(e.codLocal))
        return { kLocalExcecaoInvalido, Campo::Local };
    if (NuloExcecao(e.codZona))
        return { kExcecaoZonaInvalida, Campo::Zona };
    bool numerico = false;
    const int entradas = e.numero.trimmed().toInt(&numerico);
    // The number matters only when entries are counted: an empty box or letters fail the
    // conversion, and 0 is refused too. When they are not counted, whatever the box holds is
    // ignored.
    if (e.controlado && (!numerico || entradas == 0))
        return { kEntradasExcecaoInvalidas, Campo::Numero };
    Veredito v = permitido(e.codLocal, e.codZona, kNaoPodeLiberarLocal, kNaoPodeLiberarZona,
        Campo::Local, Campo::Zona);
    if (!v.ok())
        return v;
    const auto inicio = LerPeriodo(e.inicio);
    if (!inicio)
        return { kInicioInvalido, Campo::Inicio };
    const auto fim = LerPeriodo(e.fim);
    if (!fim)
        return { kFimInvalido, Campo::Fim };
    // Equal moments pass: 10:00 to 10:00 is accepted, 10:00 to 09:59 on the same day is not.
    if (*fim < *inicio)
        return { kPeriodoInvertido, Campo::Fim };

    const bool semZona = e.codZona.toInt() == SemZona;
    // Text and value must be set together, since the grid shows one and Gravar stores the other.
    // With a box holding 5 the row gets the text 5 and the integer 5; uncounted, it gets X and a
    // Null integer.
    const QVariantMap nova {
        { Local, e.local },
        { Zona, semZona ? modInternacional::CarregarTexto(kUsarZonaDaPessoa) : e.zona },
        { Entradas, e.controlado ? e.numero : kNaoControlado },
        { TextoInicio, e.inicio },
        { TextoFim, e.fim },
        { CodLocal, e.codLocal.toInt() },
        { CodZona, semZona ? SemZona : e.codZona.toInt() },
        { NumEntradas, e.controlado ? QVariant(entradas) : QVariant(QMetaType::fromType<int>()) },
        { Inicio, *inicio },
        { Fim, *fim },
    };
    if (m_grade.LinhaDeInsercao(linha))
        m_grade.Adicionar(nova);
    else
        m_grade.Alterar(linha, nova);
    return {};
}

ErroBanco ExcecoesPerfil::Carregar(platform::database::Conexao &conexao, qint32 codPessoa)
{
    m_grade.Limpar();
    // Rows are gathered here and given to the grid only after the whole reading succeeds, so a
    // failure halfway leaves no partial list.
    QList<QVariantMap> linhas;
    // The left join keeps exceptions that have no time zone. COD_ZT is taken from ZonasDeTempo, so
    // it is Null whenever no zone matches, and the row then reads as the person's own zone.
    const ErroBanco erro = conexao.percorrer(
        QStringLiteral("SELECT LocaisDeAcesso.Descricao AS DescricaoLocal, "
                       "ZonasDeTempo.Descricao AS DescricaoCODZT, NumEntradas, Inicio, Fim, "
                       "LocaisDeAcesso.COD_LOCAL AS COD_LOCAL, ZonasDeTempo.COD_ZT AS COD_ZT "
                       "FROM (PerfisDeAcessoExcecao LEFT JOIN ZonasDeTempo "
                       "ON PerfisDeAcessoExcecao.COD_ZT = ZonasDeTempo.COD_ZT) "
                       "INNER JOIN LocaisDeAcesso "
                       "ON PerfisDeAcessoExcecao.COD_LOCAL = LocaisDeAcesso.COD_LOCAL "
                       "WHERE COD_PESSOA = ?"),
        { codPessoa }, [&linhas](const platform::database::LeitorAdiante &l) {
            const QVariant zona = l.valor(QStringLiteral("COD_ZT"));
            const QVariant numero = l.valor(QStringLiteral("NumEntradas"));
            const QDateTime inicio = l.dataHora(QStringLiteral("Inicio"));
            const QDateTime fim = l.dataHora(QStringLiteral("Fim"));
            const auto textoData = [](const QDateTime &d) {
                return d.isValid() ? TextoPeriodo(d) : QStringLiteral("-1");
            };
            // A missing date stays a Null of date type, which Gravar binds back as it is.
            const QVariant semData(QMetaType::fromType<QDateTime>());
            linhas << QVariantMap {
                { Local, TextoOuMenosUm(l.valor(QStringLiteral("DescricaoLocal"))) },
                { Zona,
                    NuloExcecao(zona) ? modInternacional::CarregarTexto(kUsarZonaDaPessoa)
                                      : TextoOuMenosUm(l.valor(QStringLiteral("DescricaoCODZT"))) },
                { Entradas, NuloExcecao(numero) ? kNaoControlado : numero.toString() },
                { TextoInicio, textoData(inicio) },
                { TextoFim, textoData(fim) },
                { CodLocal, l.valor(QStringLiteral("COD_LOCAL")).toInt() },
                { CodZona, NuloExcecao(zona) ? SemZona : zona.toInt() },
                { NumEntradas,
                    NuloExcecao(numero) ? QVariant(QMetaType::fromType<int>())
                                        : QVariant(numero.toInt()) },
                { Inicio, inicio.isValid() ? QVariant(inicio) : semData },
                { Fim, fim.isValid() ? QVariant(fim) : semData },
            };
            return true;
        });
    if (!erro.ok())
        return erro;
    m_grade.Definir(linhas);
    return {};
}

// Deletes first and inserts after, so it must run inside the caller's transaction: a failed insert
// returns at once, and only a rollback brings the deleted rows back. An empty grid simply leaves
// the person without exceptions.
ErroBanco ExcecoesPerfil::Gravar(platform::database::Conexao &conexao, qint32 codPessoa) const
{
    if (const auto r
        = conexao.executar(QStringLiteral("DELETE FROM PerfisDeAcessoExcecao WHERE COD_PESSOA = ?"),
            { codPessoa });
        !r.ok())
        return r.erro;
    for (const QVariantMap &l : m_grade.Linhas()) {
        // The grid's -1 stands for no zone and is turned back into Null, the reverse of what
        // Carregar does.
        const QVariant zona = l.value(CodZona).toInt() == SemZona
            ? QVariant(QMetaType::fromType<int>())
            : QVariant(l.value(CodZona).toInt());
        const auto r = conexao.executar(
            QStringLiteral("INSERT INTO PerfisDeAcessoExcecao(COD_PESSOA, COD_LOCAL, COD_ZT, "
                           "NumEntradas, Inicio, Fim) VALUES (?, ?, ?, ?, ?, ?)"),
            { codPessoa, l.value(CodLocal), zona, l.value(NumEntradas), l.value(Inicio),
                l.value(Fim) });
        if (!r.ok())
            return r.erro;
    }
    return {};
}
