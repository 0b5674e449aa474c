// The visitor windows' rules without a window, on both engines: the visitor
// defaults (read, checked, audited, saved against another station's change),
// the visits list's overlap check and proposed period, the visited-employee
// search, the search window's card check, the badge's label position.

#include "AmbienteCliente.h"

#include "ConfiguracoesVisitantes.h"
#include "GradeVisitas.h"
#include "PosicaoCracha.h"
#include "ProcuraVisitado.h"
#include "ProcuraVisitantes.h"

#include <Conexao.h>

namespace teste {
namespace {

// Keeps the order given, so the result can be compared directly with a search whose sort order is
// part of the check. The literals are decoded as UTF-8.
QStringList nomesDe(std::initializer_list<const char *> itens)
{
    QStringList l;
    for (const char *i : itens)
        l << QString::fromUtf8(i);
    return l;
}

using Config = ConfiguracoesVisitantes;

// Tests start from rows written with pessoa() or exec(), or from the edit of habilitada(), and
// read the outcome back through Config::Ler and auditoria(). Saves go through gravar(), which ties
// the configuration code to the audit trail of the test's own policy object.
class RegrasVisitantes : public TesteCliente
{
protected:
    // Needs two inserts, since the employee row carries the code of a Pessoas row made first. That
    // code is read back as the highest one, which holds only while nothing else inserts into
    // Pessoas between the two statements.
    qint32 pessoa(const QString &nome, qint32 departamento = 0, bool bloqueado = false)
    {
        exec(QStringLiteral("INSERT INTO Pessoas (Tipo) VALUES (?)"), { 0 });
        const qint32 p = valor(QStringLiteral("SELECT MAX(COD_PESSOA) FROM Pessoas")).toInt();
        // Department 0 means none and is bound as a null integer, so the column receives NULL and
        // not a code 0.
        exec(QStringLiteral("INSERT INTO Funcionarios (COD_PESSOA, Nome, NivelDeAcesso, "
                            "COD_DEPARTAMENTO, Bloqueado) VALUES (?, ?, ?, ?, ?)"),
            { p, nome, 1,
                departamento ? QVariant(departamento) : QVariant(QMetaType::fromType<int>()),
                bloqueado });
        return p;
    }
    // Gives each entry as event type, a bar and the text, in the order written. One list
    // comparison then covers the type, wording, number and sequence of the entries.
    QStringList auditoria()
    {
        QStringList l;
        auto r = conexao().consultar(
            QStringLiteral("SELECT TPEVENTO, DESCALT FROM TrilhaAuditoria ORDER BY IDAUDITORIA"));
        for (r.primeiro(); !r.eof(); r.proximo())
            l << r.texto(QStringLiteral("TPEVENTO")) + QLatin1Char('|')
                    + r.texto(QStringLiteral("DESCALT"));
        return l;
    }
    // An edit that passes Verificar as it stands: 0 is a valid zone and profile, and 01:30 a valid
    // duration. Tests change single fields of it, so a different result comes from the field they
    // touched.
    Config::Edicao habilitada() const
    {
        Config::Edicao e;
        e.habilitada = true;
        e.zona = 0;
        e.perfil = 0;
        e.visitado = 0;
        e.tempoVisita = QStringLiteral("01:30");
        return e;
    }
    // True only when the save ran without a database error and ended in the expected outcome. An
    // error is also reported here with its message, and the && keeps valor() from being read after
    // one.
    bool gravar(const std::optional<Config::Linha> &lida, const Config::Edicao &e,
        Config::Gravacao esperada = Config::Gravacao::Gravada)
    {
        auto &politica = contexto->Politica();
        // The audit writer is handed in as a callable: the save supplies the text of an entry, and
        // the event type is added here.
        const auto r = Config::Gravar(conexao(), lida, e, [&politica](const QString &d) {
            return politica.AddAuditEntry(QStringLiteral("CONFIGURACOES"), d);
        });
        EXPECT_TRUE(r.ok()) << r.erro().mensagem.toStdString();
        return r.ok() && r.valor() == esperada;
    }
};

TEST_P(RegrasVisitantes, TheRowAsCreatedPutsNoDefaultsInForce)
{
    const auto linha = Config::Ler(conexao());
    ASSERT_TRUE(linha.ok());
    // Two separate answers: ok() says the query ran, valor() says a row was found. The
    // dereferences below need both.
    ASSERT_TRUE(linha.valor());
    // These fields are optionals, and an empty optional is equal to neither false nor 0. The
    // comparisons therefore also prove that the columns are not NULL.
    EXPECT_EQ(linha.valor()->configura, false);
    EXPECT_EQ(linha.valor()->zona, 0);
    EXPECT_EQ(linha.valor()->ignorarRota, true);
    EXPECT_FALSE(linha.valor()->tempoVisita);
    EXPECT_FALSE(linha.valor()->senhaAcesso);
    const auto padroes = Config::LerPadroes(conexao());
    ASSERT_TRUE(padroes.ok());
    // Defaults that are switched off are a successful read with an empty result, not an error.
    EXPECT_FALSE(padroes.valor());
}

// A missing row, or defaults switched on without a value they need, count
// as no defaults; a visited employee 0 is a default without one.
TEST_P(RegrasVisitantes, HalfWrittenDefaultsCountAsNone)
{
    // A row with the needed values present, from which each case takes away one thing. The
    // password is left unset, so the accepted cases also show that a missing one becomes an empty
    // text.
    Config::Linha completa;
    completa.configura = true;
    completa.zona = 3;
    completa.perfil = 4;
    completa.visitado = 0;
    completa.ignorarRota = false;
    completa.ignorarAntiPassback = true;
    completa.ignorarEntradas = false;
    completa.tempoVisita = QTime(1, 30);
    // ajuste edits a copy of the complete row; padroes tells whether defaults should still come
    // out of it.
    struct Caso
    {
        const char *nome;
        std::function<void(Config::Linha &)> ajuste;
        bool padroes;
    };
    // A NULL switch counts as off. Losing one needed value discards the whole set, with no filling
    // in of the gap, while the password may be missing.
    const Caso casos[] = {
        { "complete", [](Config::Linha &) {}, true },
        { "switched off", [](Config::Linha &l) { l.configura = false; }, false },
        { "switch NULL", [](Config::Linha &l) { l.configura.reset(); }, false },
        { "no duration", [](Config::Linha &l) { l.tempoVisita.reset(); }, false },
        { "no zone", [](Config::Linha &l) { l.zona.reset(); }, false },
        { "no profile", [](Config::Linha &l) { l.perfil.reset(); }, false },
        { "no visited employee", [](Config::Linha &l) { l.visitado.reset(); }, false },
        { "no route flag", [](Config::Linha &l) { l.ignorarRota.reset(); }, false },
        { "no password", [](Config::Linha &l) { l.senhaAcesso.reset(); }, true },
    };
    for (const Caso &c : casos) {
        // A fresh copy for each case, so that a field reset by one does not stay reset in the
        // next.
        Config::Linha l = completa;
        c.ajuste(l);
        const auto p = Config::PadroesDe(l);
        EXPECT_EQ(p.has_value(), c.padroes) << c.nome;
        if (p) {
            // The duration 01:30 is 1 * 60 + 30 = 90 minutes.
            EXPECT_EQ(p->MinutosVisita(), 90) << c.nome;
            EXPECT_EQ(p->zona, 3);
            EXPECT_FALSE(p->ignorarRota);
            EXPECT_TRUE(p->senhaAcesso.isEmpty());
        }
    }
    // No row at all is accepted as input too. The deletion below checks the same situation through
    // the database.
    EXPECT_FALSE(Config::PadroesDe(std::nullopt));

    exec(QStringLiteral("DELETE FROM ConfiguracoesVisitantes"));
    const auto semLinha = Config::LerPadroes(conexao());
    ASSERT_TRUE(semLinha.ok());
    EXPECT_FALSE(semLinha.valor());
}

TEST_P(RegrasVisitantes, TheDurationMustBeATimeOfDayAboveZero)
{
    // The form is two digits, a colon and two digits, so 1:30 is refused while 01:30 passes. 23:59
    // is the highest value taken; 24:00 and 12:60 each go one past a limit, and 00:00 is refused
    // as no duration.
    const std::pair<const char *, bool> casos[] = { { "", false }, { "__:__", false },
        { "00:00", false }, { "00:01", true }, { "23:59", true }, { "24:00", false },
        { "12:60", false }, { "1:30", false }, { "01:30", true } };
    for (const auto &[texto, aceito] : casos) {
        // Starting from a valid edit leaves the duration as the one possible reason for a refusal.
        Config::Edicao e = habilitada();
        e.tempoVisita = QLatin1String(texto);
        EXPECT_EQ(Config::Verificar(e) == Config::Verificacao::Aceita, aceito) << texto;
    }
    // The checks' order: zone, profile, duration, password; none while off.
    Config::Edicao e = habilitada();
    // Three fields are wrong at once and are then mended one by one. Each result so names the
    // first check that still fails, which fixes the order.
    e.zona.reset();
    e.perfil.reset();
    e.tempoVisita.clear();
    EXPECT_EQ(Config::Verificar(e), Config::Verificacao::ZonaInvalida);
    e.zona = 0;
    EXPECT_EQ(Config::Verificar(e), Config::Verificacao::PerfilInvalido);
    e.perfil = 0;
    EXPECT_EQ(Config::Verificar(e), Config::Verificacao::TempoInvalido);
    e.tempoVisita = QStringLiteral("00:10");
    // One letter is enough to refuse the password. Clearing it is accepted, since a password is
    // not required.
    e.senhaAcesso = QStringLiteral("12a");
    EXPECT_EQ(Config::Verificar(e), Config::Verificacao::SenhaInvalida);
    e.senhaAcesso.clear();
    EXPECT_EQ(Config::Verificar(e), Config::Verificacao::Aceita);
    // The zone is missing again, yet the edit passes because nothing is checked while the defaults
    // are off.
    e.habilitada = false;
    e.zona.reset();
    EXPECT_EQ(Config::Verificar(e), Config::Verificacao::Aceita);
}

TEST_P(RegrasVisitantes, SavingAuditsEachChangedFieldOnceAndComparesTheDurationByItsMinutes)
{
    // On the row as created the duration and password are NULL: no entry
    // for them, and the zone, profile and visitor stay 0.
    auto lida = Config::Ler(conexao());
    ASSERT_TRUE(lida.ok());
    // The row just read goes back in as the state the edit was based on. It must be read anew
    // before each save, or the save would be taken for one made against an outdated row.
    ASSERT_TRUE(gravar(lida.valor(), habilitada()));
    EXPECT_TRUE(auditoria().isEmpty());
    // The conditions sit in one WHERE, so a count of 1 means that the switch, the three codes and
    // the password were stored together.
    EXPECT_EQ(contar(QStringLiteral("SELECT COUNT(*) FROM ConfiguracoesVisitantes WHERE "
                                    "ConfiguraVisitantes = ? AND COD_ZT = 0 AND COD_PERFIL = 0 "
                                    "AND COD_VISITADO = 0 AND SenhaAcesso = ?"),
                  { true, QString(QLatin1String("")) }),
        1);

    // The duration is stored on a date of its own; only the profile
    // changes.
    exec(QStringLiteral("UPDATE ConfiguracoesVisitantes SET TempoVisita = ?"),
        { QDateTime(QDate(2001, 5, 6), QTime(1, 30, 27)) });
    // The profile is inserted to obtain an existing code that differs from the stored 0.
    exec(QStringLiteral("INSERT INTO PerfisDeAcesso (Descricao) VALUES (?)"),
        { QStringLiteral("Visitas") });
    const qint32 perfil
        = valor(QStringLiteral("SELECT MAX(COD_PERFIL) FROM PerfisDeAcesso")).toInt();
    lida = Config::Ler(conexao());
    ASSERT_TRUE(lida.ok());
    // 01:30:27 on 6 May 2001 is read as 01:30: the date and the seconds are dropped. The edit's
    // 01:30 is therefore equal to it and produces no duration entry.
    EXPECT_EQ(lida.valor()->tempoVisita, QTime(1, 30));
    Config::Edicao e = habilitada();
    e.perfil = perfil;
    ASSERT_TRUE(gravar(lida.valor(), e));
    EXPECT_EQ(auditoria(),
        QStringList { QStringLiteral("CONFIGURACOES|Configuração Visitantes: Perfil de Acesso") });

    // Everything changes at once: one entry a field, in order; no visited
    // employee selected writes 0 and no entry.
    lida = Config::Ler(conexao());
    // Each value differs from the row just saved: zone 0 to 7, profile back to 0, duration 01:30
    // to 02:00, and the flags and password set.
    e.zona = 7;
    e.perfil = 0;
    e.visitado.reset();
    e.rota = true;
    e.antipassback = true;
    e.entradas = true;
    e.tempoVisita = QStringLiteral("02:00");
    e.senhaAcesso = QStringLiteral("123");
    // Emptied so that the comparison below sees the entries of this save alone.
    exec(QStringLiteral("DELETE FROM TrilhaAuditoria"));
    ASSERT_TRUE(gravar(lida.valor(), e));
    const QStringList todas { QStringLiteral("Zona de Tempo"), QStringLiteral("Perfil de Acesso"),
        QStringLiteral("Ignorar Rota"), QStringLiteral("Ignorar Anti-Passback"),
        QStringLiteral("Ignorar Entradas"), QStringLiteral("Tempo de Visita"),
        QStringLiteral("Senha de Acesso") };
    QStringList esperadas;
    // Puts the event type and the shared prefix before each field name, in the form auditoria()
    // returns.
    for (const QString &t : todas)
        esperadas << QStringLiteral("CONFIGURACOES|Configuração Visitantes: ") + t;
    EXPECT_EQ(auditoria(), esperadas);
    EXPECT_EQ(valor(QStringLiteral("SELECT SenhaAcesso FROM ConfiguracoesVisitantes")).toString(),
        QStringLiteral("123"));

    // Switched off: only the switch is stored, without an entry.
    exec(QStringLiteral("DELETE FROM TrilhaAuditoria"));
    lida = Config::Ler(conexao());
    // Carries a zone of 99 that must not reach the table. Finding 7 there afterwards shows that an
    // edit with the switch off leaves the other columns as they were.
    Config::Edicao off = e;
    off.habilitada = false;
    off.zona = 99;
    ASSERT_TRUE(gravar(lida.valor(), off));
    EXPECT_TRUE(auditoria().isEmpty());
    const auto depois = Config::Ler(conexao());
    ASSERT_TRUE(depois.ok());
    EXPECT_EQ(depois.valor()->configura, false);
    EXPECT_EQ(depois.valor()->zona, 7);
    EXPECT_EQ(depois.valor()->tempoVisita, QTime(2, 0));
}

TEST_P(RegrasVisitantes, AnotherStationsChangeIsNeverOverwritten)
{
    // Kept on purpose while the table changes below, so it stands for what a window read before
    // the other station saved.
    const auto lida = Config::Ler(conexao());
    ASSERT_TRUE(lida.ok());
    // Another station switches the defaults on meanwhile.
    exec(QStringLiteral("UPDATE ConfiguracoesVisitantes SET ConfiguraVisitantes = ?, "
                        "TempoVisita = ?"),
        { true, QDateTime(QDate(1899, 12, 30), QTime(0, 45)) });
    Config::Edicao e = habilitada();
    e.zona = 5;
    // Losing to another station is a regular outcome and not an error: gravar() still expects ok()
    // and only the value differs.
    EXPECT_TRUE(gravar(lida.valor(), e, Config::Gravacao::AlteradaPorOutra));
    EXPECT_TRUE(auditoria().isEmpty());
    const auto agora = Config::Ler(conexao());
    ASSERT_TRUE(agora.ok());
    // Neither the zone 5 of the refused edit nor its duration was written; the other station's
    // 00:45 is still there.
    EXPECT_EQ(agora.valor()->zona, 0);
    EXPECT_EQ(agora.valor()->tempoVisita, QTime(0, 45));

    // A row that disappeared is written anew; one that appeared is
    // another station's.
    exec(QStringLiteral("DELETE FROM ConfiguracoesVisitantes"));
    // An empty row read means that there was none to start from. With the table empty the save
    // inserts one; repeated with the same argument it finds that row, which was not there when
    // read, and refuses instead of adding a second.
    EXPECT_TRUE(gravar(std::nullopt, e));
    EXPECT_EQ(
        contar(QStringLiteral("SELECT COUNT(*) FROM ConfiguracoesVisitantes WHERE COD_ZT = 5")), 1);
    EXPECT_TRUE(gravar(std::nullopt, e, Config::Gravacao::AlteradaPorOutra));
    EXPECT_EQ(contar(QStringLiteral("SELECT COUNT(*) FROM ConfiguracoesVisitantes")), 1);
}

TEST_P(RegrasVisitantes, TheOverlapCheckComparesTheRowsItShould)
{
    // The fourth value of a row is the visited employee's code, which the cases select by: 7
    // belongs to row 0 and 8 to row 1.
    const QList<GradeVisitas::Linha> linhas {
        { QStringLiteral("Bruno"), QStringLiteral("10/03/2026 10:00"),
            QStringLiteral("10/03/2026 11:00"), 7, 0, 1 },
        { QStringLiteral("Carla"), QStringLiteral("10/03/2026 14:00"),
            QStringLiteral("10/03/2026 15:00"), 8, 0, 2 },
    };
    // alterando is the index of the row being changed, or -1 for a new visit. The period is kept
    // as text, as in the grid rows, so unreadable dates can be tried as well.
    struct Caso
    {
        const char *nome;
        std::optional<qint32> visitado;
        const char *inicio;
        const char *fim;
        int alterando;
        bool conflito;
    };
    // Both ends belong to a visit: starting at 11:00 clashes with one ending at 11:00, starting at
    // 11:01 does not. A new visit is compared with rows of the same employee only. A changed one
    // is compared with the other rows whoever is visited, so 14:30 to 14:40 for employee 7 clashes
    // with the row of employee 8.
    const Caso casos[] = {
        { "starts as the other ends", 7, "10/03/2026 11:00", "10/03/2026 12:00", -1, true },
        { "a minute later", 7, "10/03/2026 11:01", "10/03/2026 12:00", -1, false },
        { "covers it", 7, "10/03/2026 09:00", "10/03/2026 12:00", -1, true },
        { "another employee is not compared", 9, "10/03/2026 10:30", "10/03/2026 10:40", -1,
            false },
        { "no employee selected", std::nullopt, "10/03/2026 10:30", "10/03/2026 10:40", -1, false },
        { "an inverted period with a row to compare", 7, "10/03/2026 12:00", "10/03/2026 11:30", -1,
            true },
        { "unreadable with a row to compare", 7, "1x/03/2026 12:00", "10/03/2026 11:30", -1, true },
        { "unreadable without one", 9, "1x/03/2026 12:00", "10/03/2026 11:30", -1, false },
        { "a changed row against every other", 7, "10/03/2026 14:30", "10/03/2026 14:40", 0, true },
        { "a changed row skips itself", 7, "10/03/2026 10:30", "10/03/2026 10:40", 0, false },
    };
    for (const Caso &c : casos) {
        EXPECT_EQ(GradeVisitas::Conflito(linhas, c.visitado,
                      { QLatin1String(c.inicio), QLatin1String(c.fim) }, c.alterando),
            c.conflito)
            << c.nome;
    }
}

TEST_P(RegrasVisitantes, ANewVisitRunsFromAMinuteAgoToTheDefaultLength)
{
    // Close to midnight and with seconds, so that both the change of date and the cutting of
    // seconds show in the texts.
    const QDateTime agora(QDate(2026, 3, 10), QTime(23, 0, 40));
    Config::Padroes p;
    p.tempoVisita = QTime(1, 30);
    // The start is 23:00 less one minute, 22:59. The end counts from now and not from the start:
    // 23:00 plus 90 minutes is 00:30 on the next day, where counting from the start would give
    // 00:29.
    const auto com = GradeVisitas::PeriodoNovo(agora, p);
    EXPECT_EQ(com.inicio, QStringLiteral("10/03/2026 22:59"));
    EXPECT_EQ(com.fim, QStringLiteral("11/03/2026 00:30"));
    // Without defaults the visit ends now, which leaves a period of one minute.
    const auto sem = GradeVisitas::PeriodoNovo(agora, std::nullopt);
    EXPECT_EQ(sem.inicio, QStringLiteral("10/03/2026 22:59"));
    EXPECT_EQ(sem.fim, QStringLiteral("10/03/2026 23:00"));
}

TEST_P(RegrasVisitantes, TheVisitedEmployeeSearch)
{
    qint32 empresa = 0;
    const qint32 obras = departamentoDeTeste(empresa);
    const qint32 silva = pessoa(QStringLiteral("Ana Silva"), obras);
    // Blocked employees can still be visited: this one is expected in the results below.
    const qint32 bloqueado = pessoa(QStringLiteral("Bia Silva"), 0, true);
    // This name and the next two each hold one character with a meaning in SQL: a percent sign, an
    // underscore and an apostrophe.
    pessoa(QStringLiteral("100% Silva"));
    pessoa(QStringLiteral("Caio_Silva"));
    pessoa(QStringLiteral("Caio Silva's"));
    using R = ProcuraVisitado::Resposta;

    // The department check comes before the text check.
    EXPECT_EQ(ProcuraVisitado::Procurar(conexao(), false, std::nullopt, QString()).resposta,
        R::SemDepartamento);
    // Text made of blanks counts as empty. No department is needed here, because the search covers
    // all of them.
    EXPECT_EQ(
        ProcuraVisitado::Procurar(conexao(), true, std::nullopt, QStringLiteral("  ")).resposta,
        R::TextoVazio);
    // Returns only the names, in the order the search gave them, so the sorting is checked
    // together with the matches.
    auto nomes = [this](bool todos, std::optional<qint32> dpto, const char *texto) {
        QStringList l;
        const auto r = ProcuraVisitado::Procurar(conexao(), todos, dpto, QString::fromUtf8(texto));
        for (const auto &f : r.funcionarios)
            l << f.nome;
        return l;
    };
    // A lower-case text finds the capitalised names on both engines, and finds them in the middle
    // of a name. The result is sorted by name.
    EXPECT_EQ(nomes(true, std::nullopt, "silva"),
        nomesDe({ "100% Silva", "Ana Silva", "Bia Silva", "Caio Silva's", "Caio_Silva" }));
    // Ana is the one employee created with this department, so the other four names must be left
    // out.
    EXPECT_EQ(nomes(false, obras, "Silva"), QStringList { QStringLiteral("Ana Silva") });
    // Typed wildcards match themselves; an apostrophe is plain text.
    EXPECT_EQ(nomes(true, std::nullopt, "%"), QStringList { QStringLiteral("100% Silva") });
    // Taken as a LIKE wildcard, an underscore stands for one character of whatever kind and would
    // return all five names.
    EXPECT_EQ(nomes(true, std::nullopt, "_"), QStringList { QStringLiteral("Caio_Silva") });
    EXPECT_EQ(nomes(true, std::nullopt, "'s"), QStringList { QStringLiteral("Caio Silva's") });
    const auto r = ProcuraVisitado::Procurar(conexao(), true, std::nullopt, QStringLiteral("Ana"));
    // Must stop the test if the list is empty, since first() below needs an element.
    ASSERT_EQ(r.funcionarios.size(), 1);
    EXPECT_EQ(r.funcionarios.first().codigo, silva);
    EXPECT_EQ(ProcuraVisitado::Procurar(conexao(), true, std::nullopt, QStringLiteral("Bia"))
                  .funcionarios.first()
                  .codigo,
        bloqueado);
    EXPECT_EQ(
        ProcuraVisitado::Procurar(conexao(), true, std::nullopt, QStringLiteral("zzz")).resposta,
        R::NadaEncontrado);
}

TEST_P(RegrasVisitantes, TheVisitedEmployeeSearchListsFiveHundredAtMost)
{
    // Padding to three digits makes the order of the texts equal that of the numbers, from Func
    // 000 to Func 499. The name added later, Func 500, then sorts last.
    for (int i = 0; i < ProcuraVisitado::Limite; ++i)
        pessoa(QStringLiteral("Func %1").arg(i, 3, 10, QLatin1Char('0')));
    auto r = ProcuraVisitado::Procurar(conexao(), true, std::nullopt, QStringLiteral("Func"));
    // Exactly as many matches as the limit is not an excess. The literal 500 also pins the value
    // of the constant used in the loop.
    EXPECT_EQ(r.funcionarios.size(), 500);
    EXPECT_FALSE(r.excedeu);
    pessoa(QStringLiteral("Func 500"));
    r = ProcuraVisitado::Procurar(conexao(), true, std::nullopt, QStringLiteral("Func"));
    EXPECT_EQ(r.funcionarios.size(), 500);
    EXPECT_TRUE(r.excedeu);
    // The excess match is dropped from the end of the sorted list: of 501 names, Func 500 is the
    // one cut.
    EXPECT_EQ(r.funcionarios.last().nome, QStringLiteral("Func 499"));
}

TEST_P(RegrasVisitantes, TheCardCriterionTakesNumbersOnly)
{
    // Leading zeros are allowed, while an empty text, a blank or a single letter makes the whole
    // text invalid.
    const std::pair<const char *, bool> casos[]
        = { { "123", true }, { "", false }, { "12ab", false }, { " ", false }, { "007", true } };
    for (const auto &[texto, valido] : casos)
        EXPECT_EQ(ProcuraVisitantes::CartaoValido(QLatin1String(texto)), valido) << texto;
    // Both kinds of quote are removed, not doubled or escaped, and the accented letter stays as it
    // is.
    EXPECT_EQ(
        ProcuraVisitantes::SemAspas(QStringLiteral("d'Ávila \"Jr\"")), QStringLiteral("dÁvila Jr"));
}

TEST_P(RegrasVisitantes, TheBadgePositionIsAskedOnlyWhenTheSheetHasAChoice)
{
    // respostas is the script of typed answers, used up in order, where an empty optional means
    // that the question was cancelled. perguntas is the number of questions expected.
    struct Caso
    {
        const char *nome;
        quint8 linhas;
        quint8 colunas;
        QList<std::optional<QString>> respostas;
        PosicaoCracha::Resposta resposta;
        quint8 linha;
        quint8 coluna;
        int perguntas;
    };
    using R = PosicaoCracha::Resposta;
    const QString dois = QStringLiteral("2");
    // Rows and columns count from 1 up to the size of the sheet, and a dimension of 1 is not asked
    // about. A number outside the sheet, such as 0 or 3 of 2, is invalid for its row or column.
    // Text that does not fit a byte, such as x or 256, ends like a cancellation. A bad row stops
    // before the column is asked.
    const Caso casos[] = {
        { "one label", 1, 1, {}, R::Aceita, 1, 1, 0 },
        { "row and column", 3, 2, { dois, dois }, R::Aceita, 2, 2, 2 },
        { "row beyond the sheet", 1 + 1, 2, { QStringLiteral("3") }, R::LinhaInvalida, 1, 1, 1 },
        { "row 0", 2, 2, { QStringLiteral("0") }, R::LinhaInvalida, 1, 1, 1 },
        { "column beyond", 2, 2, { dois, QStringLiteral("9") }, R::ColunaInvalida, 2, 1, 2 },
        { "not a number", 2, 2, { QStringLiteral("x") }, R::Desistiu, 1, 1, 1 },
        { "above a byte", 2, 2, { QStringLiteral("256") }, R::Desistiu, 1, 1, 1 },
        { "cancelled", 2, 2, { std::nullopt }, R::Desistiu, 1, 1, 1 },
        { "one row, columns asked", 1, 3, { dois }, R::Aceita, 1, 2, 1 },
    };
    for (const Caso &c : casos) {
        // A copy, because takeFirst() removes answers and the cases are constant.
        auto respostas = c.respostas;
        int perguntas = 0;
        // An unexpected extra question is answered with a cancellation, which avoids taking from
        // an empty list. The counter then reports it.
        const auto r = PosicaoCracha::Perguntar(c.linhas, c.colunas, [&](bool) {
            ++perguntas;
            return respostas.isEmpty() ? std::nullopt : respostas.takeFirst();
        });
        EXPECT_EQ(r.resposta, c.resposta) << c.nome;
        EXPECT_EQ(perguntas, c.perguntas) << c.nome;
        // The position is compared only when accepted; in the other cases the row and column of
        // the table are not checked.
        if (r.resposta == R::Aceita) {
            EXPECT_EQ(r.linha, c.linha) << c.nome;
            EXPECT_EQ(r.coluna, c.coluna) << c.nome;
        }
    }
}

// TEST_P bodies do not run until the suite is instantiated, so a new test of this fixture needs no
// registration of its own.
PORTARIS_AMBOS_MOTORES(RegrasVisitantes);

} // namespace
} // namespace teste
