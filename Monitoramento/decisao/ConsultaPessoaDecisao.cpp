// The statements of the access decision: visits, holidays, profile and
// exception rows, time-zone intervals, entry counts, the newest record and
// waiting turnstile passage, and the terminal of the last record.
#include "decisao/ConsultaPessoa.h"

#include "decisao/LeitorLinha.h"

#include <Dialeto.h>

#include <algorithm>

using platform::database::Dialeto;
using platform::database::ErroBanco;
using platform::database::Registros;
using platform::database::TipoErro;

namespace {

// Only these two names are ever put into a statement.
QString tabelaPessoa(bool funcionario)
{
    // A table name cannot be a bound parameter, so it has to be part of the statement text.
    // Choosing between two literals keeps values that come with a card out of that text.
    return funcionario ? QStringLiteral("Funcionarios") : QStringLiteral("Visitantes");
}

// %1 is the person's table, and arg replaces all three of its occurrences at once. The trailing
// space matters, because the callers append their WHERE directly to this text.
const QString SelectPerfis = QStringLiteral(
    "SELECT PerfisDeAcessoDados.COD_ZT AS COD_ZT, PerfisDeAcessoDados.NumEntradas AS NumEntradas"
    " FROM PerfisDeAcessoDados INNER JOIN %1 ON PerfisDeAcessoDados.COD_PERFIL = %1.COD_PERFIL ");

} // namespace

// The moment is the bound value and the visit's two validity columns are the limits, so a visit
// counts at its first and its last instant. No current visit gives an empty optional, which stays
// distinct from a visit whose PassouCartao is 0.
ConsultaPessoa::Resultado<std::optional<qint32>> ConsultaPessoa::PassouCartaoNaVisitaAtual(
    qint32 codVisitante, const QDateTime &momento)
{
    const Registros r
        = m_conexao.consultar(ConsultaPessoa::primeiraLinha(QStringLiteral(
                                  "SELECT PassouCartao FROM Visitas WHERE COD_VISITANTE = ?"
                                  " AND ? BETWEEN VALIDADE_INICIO AND VALIDADE_FIM")),
            { codVisitante, momento });
    if (!r.ok())
        return r.erro();
    if (r.vazio())
        return std::optional<qint32>();
    LeitorLinha l(r, QLatin1String("Visitas"));
    // The value may be used only after the reader's error has been checked below; a failed read
    // must not pass for a real PassouCartao.
    const qint32 passou = qint32(l.inteiro(QLatin1String("PassouCartao")));
    if (!l.erro().ok())
        return l.erro();
    return std::optional<qint32>(passou);
}

// Two kinds of row match. One with Repete false must hold the very date, and one with Repete true
// only its day and month. For 25 December 2024, a repeating row stored as 25 December 2020
// matches, while a non-repeating one of 2020 does not. A repeating 29 February is found in leap
// years only.
ConsultaPessoa::Resultado<bool> ConsultaPessoa::Feriado(const QDate &data)
{
    // The day and the month of the stored date, as each engine extracts them;
    // each engine's text made once.
    const auto texto = [](bool sqlite) {
        // strftime gives text with a leading zero, such as '05', and SQLite does not hold that
        // equal to the bound integer 5. The cast makes both sides integers.
        const QString dia = sqlite ? QStringLiteral("CAST(strftime('%d', Data) AS INTEGER)")
                                   : QStringLiteral("CAST(EXTRACT(DAY FROM Data) AS INTEGER)");
        const QString mes = sqlite ? QStringLiteral("CAST(strftime('%m', Data) AS INTEGER)")
                                   : QStringLiteral("CAST(EXTRACT(MONTH FROM Data) AS INTEGER)");
        return ConsultaPessoa::primeiraLinha(
            QStringLiteral("SELECT COD_FERIADO FROM Feriados WHERE (Data = ? AND Repete = ?) OR (")
            + dia + QStringLiteral(" = ? AND ") + mes + QStringLiteral(" = ? AND Repete = ?)"));
    };
    // Index 0 is the text with EXTRACT, for engines other than SQLite, and index 1 the one with
    // strftime. The lookup below depends on this order.
    static const QString textos[2] = { texto(false), texto(true) };
    const bool sqlite = m_conexao.motor() == platform::database::Motor::SQLite;
    // The values follow the placeholders: the date at midnight with Repete false, then day and
    // month with Repete true. The first comparison is one of equality, so a non-repeating row must
    // hold midnight of its day to match.
    const Registros r = m_conexao.consultar(textos[sqlite ? 1 : 0],
        { QDateTime(data, QTime(0, 0)), false, data.day(), data.month(), true });
    if (!r.ok())
        return r.erro();
    return !r.vazio();
}

// Shared by the profile and the exception statements, which must both select COD_ZT and
// NumEntradas under these names. One unreadable row fails the whole answer, so the decision does
// not go on with part of the rows. No rows is a valid, empty answer.
ConsultaPessoa::Resultado<std::vector<ConsultaPessoa::LinhaPerfil>> ConsultaPessoa::perfis(
    const QString &sql, const QVariantList &valores, QLatin1String tabela)
{
    const Registros r = m_conexao.consultar(sql, valores);
    if (!r.ok())
        return r.erro();
    std::vector<LinhaPerfil> linhas;
    for (Registros cursor = r; !cursor.eof(); cursor.proximo()) {
        LeitorLinha l(cursor, tabela);
        LinhaPerfil p;
        // A Null is allowed in both columns, so it is tested before the read and the field keeps
        // the default of LinhaPerfil.
        if (!l.nulo(QLatin1String("COD_ZT")))
            p.CodZT = qint32(l.inteiro(QLatin1String("COD_ZT")));
        if (!l.nulo(QLatin1String("NumEntradas"))) {
            // Read as 64 bits so that the range can be tested before narrowing. Without the test,
            // 40000 would turn into -25536 in 16 bits and the decision would work with a wrong
            // limit.
            const qint64 n = l.inteiro(QLatin1String("NumEntradas"));
            // Kept as a 16-bit number.
            if (n < -32768 || n > 32767)
                return ErroBanco::outro(
                    QStringLiteral("NumEntradas out of range: ") + QString::number(n),
                    TipoErro::Verificacao);
            p.NumEntradas = qint16(n);
        }
        if (!l.erro().ok())
            return l.erro();
        linhas.push_back(p);
    }
    return linhas;
}

ConsultaPessoa::Resultado<std::vector<ConsultaPessoa::LinhaPerfil>> ConsultaPessoa::PerfisDoDestino(
    bool funcionario, qint32 codPessoa, qint32 destino)
{
    const auto texto = [](bool f) -> QString {
        const QString t = tabelaPessoa(f);
        // The second arg belongs to the WHERE literal alone, since a member call binds tighter
        // than +. Each half therefore needs its own arg to get the table name.
        return SelectPerfis.arg(t)
            + QStringLiteral("WHERE PerfisDeAcessoDados.COD_LOCAL = ? AND %1.COD_PESSOA = ?")
                  .arg(t);
    };
    static const QString textos[2] = { texto(false), texto(true) };
    return perfis(
        textos[funcionario ? 1 : 0], { destino, codPessoa }, QLatin1String("PerfisDeAcessoDados"));
}

ConsultaPessoa::Resultado<std::vector<ConsultaPessoa::LinhaPerfil>> ConsultaPessoa::PerfisDoLeitor(
    bool funcionario, qint32 codPessoa, qint32 origem, qint32 destino)
{
    // The rows allowing the most entries first; a row without a limit after them.
    const auto texto = [](bool f) -> QString {
        const QString t = tabelaPessoa(f);
        // Engines differ in where a descending sort puts Null, so NULLS LAST fixes it. Limits of
        // 2, Null and 5 come back as 5, 2, Null on each engine that accepts the clause.
        return SelectPerfis.arg(t)
            + QStringLiteral("WHERE (PerfisDeAcessoDados.COD_LOCAL = ? OR "
                             "PerfisDeAcessoDados.COD_LOCAL = ?) AND %1.COD_PESSOA = ?"
                             " ORDER BY PerfisDeAcessoDados.NumEntradas DESC NULLS LAST")
                  .arg(t);
    };
    static const QString textos[2] = { texto(false), texto(true) };
    return perfis(textos[funcionario ? 1 : 0], { origem, destino, codPessoa },
        QLatin1String("PerfisDeAcessoDados"));
}

// The text grows with the arguments, and each value is appended in the same step as its
// placeholder; the two must stay in step, as binding goes by position. An exception from 08:00 to
// 10:00 still holds at exactly 10:00.
ConsultaPessoa::Resultado<std::vector<ConsultaPessoa::LinhaPerfil>> ConsultaPessoa::Excecoes(
    qint32 codPessoa, qint32 local1, std::optional<qint32> local2, const QDateTime &momento)
{
    QString sql = QStringLiteral(
        "SELECT COD_ZT, NumEntradas FROM PerfisDeAcessoExcecao WHERE COD_PESSOA = ?");
    QVariantList valores { codPessoa };
    // The test is whether a second location was given, not its value, so location 0 would still be
    // asked for.
    if (local2) {
        sql += QStringLiteral(" AND (COD_LOCAL = ? OR COD_LOCAL = ?)");
        valores << local1 << *local2;
    } else {
        sql += QStringLiteral(" AND COD_LOCAL = ?");
        valores << local1;
    }
    sql += QStringLiteral(" AND Inicio <= ? AND Fim >= ?");
    valores << momento << momento;
    return perfis(sql, valores, QLatin1String("PerfisDeAcessoExcecao"));
}

namespace {

// Reads the current row without reporting failure itself: the caller must check the reader's error
// before it keeps the interval.
ConsultaPessoa::LinhaIntervalo lerIntervalo(LeitorLinha &l)
{
    ConsultaPessoa::LinhaIntervalo i;
    i.Inicio = l.hora(QLatin1String("Inicio"));
    i.Fim = l.hora(QLatin1String("Fim"));
    // Sunday first, as the week is counted.
    const QLatin1String dias[] = { QLatin1String("Dom"), QLatin1String("Seg"), QLatin1String("Ter"),
        QLatin1String("Qua"), QLatin1String("Qui"), QLatin1String("Sex"), QLatin1String("Sab") };
    // The position in the list is the index in Dias: Dom goes to 0, Qua to 3, Sab to 6. Reordering
    // the names would move intervals to other weekdays.
    for (int d = 0; d < 7; ++d)
        i.Dias[d] = l.booleanoOuFalso(dias[d]);
    i.Fer = l.booleanoOuFalso(QLatin1String("Fer"));
    return i;
}

} // namespace

// LerZonasDosPerfis and ZonasDosPerfisAntecipadas must both take their text from here. The
// connection is asked about a read-ahead statement by its text and values, so a difference between
// the two texts would make the question miss.
QString ConsultaPessoa::textoZonasDosPerfis(bool funcionario, qsizetype locais)
{
    // A door's one or two locations: the texts made once, not at each card
    // and each look ahead.
    if (locais == 1 || locais == 2) {
        static const QString feitos[2][2] = {
            { textoZonasFeito(false, 1), textoZonasFeito(false, 2) },
            { textoZonasFeito(true, 1), textoZonasFeito(true, 2) },
        };
        // The first index is the kind of person and the second the number of locations less one:
        // an employee with two locations uses feitos[1][1].
        return feitos[funcionario ? 1 : 0][locais - 1];
    }
    return textoZonasFeito(funcionario, locais);
}

// The text depends only on the table and the number of locations, never on their codes. IN keeps
// an interval to one row even when several profile rows name its zone; a join would repeat it for
// each. At least one location is needed, or the parentheses of %2 would be empty and the statement
// invalid.
QString ConsultaPessoa::textoZonasFeito(bool funcionario, qsizetype locais)
{
    QStringList porLocal;
    for (qsizetype i = 0; i < locais; ++i)
        porLocal << QStringLiteral("PerfisDeAcessoDados.COD_LOCAL = ?");
    return QStringLiteral(
        "SELECT ZonasDeTempoDados.COD_ZT AS COD_ZT, ZonasDeTempoDados.Inicio AS Inicio,"
        " ZonasDeTempoDados.Fim AS Fim, ZonasDeTempoDados.Dom AS Dom,"
        " ZonasDeTempoDados.Seg AS Seg, ZonasDeTempoDados.Ter AS Ter,"
        " ZonasDeTempoDados.Qua AS Qua, ZonasDeTempoDados.Qui AS Qui,"
        " ZonasDeTempoDados.Sex AS Sex, ZonasDeTempoDados.Sab AS Sab,"
        " ZonasDeTempoDados.Fer AS Fer FROM ZonasDeTempoDados WHERE ZonasDeTempoDados.COD_ZT IN"
        " (SELECT PerfisDeAcessoDados.COD_ZT FROM PerfisDeAcessoDados INNER JOIN %1"
        " ON PerfisDeAcessoDados.COD_PERFIL = %1.COD_PERFIL WHERE (%2) AND %1.COD_PESSOA = ?)")
        .arg(tabelaPessoa(funcionario), porLocal.join(QStringLiteral(" OR ")));
}

// Only asks the connection and runs nothing. The values must be put together exactly as
// LerZonasDosPerfis does it, locations in the given order and then the person, because the same
// locations in another order make another list.
bool ConsultaPessoa::ZonasDosPerfisAntecipadas(
    bool funcionario, qint32 codPessoa, const std::vector<qint32> &locais) const
{
    QVariantList valores(locais.begin(), locais.end());
    valores << codPessoa;
    return m_conexao.antecipada(
        textoZonasDosPerfis(funcionario, qsizetype(locais.size())), valores);
}

platform::database::ErroBanco ConsultaPessoa::LerZonasDosPerfis(
    bool funcionario, qint32 codPessoa, const std::vector<qint32> &locais)
{
    QVariantList valores(locais.begin(), locais.end());
    valores << codPessoa;
    // Text and values together identify a read. The text alone would not do, since it is the same
    // for two people with equally many locations.
    const QString sql = textoZonasDosPerfis(funcionario, qsizetype(locais.size()));
    // Read once a decision: its zones are in m_zonas.
    if (std::find(m_zonasLidas.begin(), m_zonasLidas.end(), std::pair(sql, valores))
        != m_zonasLidas.end())
        return {};
    const Registros r = m_conexao.consultar(sql, valores);
    if (!r.ok())
        return r.erro();
    // While the connection is `anotando`, the read is not marked as done, so a later call with the
    // same arguments queries again instead of returning early with no zones.
    if (!m_conexao.anotando())
        m_zonasLidas.emplace_back(sql, valores);
    // Gathered apart from m_zonas, so that a row that fails halfway leaves no zone there with only
    // some of its intervals. A zone without intervals gets no entry at all, and IntervalosDaZona
    // then asks the database for it.
    std::map<qint32, std::vector<LinhaIntervalo>> zonas;
    for (Registros cursor = r; !cursor.eof(); cursor.proximo()) {
        LeitorLinha l(cursor, QLatin1String("ZonasDeTempoDados"));
        const qint32 zona = qint32(l.inteiro(QLatin1String("COD_ZT")));
        LinhaIntervalo i = lerIntervalo(l);
        if (!l.erro().ok())
            return l.erro();
        zonas[zona].push_back(i);
    }
    // merge moves in only zones not yet present. If zone 4 with two intervals was already read for
    // other locations, it keeps its two; appending would make them four. Nothing is lost, because
    // the statement returns all intervals of a zone whatever the location.
    m_zonas.merge(zonas);
    return {};
}

// For statements that return the intervals of one zone or person without naming COD_ZT. They must
// select the ten columns read here under these names, and a failed row discards the whole list.
ConsultaPessoa::Resultado<std::vector<ConsultaPessoa::LinhaIntervalo>> ConsultaPessoa::intervalos(
    const QString &sql, const QVariantList &valores)
{
    const Registros r = m_conexao.consultar(sql, valores);
    if (!r.ok())
        return r.erro();
    std::vector<LinhaIntervalo> linhas;
    for (Registros cursor = r; !cursor.eof(); cursor.proximo()) {
        LeitorLinha l(cursor, QLatin1String("ZonasDeTempoDados"));
        LinhaIntervalo i;
        i.Inicio = l.hora(QLatin1String("Inicio"));
        i.Fim = l.hora(QLatin1String("Fim"));
        // Sunday first, as the week is counted.
        const QLatin1String dias[] = { QLatin1String("Dom"), QLatin1String("Seg"),
            QLatin1String("Ter"), QLatin1String("Qua"), QLatin1String("Qui"), QLatin1String("Sex"),
            QLatin1String("Sab") };
        for (int d = 0; d < 7; ++d)
            i.Dias[d] = l.booleanoOuFalso(dias[d]);
        i.Fer = l.booleanoOuFalso(QLatin1String("Fer"));
        if (!l.erro().ok())
            return l.erro();
        linhas.push_back(i);
    }
    return linhas;
}

// A zone found in m_zonas is answered without a query, so a change to its intervals in the
// database is not seen until EsquecerZonas is called. Otherwise the zone is read now, and the
// answer is not added to m_zonas.
ConsultaPessoa::Resultado<std::vector<ConsultaPessoa::LinhaIntervalo>>
ConsultaPessoa::IntervalosDaZona(qint32 codZT)
{
    // Read ahead with the profile rows that name it.
    if (const auto lida = m_zonas.find(codZT); lida != m_zonas.end())
        return lida->second;
    return intervalos(QStringLiteral("SELECT Inicio, Fim, Dom, Seg, Ter, Qua, Qui, Sex, Sab, Fer"
                                     " FROM ZonasDeTempoDados WHERE COD_ZT = ?"),
        { codZT });
}

// Uses the time zone named in the person's own row, not those of the profile, and does not look in
// m_zonas. A person whose COD_ZT is Null matches nothing in the join and gets an empty list, not
// an error.
ConsultaPessoa::Resultado<std::vector<ConsultaPessoa::LinhaIntervalo>>
ConsultaPessoa::IntervalosDaPessoa(bool funcionario, qint32 codPessoa)
{
    const auto texto = [](bool f) -> QString {
        return QStringLiteral(
            "SELECT ZonasDeTempoDados.Inicio AS Inicio, ZonasDeTempoDados.Fim AS Fim,"
            " ZonasDeTempoDados.Dom AS Dom, ZonasDeTempoDados.Seg AS Seg,"
            " ZonasDeTempoDados.Ter AS Ter, ZonasDeTempoDados.Qua AS Qua,"
            " ZonasDeTempoDados.Qui AS Qui, ZonasDeTempoDados.Sex AS Sex,"
            " ZonasDeTempoDados.Sab AS Sab, ZonasDeTempoDados.Fer AS Fer"
            " FROM ZonasDeTempoDados INNER JOIN %1 ON ZonasDeTempoDados.COD_ZT = %1.COD_ZT"
            " WHERE %1.COD_PESSOA = ?")
            .arg(tabelaPessoa(f));
    };
    static const QString textos[2] = { texto(false), texto(true) };
    return intervalos(textos[funcionario ? 1 : 0], { codPessoa });
}

// Adds the stored records to the passages still in the journal. The periods are joined by OR in
// one count, so a record that falls in two overlapping periods counts once. Both lists need at
// least one element, since an empty one would leave empty parentheses in the statement.
ConsultaPessoa::Resultado<qint32> ConsultaPessoa::ContarEntradas(qint32 codPessoa,
    const std::vector<qint32> &locais, const std::vector<std::pair<QDateTime, QDateTime>> &periodos,
    const QDateTime &antesDe)
{
    QStringList porLocal, porPeriodo;
    QVariantList valores;
    for (const qint32 local : locais) {
        porLocal << QStringLiteral("COD_LOCAL = ?");
        valores << local;
    }
    // The person comes after the locations and before the periods because the placeholders stand
    // in that order in the text.
    valores << codPessoa;
    for (const auto &[inicio, fim] : periodos) {
        porPeriodo << QStringLiteral("(DataHora BETWEEN ? AND ?)");
        valores << inicio << fim;
    }
    // This limit is strict, unlike the ends of the periods: with a period from 08:00 to 12:00 and
    // a limit of 10:00, a record at exactly 10:00 is not counted.
    valores << antesDe;
    const Registros r = m_conexao.consultar(
        QStringLiteral("SELECT COUNT(*) AS nEntradas FROM Bilhetes WHERE (")
            + porLocal.join(QStringLiteral(" OR ")) + QStringLiteral(") AND COD_PESSOA = ? AND (")
            + porPeriodo.join(QStringLiteral(" OR ")) + QStringLiteral(") AND DataHora < ?"),
        valores);
    if (!r.ok())
        return r.erro();
    // COUNT(*) returns a row even when nothing matches, so an answer without rows is a failure and
    // must not be taken for zero entries.
    if (r.vazio())
        return ErroBanco::outro(QStringLiteral("no count of entries"));
    const auto naFila = ContarGuardadas(codPessoa, locais, periodos, antesDe);
    if (!naFila.ok())
        return naFila.erro();
    // With two stored records and one passage waiting, the result is 3. The sum is right only
    // because guardadas leaves out passages that Bilhetes already has.
    return qint32(r.inteiro(QStringLiteral("nEntradas"))) + *naFila;
}

// Applies to the journal the same conditions ContarEntradas puts in its WHERE; a change to one
// must be made in the other, or a passage would count differently before and after it is stored.
// Here an empty list of locations or periods simply gives 0, and without `antesDe` only the
// periods limit the time.
ConsultaPessoa::Resultado<qint32> ConsultaPessoa::ContarGuardadas(qint32 codPessoa,
    const std::vector<qint32> &locais, const std::vector<std::pair<QDateTime, QDateTime>> &periodos,
    const std::optional<QDateTime> &antesDe)
{
    const auto naFila = guardadas(codPessoa, [&](const PassagemGuardada &p) {
        const bool noLocal = std::find(locais.begin(), locais.end(), p.CodLocal) != locais.end();
        // Both ends belong to the period, as with BETWEEN in the statement, and any_of counts a
        // passage once however many periods hold it.
        const bool noPeriodo
            = std::any_of(periodos.begin(), periodos.end(), [&p](const auto &periodo) {
                  return p.DataHora >= periodo.first && p.DataHora <= periodo.second;
              });
        return noLocal && noPeriodo && (!antesDe || p.DataHora < *antesDe);
    });
    if (!naFila.ok())
        return naFila.erro();
    return qint32(naFila->size());
}

// The table name goes into the statement text, so it must be a literal of the code, never input. A
// person without records gives an empty optional; a DataHora that cannot be read gives an error.
ConsultaPessoa::Resultado<std::optional<QDateTime>> ConsultaPessoa::maisRecente(
    QLatin1String tabela, qint32 codPessoa)
{
    const auto texto = [](QLatin1String t) {
        return ConsultaPessoa::primeiraLinha(QStringLiteral("SELECT DataHora FROM ") + QString(t)
            + QStringLiteral(" WHERE COD_PESSOA = ? ORDER BY DataHora DESC"));
    };
    // The two tables a card asks of, their texts made once.
    static const QString bilhetes = texto(QLatin1String("Bilhetes"));
    static const QString temporarios = texto(QLatin1String("BilhetesTemp"));
    // A name other than the two prepared ones still works, but its text is made anew at each call.
    const QString sql = tabela == QLatin1String("Bilhetes") ? bilhetes
        : tabela == QLatin1String("BilhetesTemp")           ? temporarios
                                                            : texto(tabela);
    const Registros r = m_conexao.consultar(sql, { codPessoa });
    if (!r.ok())
        return r.erro();
    if (r.vazio())
        return std::optional<QDateTime>();
    LeitorLinha l(r, tabela);
    const QDateTime dataHora = l.dataHora(QLatin1String("DataHora"));
    if (!l.erro().ok())
        return l.erro();
    return std::optional<QDateTime>(dataHora);
}

// The later of the newest stored record and the newest waiting passage. Stored at 10:00 and
// waiting since 10:02 gives 10:02; with nothing stored, the journal alone decides, and with
// neither the answer is empty. An error on either side fails the whole, as half the answer could
// be too old.
ConsultaPessoa::Resultado<std::optional<QDateTime>> ConsultaPessoa::BilheteMaisRecente(
    qint32 codPessoa)
{
    auto armazenado = maisRecente(QLatin1String("Bilhetes"), codPessoa);
    if (!armazenado.ok())
        return armazenado;
    const auto naFila = guardadas(codPessoa, [](const PassagemGuardada &) { return true; });
    if (!naFila.ok())
        return naFila.erro();
    std::optional<QDateTime> r = *armazenado;
    // Compares every passage, so the result does not depend on the order of the journal.
    for (const PassagemGuardada &p : *naFila)
        if (!r || p.DataHora > *r)
            r = p.DataHora;
    return r;
}

// Without a GiroAnterior the newest row is the answer. With one, rows are walked from the newest
// down to the first that is not from the last run: if 10:05 is the last run's and 10:03 is not,
// the answer is 10:03.
ConsultaPessoa::Resultado<std::optional<QDateTime>> ConsultaPessoa::PassagemAguardandoGiro(
    qint32 codPessoa)
{
    if (!m_giroAnterior)
        return maisRecente(QLatin1String("BilhetesTemp"), codPessoa);
    // Not limited to the first row, since that one may belong to the last run while an older row
    // is still waiting.
    Registros r = m_conexao.consultar(QStringLiteral("SELECT DataHora, NumZarvo FROM BilhetesTemp "
                                                     "WHERE COD_PESSOA = ? ORDER BY DataHora DESC"),
        { codPessoa });
    if (!r.ok())
        return r.erro();
    for (; !r.eof(); r.proximo()) {
        LeitorLinha l(r, QLatin1String("BilhetesTemp"));
        const QDateTime dataHora = l.dataHora(QLatin1String("DataHora"));
        if (!l.erro().ok())
            return l.erro();
        // A missing terminal number does not stop the decision: the row is still put to
        // m_giroAnterior, with -1 as its terminal.
        const qint32 zarvo = r.nulo(QStringLiteral("NumZarvo"))
            ? -1
            : qint32(r.inteiro(QStringLiteral("NumZarvo")));
        if (!m_giroAnterior(codPessoa, zarvo, dataHora))
            return std::optional<QDateTime>(dataHora);
    }
    // Reached when there is no row, or when each one belongs to the last run: nobody is waiting
    // for a turn.
    return std::optional<QDateTime>();
}

// An unregistered number gives an empty optional, not an error. The columns are all read first and
// the reader's error is checked once at the end, before the row is handed out.
ConsultaPessoa::Resultado<std::optional<ConsultaPessoa::LinhaZarvo>> ConsultaPessoa::Zarvo(
    qint32 numero)
{
    const Registros r
        = m_conexao.consultar(ConsultaPessoa::primeiraLinha(QStringLiteral(
                                  "SELECT Numero, Urna, BalcaoBidirecional, CatUnidirecional,"
                                  " ColetorUrna, Leitor1Local, Leitor1AcessoA, Leitor2Local,"
                                  " Leitor2AcessoA FROM Zarvos WHERE Numero = ?")),
            { numero });
    if (!r.ok())
        return r.erro();
    if (r.vazio())
        return std::optional<LinhaZarvo>();
    LeitorLinha l(r, QLatin1String("Zarvos"));
    LinhaZarvo z;
    z.Numero = qint32(l.inteiro(QLatin1String("Numero")));
    z.Urna = l.booleano(QLatin1String("Urna"));
    z.BalcaoBidirecional = l.booleano(QLatin1String("BalcaoBidirecional"));
    z.CatUnidirecional = l.booleano(QLatin1String("CatUnidirecional"));
    z.ColetorUrna = l.booleano(QLatin1String("ColetorUrna"));
    // A location may be Null and becomes -1, which keeps it apart from location 0. The reader is
    // captured by reference, so a failure in here is seen by the check below.
    const auto local = [&l](const char *coluna) {
        const QLatin1String c(coluna);
        return l.nulo(c) ? -1 : qint32(l.inteiro(c));
    };
    z.Leitor1Local = local("Leitor1Local");
    z.Leitor1AcessoA = local("Leitor1AcessoA");
    z.Leitor2Local = local("Leitor2Local");
    z.Leitor2AcessoA = local("Leitor2AcessoA");
    if (!l.erro().ok())
        return l.erro();
    return std::optional<LinhaZarvo>(z);
}

namespace {

// The statement's answer into its place among the facts.
template<typename T, typename Destino>
ErroBanco guardar(platform::database::ResultadoBanco<T> &&r, Destino &destino)
{
    // On an error the destination is not assigned, and the caller gets the database's error
    // instead of a made-up fact.
    if (!r.ok())
        return r.erro();
    destino = std::move(r.valor());
    return {};
}

} // namespace

// Each case runs one query and files its answer in the field of the same name. Facts that can be
// asked for several times in a decision, such as holidays, zones and counts, are kept under the
// key they were asked with, so one answer does not replace another.
ErroBanco ConsultaPessoa::Preencher(FatosDecisao &fatos, const PedidoFato &p)
{
    using Tipo = PedidoFato::Tipo;
    switch (p.tipo) {
    case Tipo::Feriado:
        return guardar(Feriado(p.data), fatos.Feriados[p.data]);
    case Tipo::PerfisDoLeitor:
        // local1 is passed as the origin and local2 as the destination. PerfisDoLeitor takes two
        // plain numbers, so a request without a second location asks for 0 in its place.
        return guardar(PerfisDoLeitor(p.funcionario, p.codPessoa, p.local1, p.local2.value_or(0)),
            fatos.PerfisDoLeitor);
    case Tipo::PerfisDoDestino:
        return guardar(
            PerfisDoDestino(p.funcionario, p.codPessoa, p.local1), fatos.PerfisDoDestino);
    case Tipo::ExcecoesDoLeitor:
        return guardar(
            Excecoes(p.codPessoa, p.local1, p.local2, p.momento), fatos.ExcecoesDoLeitor);
    case Tipo::ExcecoesDoDestino:
        return guardar(
            Excecoes(p.codPessoa, p.local1, p.local2, p.momento), fatos.ExcecoesDoDestino);
    case Tipo::IntervalosDaZona:
        // Costs no query when LerZonasDosPerfis has already read the zone.
        return guardar(IntervalosDaZona(p.codigo), fatos.IntervalosDaZona[p.codigo]);
    case Tipo::IntervalosDaPessoa:
        return guardar(IntervalosDaPessoa(p.funcionario, p.codPessoa), fatos.IntervalosDaPessoa);
    case Tipo::Entradas:
        // The same `contagem` supplies the locations and periods of the query and the key of its
        // answer; `momento` is the strict upper limit.
        return guardar(
            ContarEntradas(p.codPessoa, p.contagem.locais, p.contagem.periodos, p.momento),
            fatos.Entradas[p.contagem]);
    case Tipo::BilheteMaisRecente:
        return guardar(BilheteMaisRecente(p.codPessoa), fatos.BilheteMaisRecente);
    case Tipo::PassagemAguardandoGiro:
        return guardar(PassagemAguardandoGiro(p.codPessoa), fatos.PassagemAguardandoGiro);
    case Tipo::ZarvoDoUltimoBilhete:
        return guardar(Zarvo(p.codigo), fatos.ZarvoDoUltimoBilhete);
    case Tipo::PassouCartaoNaVisitaAtual:
        return guardar(
            PassouCartaoNaVisitaAtual(p.codPessoa, p.momento), fatos.PassouCartaoNaVisitaAtual);
    case Tipo::VisitaComCartaoPassado: {
        // The decision needs only to know whether there is such a visit, so the row is reduced to
        // a yes or no and guardar is not used.
        auto visita = VisitaComCartaoPassado(p.codPessoa, p.momento);
        if (!visita.ok())
            return visita.erro();
        fatos.VisitaComCartaoPassado = visita->has_value();
        return {};
    }
    // These three have no statement here, so asking for them ends in the error below. With no
    // default label, a compiler can warn when a new Tipo is added and not handled.
    case Tipo::ControlaMarcacaoPorMinuto:
    case Tipo::MonitoraGiroCatraca:
    case Tipo::AuditaAcessoNegado:
        break;
    }
    return ErroBanco::outro(
        QStringLiteral("not a fact of the database: ") + QString::number(int(p.tipo)),
        TipoErro::Verificacao);
}
