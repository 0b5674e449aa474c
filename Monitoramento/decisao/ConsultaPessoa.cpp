/*
 * Reads from the database what the access decision needs to know of a person: who holds a card,
 * the visit, the message to show, the latest records, and facts about terminals, profiles and
 * locations. Most reads run a one-row statement on m_conexao, turn the row into a structure
 * through LeitorLinha and return either the error, an empty optional for no row, or the value. The
 * two searches for the last record also merge in the passages given by m_passagensGuardadas whose
 * rows are not found stored, so that a passage still waiting counts as the person's latest.
 */
#include "decisao/ConsultaPessoa.h"

#include "CCartaoProvisorio.h"
#include "decisao/LeitorLinha.h"
#include <CCartaoProvisorio.h>

#include <Dialeto.h>

#include <functional>

using platform::database::Dialeto;
using platform::database::ErroBanco;
using platform::database::Registros;
using platform::database::TipoErro;

namespace {

// The conditions of a person's records that may be the last one.
QString condicaoBilhetes(const ConsultaPessoa::FiltroBilhetes &filtro, QVariantList &valores)
{
    // The placeholders are bound by position, so each condition adds its value in the same step as
    // its text. The person's code is the first placeholder but is not added here: the caller must
    // put it in valores before the call.
    QString sql = QStringLiteral("COD_PESSOA = ?");
    if (filtro.desde) {
        sql += QStringLiteral(" AND DataHora >= ?");
        valores << *filtro.desde;
    }
    if (filtro.ate) {
        sql += QStringLiteral(" AND DataHora <= ?");
        valores << *filtro.ate;
    }
    // The kind is a fixed number in the text and takes no placeholder, so this part adds nothing
    // to valores.
    if (filtro.somenteEntradasESaidas)
        sql += QStringLiteral(" AND Tipo > 9");
    return sql;
}

// A statement on the records for every kind of filter, made once: a card
// asks with the same few texts again and again. The values go to valores.
class TextosBilhetes
{
public:
    // Three optional parts of the filter give 2 x 2 x 2 = 8 texts. The condition's text depends
    // only on which parts are present, never on their values, so the values gathered while
    // building are thrown away.
    explicit TextosBilhetes(const std::function<QString(const QString &condicao)> &texto)
    {
        for (int i = 0; i < 8; ++i) {
            QVariantList descartados;
            m_textos[i] = texto(condicaoBilhetes(filtroDe(i), descartados));
        }
    }
    // Fills valores for one call and picks the ready text that matches them. valores must already
    // hold the person's code and nothing else, since the filter's values are appended after it.
    const QString &para(const ConsultaPessoa::FiltroBilhetes &filtro, QVariantList &valores) const
    {
        (void)condicaoBilhetes(filtro, valores);
        // The index must mirror filtroDe, or a text would be sent with the wrong number of values.
        // A filter with desde and somenteEntradasESaidas, but no ate, gives 1 | 4 = 5: two
        // placeholders, the person and desde.
        return m_textos[(filtro.desde ? 1 : 0) | (filtro.ate ? 2 : 0)
            | (filtro.somenteEntradasESaidas ? 4 : 0)];
    }

private:
    // The inverse of the index in para: bit 1 stands for desde, bit 2 for ate, bit 4 for entries
    // and exits alone. The null moments only make the optionals present, so that their conditions
    // enter the text.
    static ConsultaPessoa::FiltroBilhetes filtroDe(int i)
    {
        ConsultaPessoa::FiltroBilhetes f;
        if (i & 1)
            f.desde = QDateTime();
        if (i & 2)
            f.ate = QDateTime();
        f.somenteEntradasESaidas = (i & 4) != 0;
        return f;
    }
    QString m_textos[8];
};

// bilhete reads these columns by name, so a column dropped here must be dropped there too.
const QString ColunasBilhete = QStringLiteral("COD_LOCAL, DataHora, NumZarvo, Ordem");

// A journaled passage passes the filter as its stored row would.
bool passaFiltro(
    const ConsultaPessoa::FiltroBilhetes &filtro, const ConsultaPessoa::PassagemGuardada &p)
{
    // Both bounds are inclusive, as the >= and <= of condicaoBilhetes are. The two functions state
    // one filter twice, once for stored rows and once for journaled passages, and have to change
    // together.
    if (filtro.desde && p.DataHora < *filtro.desde)
        return false;
    if (filtro.ate && p.DataHora > *filtro.ate)
        return false;
    return !filtro.somenteEntradasESaidas || p.Tipo > 9;
}

// The table prefix is needed because the join with Cartoes brings in a second COD_PESSOA; the
// aliases give the plain names that pessoa reads.
const QString ColunasFuncionario
    = QStringLiteral("Funcionarios.COD_PESSOA AS COD_PESSOA, Funcionarios.Nome AS Nome, "
                     "Funcionarios.IgnorarRota AS IgnorarRota, "
                     "Funcionarios.IgnorarAntiPassback AS IgnorarAntiPassback, "
                     "Funcionarios.IgnorarEntradas AS IgnorarEntradas, "
                     "Funcionarios.Bloqueado AS Bloqueado, "
                     "Funcionarios.InicioBloqueio AS InicioBloqueio, "
                     "Funcionarios.FimBloqueio AS FimBloqueio, "
                     "Funcionarios.SenhaAcesso AS SenhaAcesso");

// Visitors have no blocking period among their columns, which is why pessoa reads InicioBloqueio
// and FimBloqueio for employees alone.
const QString ColunasVisitante
    = QStringLiteral("Visitantes.COD_PESSOA AS COD_PESSOA, Visitantes.Nome AS Nome, "
                     "Visitantes.IgnorarRota AS IgnorarRota, "
                     "Visitantes.IgnorarAntiPassback AS IgnorarAntiPassback, "
                     "Visitantes.IgnorarEntradas AS IgnorarEntradas, "
                     "Visitantes.Bloqueado AS Bloqueado, Visitantes.SenhaAcesso AS SenhaAcesso");

} // namespace

// Which row comes first is up to the select: one that may match several rows and needs a certain
// one has to bring its own ORDER BY.
QString ConsultaPessoa::primeiraLinha(const QString &select)
{
    return Dialeto::comLimite(select, 1);
}

std::optional<qint32> ConsultaPessoa::PessoaDoCartaoProvisorio(
    const QString &cartao, const QDateTime &momento)
{
    CCartaoProvisorio provisorio;
    provisorio.CreateMonitor(m_conexao);
    if (!provisorio.CarregarPorCartao(cartao, momento))
        return std::nullopt;
    return provisorio.Pessoa;
}

// Shared by the four searches for a person. The flag funcionario must agree with the table in sql:
// it names the table to the reader and decides whether the blocking period is read.
ConsultaPessoa::Resultado<std::optional<ConsultaPessoa::LinhaPessoa>> ConsultaPessoa::pessoa(
    const QString &sql, const QVariantList &valores, bool funcionario)
{
    const Registros r = m_conexao.consultar(sql, valores);
    if (!r.ok())
        return r.erro();
    if (r.vazio())
        return std::optional<LinhaPessoa>();
    LeitorLinha l(r, funcionario ? QLatin1String("Funcionarios") : QLatin1String("Visitantes"));
    LinhaPessoa p;
    p.Funcionario = funcionario;
    p.CodPessoa = qint32(l.inteiro(QLatin1String("COD_PESSOA")));
    p.Nome = l.texto(QLatin1String("Nome"));
    p.Bloqueado = l.booleano(QLatin1String("Bloqueado"));
    p.IgnorarRota = l.booleano(QLatin1String("IgnorarRota"));
    p.IgnorarAntiPassback = l.booleano(QLatin1String("IgnorarAntiPassback"));
    p.IgnorarEntradas = l.booleano(QLatin1String("IgnorarEntradas"));
    p.SenhaAcesso = l.textoOuNulo(QLatin1String("SenhaAcesso"));
    if (funcionario) {
        p.InicioBloqueio = l.dataHoraOuNula(QLatin1String("InicioBloqueio"));
        p.FimBloqueio = l.dataHoraOuNula(QLatin1String("FimBloqueio"));
    }
    // The fields are converted first and the reader's error is looked at once, after the last of
    // them, so a row with a bad value gives an error and not a half-filled person.
    if (!l.erro().ok())
        return l.erro();
    return std::optional<LinhaPessoa>(std::move(p));
}

ConsultaPessoa::Resultado<std::optional<ConsultaPessoa::LinhaPessoa>> ConsultaPessoa::Funcionario(
    qint32 codPessoa)
{
    // Each card's statements are the same texts: made once, not at every card.
    static const QString sql = primeiraLinha(QStringLiteral("SELECT ") + ColunasFuncionario
        + QStringLiteral(" FROM Funcionarios WHERE Funcionarios.COD_PESSOA = ?"));
    return pessoa(sql, { codPessoa }, true);
}

ConsultaPessoa::Resultado<std::optional<ConsultaPessoa::LinhaPessoa>> ConsultaPessoa::Visitante(
    qint32 codPessoa)
{
    static const QString sql = primeiraLinha(QStringLiteral("SELECT ") + ColunasVisitante
        + QStringLiteral(" FROM Visitantes WHERE Visitantes.COD_PESSOA = ?"));
    return pessoa(sql, { codPessoa }, false);
}

// An employee's regular card finds nobody while a provisional card of the same employee is in
// force. With a provisional card valid from 08:00 to 18:00, the regular card read at 12:00 gives
// an empty optional, just as an unknown card does. The values follow the placeholders: the card,
// then the moment.
ConsultaPessoa::Resultado<std::optional<ConsultaPessoa::LinhaPessoa>>
ConsultaPessoa::FuncionarioDoCartao(const QString &cartao, const QDateTime &momento)
{
    static const QString sql = primeiraLinha(QStringLiteral("SELECT ") + ColunasFuncionario
        + QStringLiteral(" FROM Funcionarios INNER JOIN Cartoes"
                         " ON Funcionarios.COD_PESSOA = Cartoes.COD_PESSOA"
                         " WHERE Cartoes.CodigoDeBarras = ?"
                         " AND NOT EXISTS (SELECT NumeroCartao FROM CartoesProvisorios"
                         " WHERE CartoesProvisorios.COD_PESSOA = Funcionarios.COD_PESSOA"
                         " AND (? BETWEEN CartoesProvisorios.Inicio"
                         " AND CartoesProvisorios.Fim))"));
    return pessoa(sql, { cartao, minutoNoBanco(momento) }, true);
}

// Visitors are found by the card alone; the provisional-card condition of FuncionarioDoCartao has
// no counterpart here.
ConsultaPessoa::Resultado<std::optional<ConsultaPessoa::LinhaPessoa>>
ConsultaPessoa::VisitanteDoCartao(const QString &cartao)
{
    static const QString sql = primeiraLinha(QStringLiteral("SELECT ") + ColunasVisitante
        + QStringLiteral(" FROM Visitantes INNER JOIN Cartoes"
                         " ON Visitantes.COD_PESSOA = Cartoes.COD_PESSOA"
                         " WHERE Cartoes.CodigoDeBarras = ?"));
    return pessoa(sql, { cartao }, false);
}

ConsultaPessoa::Resultado<std::optional<ConsultaPessoa::LinhaMensagem>> ConsultaPessoa::Mensagem(
    qint32 codPessoa, const QDateTime &momento)
{
    static const QString sql
        = primeiraLinha(QStringLiteral("SELECT DataHora, Linha1, Linha2, AlinhamentoL1, "
                                       "AlinhamentoL2, Tempo FROM Mensagens"
                                       " WHERE COD_PESSOA = ? AND Inicio <= ? AND Fim >= ?"));
    // The moment is bound twice, once against Inicio and once against Fim; both ends of the
    // message's period are inclusive.
    const Registros r = m_conexao.consultar(sql, { codPessoa, momento, momento });
    if (!r.ok())
        return r.erro();
    if (r.vazio())
        return std::optional<LinhaMensagem>();
    LeitorLinha l(r, QLatin1String("Mensagens"));
    LinhaMensagem m;
    // In this table DataHora is a yes-or-no column, not a moment as in Bilhetes. It is read before
    // the lines because it decides whether Linha1 is read at all.
    m.DataHora = l.booleano(QLatin1String("DataHora"));
    // Line 1 of a date-and-time message is never shown: its text may be absent.
    if (!m.DataHora)
        m.Linha1 = l.texto(QLatin1String("Linha1"));
    m.Linha2 = l.texto(QLatin1String("Linha2"));
    m.AlinhamentoL1 = l.byte(QLatin1String("AlinhamentoL1"));
    m.AlinhamentoL2 = l.byte(QLatin1String("AlinhamentoL2"));
    m.Tempo = l.byte(QLatin1String("Tempo"));
    if (!l.erro().ok())
        return l.erro();
    return std::optional<LinhaMensagem>(std::move(m));
}

// The row limit is added here, so callers pass the select without one but with its order.
ConsultaPessoa::Resultado<std::optional<ConsultaPessoa::LinhaVisita>> ConsultaPessoa::visita(
    const QString &sql, const QVariantList &valores)
{
    const Registros r = m_conexao.consultar(primeiraLinha(sql), valores);
    if (!r.ok())
        return r.erro();
    if (r.vazio())
        return std::optional<LinhaVisita>();
    LeitorLinha l(r, QLatin1String("Visitas"));
    LinhaVisita v;
    v.Inicio = l.dataHora(QLatin1String("VALIDADE_INICIO"));
    v.PassouCartao = l.byte(QLatin1String("PassouCartao"));
    if (!l.erro().ok())
        return l.erro();
    return std::optional<LinhaVisita>(v);
}

// When visits overlap, the one that started last is taken: with visits from 08:00 to 18:00 and
// from 10:00 to 12:00, a moment of 11:00 gives the one begun at 10:00.
ConsultaPessoa::Resultado<std::optional<ConsultaPessoa::LinhaVisita>> ConsultaPessoa::VisitaAtual(
    qint32 codVisitante, const QDateTime &momento)
{
    return visita(QStringLiteral("SELECT VALIDADE_INICIO, PassouCartao FROM Visitas"
                                 " WHERE COD_VISITANTE = ?"
                                 " AND (? BETWEEN VALIDADE_INICIO AND VALIDADE_FIM)"
                                 " ORDER BY VALIDADE_INICIO DESC"),
        { codVisitante, momento });
}

// Only the start is compared with the moment, so a visit that has already ended still counts,
// provided its card was passed. The latest such start wins.
ConsultaPessoa::Resultado<std::optional<ConsultaPessoa::LinhaVisita>>
ConsultaPessoa::VisitaComCartaoPassado(qint32 codVisitante, const QDateTime &momento)
{
    return visita(QStringLiteral("SELECT VALIDADE_INICIO, PassouCartao FROM Visitas"
                                 " WHERE PassouCartao = 1 AND COD_VISITANTE = ?"
                                 " AND (? >= VALIDADE_INICIO) ORDER BY VALIDADE_INICIO DESC"),
        { codVisitante, momento });
}

ConsultaPessoa::Resultado<std::optional<ConsultaPessoa::LinhaBilhete>> ConsultaPessoa::bilhete(
    const QString &sql, const QVariantList &valores)
{
    const Registros r = m_conexao.consultar(sql, valores);
    if (!r.ok())
        return r.erro();
    if (r.vazio())
        return std::optional<LinhaBilhete>();
    LeitorLinha l(r, QLatin1String("Bilhetes"));
    LinhaBilhete b;
    // A record without a location is not an error: it becomes -1, and nulo is asked first so that
    // the null is never read as a number.
    b.CodLocal
        = l.nulo(QLatin1String("COD_LOCAL")) ? -1 : qint32(l.inteiro(QLatin1String("COD_LOCAL")));
    b.DataHora = l.dataHora(QLatin1String("DataHora"));
    b.NumZarvo = l.byte(QLatin1String("NumZarvo"));
    // A null Ordem leaves the optional empty, which keeps a record not yet numbered apart from one
    // numbered zero.
    if (!l.nulo(QLatin1String("Ordem")))
        b.Ordem = qint32(l.inteiro(QLatin1String("Ordem")));
    if (!l.erro().ok())
        return l.erro();
    return std::optional<LinhaBilhete>(std::move(b));
}

// Gives the person's journaled passages that satisfy passa and have no row found in the database,
// in the order the journal gives them. UltimoBilhetePorOrdem relies on that order when it takes
// the last one.
ConsultaPessoa::Resultado<std::vector<ConsultaPessoa::PassagemGuardada>> ConsultaPessoa::guardadas(
    qint32 codPessoa, const std::function<bool(const PassagemGuardada &)> &passa)
{
    std::vector<PassagemGuardada> r;
    // Without a journal set there is nothing to add, and the searches answer from the stored rows
    // alone.
    if (!m_passagensGuardadas)
        return r;
    for (const PassagemGuardada &p : m_passagensGuardadas(codPessoa)) {
        if (!passa(p))
            continue;
        // A release's row is told by its release's identity alone: one
        // person's entry and exit in the same second at one terminal are two
        // passages; and only a row the database may have taken is looked
        // for. A row an older version kept, without one, by the person, the
        // terminal and the moment (a turn may have made its kind another).
        if (!p.Liberacao.isEmpty() && !p.TalvezGravada) {
            // This passage has an identity and is not marked as possibly stored, so it is kept
            // without the cost of a query.
            r.push_back(p);
            continue;
        }
        const Registros armazenada = p.Liberacao.isEmpty()
            ? m_conexao.consultar(
                primeiraLinha(QStringLiteral("SELECT COD_PESSOA FROM Bilhetes WHERE COD_PESSOA = ? "
                                             "AND NumZarvo = ? AND DataHora = ?")),
                { codPessoa, qint32(p.NumZarvo), p.DataHora })
            : m_conexao.consultar(
                primeiraLinha(
                    QStringLiteral("SELECT Liberacao FROM LiberacoesGravadas WHERE Liberacao = ?")),
                { p.Liberacao });
        // If the lookup fails, it is unknown whether the passage is stored, so the whole search
        // fails instead of guessing.
        if (!armazenada.ok())
            return armazenada.erro();
        // A passage whose row is found is left out: the searches read the stored rows themselves,
        // and it would otherwise count twice.
        if (armazenada.vazio())
            r.push_back(p);
    }
    return r;
}

ConsultaPessoa::Resultado<std::optional<ConsultaPessoa::LinhaBilhete>>
ConsultaPessoa::UltimoBilhetePorOrdem(qint32 codPessoa, const FiltroBilhetes &filtro)
{
    static const TextosBilhetes textos([](const QString &condicao) {
        // Rows without a number are kept out because PostgreSQL sorts nulls first in descending
        // order, and one of them would be taken as the last record. ExisteBilheteSemOrdem is the
        // way to ask about those.
        return primeiraLinha(QStringLiteral("SELECT ") + ColunasBilhete
            + QStringLiteral(" FROM Bilhetes WHERE ") + condicao
            + QStringLiteral(" AND Ordem IS NOT NULL ORDER BY Ordem DESC"));
    });
    // The person's code goes in first, for the first placeholder of the condition; para appends
    // the filter's values after it.
    QVariantList valores { codPessoa };
    const QString &sql = textos.para(filtro, valores);
    auto armazenado = bilhete(sql, valores);
    if (!armazenado.ok())
        return armazenado;
    // The journal goes through the same filter as the statement, so both sides answer the same
    // question.
    const auto naFila = guardadas(
        codPessoa, [&filtro](const PassagemGuardada &p) { return passaFiltro(filtro, p); });
    if (!naFila.ok())
        return naFila.erro();
    if (naFila->empty())
        return armazenado;
    // Whatever its moment says (a terminal's clock may run minutes off), a
    // journaled passage came after every stored one: its row is numbered
    // when the database takes it, after theirs.
    const PassagemGuardada &p = naFila->back();
    // The last journaled passage gets the number it would have if the waiting ones were numbered
    // one by one after the stored record. With a stored Ordem of 41 and three waiting, it gets 41
    // + 3 = 44; with no stored record, 0 + 3 = 3.
    const qint32 antes = armazenado->has_value() ? (*armazenado)->Ordem.value_or(0) : 0;
    return std::optional<LinhaBilhete>(
        LinhaBilhete { p.CodLocal, p.DataHora, p.NumZarvo, antes + qint32(naFila->size()) });
}

// Asks the stored rows only; journaled passages are not looked at here.
ConsultaPessoa::Resultado<bool> ConsultaPessoa::ExisteBilheteSemOrdem(
    qint32 codPessoa, const FiltroBilhetes &filtro)
{
    static const TextosBilhetes textos([](const QString &condicao) {
        return primeiraLinha(QStringLiteral("SELECT COD_PESSOA FROM Bilhetes WHERE ") + condicao
            + QStringLiteral(" AND Ordem IS NULL"));
    });
    QVariantList valores { codPessoa };
    const Registros r = m_conexao.consultar(textos.para(filtro, valores), valores);
    if (!r.ok())
        return r.erro();
    return !r.vazio();
}

// Here the moment decides, not the number, so rows without an Ordem take part as well, and a
// journaled passage wins only if its moment is not older than the best one so far.
ConsultaPessoa::Resultado<std::optional<ConsultaPessoa::LinhaBilhete>>
ConsultaPessoa::UltimoBilhetePorData(qint32 codPessoa, const FiltroBilhetes &filtro)
{
    static const TextosBilhetes textos([](const QString &condicao) {
        return primeiraLinha(QStringLiteral("SELECT ") + ColunasBilhete
            + QStringLiteral(" FROM Bilhetes WHERE ") + condicao
            + QStringLiteral(" ORDER BY DataHora DESC"));
    });
    QVariantList valores { codPessoa };
    const QString &sql = textos.para(filtro, valores);
    auto armazenado = bilhete(sql, valores);
    if (!armazenado.ok())
        return armazenado;
    const auto naFila = guardadas(
        codPessoa, [&filtro](const PassagemGuardada &p) { return passaFiltro(filtro, p); });
    if (!naFila.ok())
        return naFila.erro();
    // Starts from the stored record and lets each waiting passage replace it. The >= gives ties to
    // the journal, and among equal moments to the later entry: with a stored record at 10:00:00
    // and passages waiting at 10:00:00 and 09:59:00, the first replaces the stored one and the
    // second changes nothing. The result then carries no Ordem, as the passage has not been
    // numbered.
    std::optional<LinhaBilhete> r = *armazenado;
    for (const PassagemGuardada &p : *naFila)
        if (!r || p.DataHora >= r->DataHora)
            r = LinhaBilhete { p.CodLocal, p.DataHora, p.NumZarvo, std::nullopt };
    return r;
}

ConsultaPessoa::Resultado<bool> ConsultaPessoa::ZarvoExiste(qint32 numero)
{
    static const QString sql
        = primeiraLinha(QStringLiteral("SELECT Numero FROM Zarvos WHERE Numero = ?"));
    const Registros r = m_conexao.consultar(sql, { numero });
    if (!r.ok())
        return r.erro();
    return !r.vazio();
}

// True when the employee's profile has a row for either location with an entry limit above zero. A
// null or zero NumEntradas fails the comparison and counts as no limit. The join goes through
// Funcionarios, so the code of someone who is not an employee gives false.
ConsultaPessoa::Resultado<bool> ConsultaPessoa::PerfilLimitaEntradas(
    qint32 codPessoa, qint32 local1, qint32 local2)
{
    const Registros r = m_conexao.consultar(
        primeiraLinha(QStringLiteral(
            "SELECT PerfisDeAcessoDados.NumEntradas FROM PerfisDeAcessoDados"
            " INNER JOIN Funcionarios ON PerfisDeAcessoDados.COD_PERFIL = Funcionarios.COD_PERFIL"
            " WHERE (PerfisDeAcessoDados.COD_LOCAL = ? OR PerfisDeAcessoDados.COD_LOCAL = ?)"
            " AND Funcionarios.COD_PESSOA = ? AND PerfisDeAcessoDados.NumEntradas > 0")),
        { local1, local2, codPessoa });
    if (!r.ok())
        return r.erro();
    return !r.vazio();
}

ConsultaPessoa::Resultado<std::optional<QString>> ConsultaPessoa::DescricaoLocal(qint32 codLocal)
{
    static const QString sql
        = primeiraLinha(QStringLiteral("SELECT Descricao FROM LocaisDeAcesso WHERE COD_LOCAL = ?"));
    const Registros r = m_conexao.consultar(sql, { codLocal });
    if (!r.ok())
        return r.erro();
    // An unknown location is an empty optional, apart from both a failed read and a location whose
    // description is an empty text.
    if (r.vazio())
        return std::optional<QString>();
    LeitorLinha l(r, QLatin1String("LocaisDeAcesso"));
    const QString descricao = l.texto(QLatin1String("Descricao"));
    if (!l.erro().ok())
        return l.erro();
    return std::optional<QString>(descricao);
}
