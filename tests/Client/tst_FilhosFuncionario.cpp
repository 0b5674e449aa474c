// An employee's profile exceptions on both engines: loaded with the row,
// checked as the operator confirms them, kept Null where they were Null,
// refused where the operator may not release the location or the time zone,
// rewritten inside the employee's save; and the tab as the operator sees it.

#include "../LimitesDeDisco.h"
#include "CaixaRoteiro.h"
#include "CampoNumeroCartao.h"
#include "TesteCadastroFuncionarios.h"
#include "TesteJanelaFuncionarios.h"

#include "AbaCartoesProvisorios.h"
#include "AbaExcecoesPerfil.h"
#include "AbaFotosFuncionario.h"
#include "AbaMensagensFuncionario.h"
#include "CVelBarCadastro.h"
#include "CadastroFuncionarios.h"
#include "Cam.h"
#include "ContextoCliente.h"
#include "FonteArquivoImagem.h"
#include "frmCadFuncionarios.h"
#include "frmCapturaFoto.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QHeaderView>
#include <QLocale>
#include <QPushButton>
#include <QRadioButton>
#include <QRandomGenerator>
#include <QScrollBar>
#include <QTabWidget>
#include <QTableView>
#include <QTemporaryDir>
#include <QTimer>

#include <shared/modInternacional.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <iostream>
#include <memory>

namespace {

using Edicao = ExcecoesPerfil::Edicao;

// Locations, time zones and an employee stored, for every test here.
class FilhosBanco : public teste::TesteCadastroFuncionarios
{
protected:
    // A skip or a fatal failure in the base only returns from the base's own SetUp, so it has to
    // be asked for here before anything is inserted. The order below matters too: the employee row
    // needs the codes of the department, the zone and the profile stored before it.
    void SetUp() override
    {
        TesteCadastroFuncionarios::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        // From here on the program's message boxes go to the script, so a test reads their texts
        // with mensagens() and no box waits for an operator.
        modGlobal::DefinirCaixaMensagem(roteiro);
        departamento = departamentoDeTeste(empresa);
        for (const char *l : { "Portaria", "Almoxarifado" }) {
            exec(QStringLiteral("INSERT INTO LocaisDeAcesso (Descricao, SolicitarSenha) "
                                "VALUES (?, ?)"),
                { QString::fromLatin1(l), false });
        }
        // The engine gives out the codes, so they are read back by description instead of being
        // assumed.
        portaria = valor(QStringLiteral("SELECT COD_LOCAL FROM LocaisDeAcesso WHERE Descricao = ?"),
            { QStringLiteral("Portaria") })
                       .toInt();
        almoxarifado
            = valor(QStringLiteral("SELECT COD_LOCAL FROM LocaisDeAcesso WHERE Descricao = ?"),
                { QStringLiteral("Almoxarifado") })
                  .toInt();
        exec(QStringLiteral("INSERT INTO ZonasDeTempo (Descricao) VALUES (?)"),
            { QStringLiteral("Comercial") });
        // No filter here: the query counts on Comercial being the only zone stored so far. Tests
        // that add a second zone later ask for the greatest code instead.
        comercial = valor(QStringLiteral("SELECT COD_ZT FROM ZonasDeTempo")).toInt();
        // The checks before a save want a time zone and a profile.
        inserir(QStringLiteral("PerfisDeAcesso"),
            { { QStringLiteral("Descricao"), QStringLiteral("Geral") } });
        perfil = valor(QStringLiteral("SELECT COD_PERFIL FROM PerfisDeAcesso")).toInt();
        // Ana's code is given and not left to the engine, so that expected rows can spell it out,
        // as in "102 57 17:30".
        exec(QStringLiteral("INSERT INTO Pessoas (COD_PESSOA, Tipo) VALUES (?, 0)"), { Ana });
        inserir(QStringLiteral("Funcionarios"),
            { { QStringLiteral("COD_PESSOA"), Ana },
                { QStringLiteral("Nome"), QStringLiteral("Ana") },
                { QStringLiteral("COD_DEPARTAMENTO"), departamento },
                { QStringLiteral("COD_ZT"), comercial }, { QStringLiteral("COD_PERFIL"), perfil },
                { QStringLiteral("IgnorarRota"), true },
                { QStringLiteral("IgnorarAntiPassback"), false },
                { QStringLiteral("IgnorarEntradas"), false },
                { QStringLiteral("Bloqueado"), false } });
    }
    // The level goes into the session before the register opens, so that opening already runs with
    // it. Without an argument the operator is an administrator; the test of limited rights passes
    // 3, after operadorRestrito() has stored the operator and his permissions.
    void abrir(qint32 nivel = SessaoOperador::NivelAdministrador)
    {
        contexto->OperadorSessao.NivelDeAcesso = nivel;
        abrirCadastro();
    }
    // Belongs to the register that abrir() opens, so it may be called only after that.
    ExcecoesPerfil &excecoes() { return cadastro->Filhos.Excecoes; }
    static QString texto(qint32 id) { return modInternacional::CarregarTexto(id); }
    QStringList mensagens() const { return roteiro->textos(); }

    // Writes the row straight into the table, past the editor and its checks. That is how a test
    // gets a stored Null for the zone or the maximum: it passes a QVariant that has a type but no
    // value.
    void excecao(const QVariant &local, const QVariant &zonaDeTempo, const QVariant &entradas,
        const QDateTime &inicio, const QDateTime &fim)
    {
        exec(QStringLiteral("INSERT INTO PerfisDeAcessoExcecao (COD_PESSOA, COD_LOCAL, COD_ZT, "
                            "NumEntradas, Inicio, Fim) VALUES (?, ?, ?, ?, ?, ?)"),
            { Ana, local, zonaDeTempo, entradas, inicio, fim });
    }
    // The stored rows, as text, ordered for comparison.
    QStringList guardadas()
    {
        QStringList t;
        auto r = conexao().consultar(
            QStringLiteral("SELECT COD_LOCAL, COD_ZT, NumEntradas, Inicio, Fim FROM "
                           "PerfisDeAcessoExcecao WHERE COD_PESSOA = ? ORDER BY COD_LOCAL, Inicio"),
            { Ana });
        for (r.primeiro(); !r.eof(); r.proximo()) {
            // Null is written out as a word, so that it cannot pass for 0 or for an empty text in
            // the comparison. A row without zone and maximum reads "1 Null Null 16/03/2026 08:00
            // 16/03/2026 17:30" when its location has code 1.
            const auto nulo = [&r](int i) {
                return r.valor(i).isNull() ? QStringLiteral("Null") : r.valor(i).toString();
            };
            t << QStringLiteral("%1 %2 %3 %4 %5")
                     .arg(nulo(0), nulo(1), nulo(2),
                         r.valor(3).toDateTime().toString(QStringLiteral("dd/MM/yyyy HH:mm")),
                         r.valor(4).toDateTime().toString(QStringLiteral("dd/MM/yyyy HH:mm")));
        }
        return t;
    }
    // Reads the row through the model, which also returns the two columns the tab hides: index 5
    // holds the location's code and index 6 the zone's.
    QStringList linhaDaGrade(int linha)
    {
        QStringList t;
        const auto &g = excecoes().Grade();
        for (int c = 0; c < g.columnCount(); ++c)
            t << g.data(g.index(linha, c)).toString();
        return t;
    }
    // An operator of level 3 who may release the porter's lodge only.
    void operadorRestrito()
    {
        exec(QStringLiteral("INSERT INTO Pessoas (COD_PESSOA, Tipo) VALUES (?, 0)"), { Operador });
        inserir(QStringLiteral("Funcionarios"),
            { { QStringLiteral("COD_PESSOA"), Operador },
                { QStringLiteral("Nome"), QStringLiteral("Oto") },
                { QStringLiteral("COD_DEPARTAMENTO"), departamento },
                { QStringLiteral("IgnorarRota"), true },
                { QStringLiteral("IgnorarAntiPassback"), false },
                { QStringLiteral("IgnorarEntradas"), false },
                { QStringLiteral("Bloqueado"), false },
                { QStringLiteral("Login"), QStringLiteral("oto") },
                { QStringLiteral("Senha"), QStringLiteral("x") },
                { QStringLiteral("NivelDeAcesso"), 3 } });
        // Portaria and Comercial get a permission row and Almoxarifado gets none. The refusals the
        // test expects rest on that missing row, so a permission added here would make them pass.
        exec(QStringLiteral("INSERT INTO LocaisDeAcessoPermissoes (COD_LOCAL, COD_PESSOA) "
                            "VALUES (?, ?)"),
            { portaria, Operador });
        exec(QStringLiteral("INSERT INTO ZonasDeTempoPermissoes (COD_ZT, COD_PESSOA) "
                            "VALUES (?, ?)"),
            { comercial, Operador });
        // This code ties the session to the permission rows above; abrir() sets the level only and
        // leaves the code as it finds it.
        contexto->OperadorSessao.CodPessoa = Operador;
    }

    static constexpr qint32 Ana = 57, Operador = 90;
    qint32 portaria = 0, almoxarifado = 0, comercial = 0;
    // The same object is handed to the program's message box hook and read by the tests, hence the
    // shared ownership.
    std::shared_ptr<teste::CaixaRoteiro> roteiro = std::make_shared<teste::CaixaRoteiro>();
};

// Both moments are whole minutes, since the grid and guardadas() show no seconds. A change of 60
// seconds is therefore the smallest one that can be seen: Tarde becomes 17:31.
const QDateTime Manha(QDate(2026, 3, 16), QTime(8, 0));
const QDateTime Tarde(QDate(2026, 3, 16), QTime(17, 30));

TEST_P(FilhosBanco, NullsSurviveALoadAndASaveAndMissingLocationsAreDropped)
{
    // Zone and maximum are both stored as Null. On the grid the first must read as text 1247, with
    // -1 in the hidden code column, and the second as "X".
    excecao(portaria, QVariant(QMetaType::fromType<int>()), QVariant(QMetaType::fromType<int>()),
        Manha, Tarde);
    excecao(almoxarifado, comercial, 3, Manha, Tarde);
    // A location deleted behind the register's back: its row is not shown.
    exec(QStringLiteral(
             "INSERT INTO PerfisDeAcessoExcecao (COD_PESSOA, COD_LOCAL, Inicio, Fim) "
             "SELECT ?, 9999, Inicio, Fim FROM PerfisDeAcessoExcecao WHERE COD_LOCAL = ?"),
        { Ana, portaria });
    abrir();
    const auto &g = excecoes().Grade();
    // Two children and the blank row.
    ASSERT_EQ(g.rowCount(), 3);
    // The order of the loaded rows is not what is tested, so the two are sorted by description,
    // descending: Portaria comes before Almoxarifado whichever the grid held first.
    QList<QStringList> linhas { linhaDaGrade(0), linhaDaGrade(1) };
    std::sort(linhas.begin(), linhas.end(),
        [](const QStringList &a, const QStringList &b) { return a.at(0) > b.at(0); });
    EXPECT_EQ(linhas.at(0),
        (QStringList { QStringLiteral("Portaria"), texto(1247), QStringLiteral("X"),
            QStringLiteral("16/03/2026 08:00"), QStringLiteral("16/03/2026 17:30"),
            QString::number(portaria), QStringLiteral("-1") }));
    EXPECT_EQ(linhas.at(1),
        (QStringList { QStringLiteral("Almoxarifado"), QStringLiteral("Comercial"),
            QStringLiteral("3"), QStringLiteral("16/03/2026 08:00"),
            QStringLiteral("16/03/2026 17:30"), QString::number(almoxarifado),
            QString::number(comercial) }));
    EXPECT_EQ(g.headerData(1, Qt::Horizontal).toString(), texto(1293));
    // The last row is blank in its hidden code columns as well, not only in those the operator
    // sees.
    EXPECT_TRUE(linhaDaGrade(2).join(QString()).isEmpty());

    // Editing and saving without a change rewrites the rows from what was loaded. A display value
    // that leaked into the write, such as "X" or -1, would show below in place of Null. The row of
    // location 9999 was not loaded, so it is not among the rows afterwards either.
    bar->Clicar(Ferramenta::Editar);
    bar->Clicar(Ferramenta::Salvar);
    ASSERT_FALSE(bar->Editando()) << mensagens().join(QLatin1Char('|')).toStdString();
    // guardadas() orders by location code, and Portaria was stored before Almoxarifado, so its row
    // is expected first.
    EXPECT_EQ(guardadas(),
        (QStringList {
            QStringLiteral("%1 Null Null 16/03/2026 08:00 16/03/2026 17:30").arg(portaria),
            QStringLiteral("%1 %2 3 16/03/2026 08:00 16/03/2026 17:30")
                .arg(almoxarifado)
                .arg(comercial) }));
}

// What the operator leaves in the exception editor and the answer expected: a message of 0 means
// accepted, and then the focus is Nenhum. The number and the dates are texts as typed, so that "",
// "0" and "007" or a half-filled mask can be told apart.
struct CasoOk
{
    const char *nome;
    bool controlado;
    const char *numero;
    const char *inicio;
    const char *fim;
    qint32 mensagem;
    ExcecoesPerfil::Campo foco;
};

TEST_P(FilhosBanco, TheEditorsChecksComeInTheirOrder)
{
    using C = ExcecoesPerfil::Campo;
    // The maximum is checked only for a controlled entry: "000" counts as zero and gives 1262,
    // while "12" typed and then left uncontrolled is accepted. The period may be empty in length
    // but not negative: 08:00 to 08:00 passes, 08:00 to 07:59 gives 1267 with the focus on the
    // end.
    const CasoOk casos[] = {
        { "no maximum typed", true, "", "16/03/2026 08:00", "16/03/2026 09:00", 1262, C::Numero },
        { "a maximum of zero", true, "0", "16/03/2026 08:00", "16/03/2026 09:00", 1262, C::Numero },
        { "a maximum of zeros", true, "000", "16/03/2026 08:00", "16/03/2026 09:00", 1262,
            C::Numero },
        { "an incomplete start", false, "", "16/03/2026 08:__", "16/03/2026 09:00", 1265,
            C::Inicio },
        { "a day that does not exist", false, "", "16/03/2026 08:00", "31/02/2026 09:00", 1266,
            C::Fim },
        { "an end a minute before the start", false, "", "16/03/2026 08:00", "16/03/2026 07:59",
            1267, C::Fim },
        { "an end equal to the start", false, "", "16/03/2026 08:00", "16/03/2026 08:00", 0,
            C::Nenhum },
        { "not counted with a number typed before", false, "12", "16/03/2026 08:00",
            "16/03/2026 09:00", 0, C::Nenhum },
        { "a maximum of seven", true, "007", "16/03/2026 08:00", "16/03/2026 09:00", 0, C::Nenhum },
    };
    abrir();
    for (const auto &c : casos) {
        SCOPED_TRACE(c.nome);
        Edicao e;
        e.codLocal = portaria;
        e.local = QStringLiteral("Portaria");
        e.codZona = comercial;
        e.zona = QStringLiteral("Comercial");
        e.controlado = c.controlado;
        e.numero = QString::fromLatin1(c.numero);
        e.inicio = QString::fromLatin1(c.inicio);
        e.fim = QString::fromLatin1(c.fim);
        // The index just past the last exception asks for an addition. A refused entry must leave
        // the count as it was, and an accepted one raises it by one, so the index is read again
        // for each case.
        const int antes = excecoes().Grade().Quantidade();
        const auto v = excecoes().Confirmar(antes, e);
        EXPECT_EQ(v.mensagem, c.mensagem);
        EXPECT_EQ(v.foco, c.foco);
        EXPECT_EQ(excecoes().Grade().Quantidade(), antes + (c.mensagem == 0 ? 1 : 0));
    }
    // No location, then no time zone: the first two checks.
    Edicao vazia;
    // Both calls are refused before row 0 is touched. With neither a location nor a zone the
    // location is reported; once it is filled in, the zone is.
    EXPECT_EQ(excecoes().Confirmar(0, vazia).mensagem, 1260);
    vazia.codLocal = portaria;
    EXPECT_EQ(excecoes().Confirmar(0, vazia).mensagem, 1261);
    // The three accepted cases lie in the grid in the order of the table: the equal period in row
    // 0, the uncontrolled one in row 1 and the maximum of seven in row 2. The "12" typed before is
    // not shown, and "007" keeps its zeros.
    const auto &g = excecoes().Grade();
    EXPECT_EQ(g.data(g.index(1, 2)).toString(), QStringLiteral("X"));
    EXPECT_EQ(g.data(g.index(2, 2)).toString(), QStringLiteral("007"));
}

TEST_P(FilhosBanco, AnOperatorGrantsOnlyWhatHeMayRelease)
{
    excecao(almoxarifado, comercial, 3, Manha, Tarde);
    excecao(portaria, QVariant(QMetaType::fromType<int>()), 1, Manha, Tarde);
    operadorRestrito();
    abrir(3);
    ASSERT_EQ(excecoes().Grade().Quantidade(), 2);
    // The rows are looked up by location code, so that the test does not depend on the order in
    // which the grid loaded them.
    const int almox = excecoes().Grade().Procurar(ExcecoesPerfil::CodLocal, almoxarifado);
    const int port = excecoes().Grade().Procurar(ExcecoesPerfil::CodLocal, portaria);
    Edicao e;
    // Opening and deleting are each checked, and each has its own message. After the refused
    // deletion both rows must still be there.
    EXPECT_EQ(excecoes().Editar(almox, e).mensagem, 1248);
    EXPECT_EQ(excecoes().Excluir(almox).mensagem, 1250);
    EXPECT_EQ(excecoes().Grade().Quantidade(), 2);
    // His own location, with the person's own zone: no zone right asked.
    ASSERT_TRUE(excecoes().Editar(port, e).ok());
    // Editar fills e from the row. The stored Null zone arrives as SemZona, the maximum as text
    // and the start in the form the mask takes, so e can be changed and handed back to Confirmar.
    EXPECT_EQ(e.codZona.toInt(), ExcecoesPerfil::SemZona);
    EXPECT_EQ(e.inicio, QStringLiteral("16/03/2026 08:00"));
    EXPECT_EQ(e.numero, QStringLiteral("1"));
    // The right is asked again on confirming, for the location now chosen and not for the one the
    // row had. The row opened because Portaria is his; moved to Almoxarifado it is refused with
    // 1263, and the focus goes to the location.
    e.codLocal = almoxarifado;
    const auto v = excecoes().Confirmar(port, e);
    EXPECT_EQ(v.mensagem, 1263);
    EXPECT_EQ(v.foco, ExcecoesPerfil::Campo::Local);
    // A zone he has no row for.
    exec(QStringLiteral("INSERT INTO ZonasDeTempo (Descricao) VALUES (?)"),
        { QStringLiteral("Noite") });
    // Noite was stored last, so the greatest code is taken to be its own.
    const qint32 noite = valor(QStringLiteral("SELECT MAX(COD_ZT) FROM ZonasDeTempo")).toInt();
    e.codLocal = portaria;
    e.codZona = noite;
    EXPECT_EQ(excecoes().Confirmar(port, e).mensagem, 1264);
    e.codZona = comercial;
    EXPECT_TRUE(excecoes().Confirmar(port, e).ok());
    // After this deletion one row is left, the one at Almoxarifado, and it is row 0 whatever its
    // index was before.
    EXPECT_TRUE(excecoes().Excluir(port).ok());
    EXPECT_EQ(excecoes().Grade().Quantidade(), 1);
    // The administrator of a department passes every check.
    contexto->OperadorSessao.NivelDeAcesso = 6;
    // The level changed in the running session, with nothing reopened, so the rule has to read it
    // at the moment of the call. This is the same row whose deletion was refused with 1250 at
    // level 3.
    EXPECT_TRUE(excecoes().Excluir(0).ok());
}

TEST_P(FilhosBanco, AFailingRowRollsTheWholeSaveBack)
{
    excecao(portaria, comercial, 2, Manha, Tarde);
    abrir();
    bar->Clicar(Ferramenta::Editar);
    // The name changes along with the exceptions, so that the rollback can be seen on the
    // employee's own row and not just on the child rows.
    cadastro->Campos.nome = QStringLiteral("Ana Maria");
    exec(QStringLiteral("INSERT INTO ZonasDeTempo (Descricao) VALUES (?)"),
        { QStringLiteral("Noite") });
    const qint32 noite = valor(QStringLiteral("SELECT MAX(COD_ZT) FROM ZonasDeTempo")).toInt();
    Edicao e;
    e.codLocal = almoxarifado;
    e.local = QStringLiteral("Almoxarifado");
    e.codZona = noite;
    e.inicio = QStringLiteral("17/03/2026 08:00");
    e.fim = QStringLiteral("17/03/2026 09:00");
    // Noite still exists at this point, so the editor accepts the row. The failure has to come
    // later, from the write itself, or the test would never reach the rollback.
    ASSERT_TRUE(excecoes().Confirmar(excecoes().Grade().Quantidade(), e).ok());
    // The time zone goes while the operator edits: its row cannot be written
    // after the first one was.
    exec(QStringLiteral("DELETE FROM ZonasDeTempo WHERE COD_ZT = ?"), { noite });
    bar->Clicar(Ferramenta::Salvar);
    // A failed save leaves the operator in editing with a message on the screen, so his entries
    // are not lost, while the table still holds the old name.
    EXPECT_TRUE(bar->Editando());
    EXPECT_FALSE(mensagens().isEmpty());
    EXPECT_EQ(valor(QStringLiteral("SELECT Nome FROM Funcionarios WHERE COD_PESSOA = ?"), { Ana })
                  .toString(),
        QStringLiteral("Ana"));
    // The save rewrites the exceptions, so the row stored before must come back with the rollback,
    // and alone: the new row never got in.
    EXPECT_EQ(guardadas(),
        (QStringList { QStringLiteral("%1 %2 2 16/03/2026 08:00 16/03/2026 17:30")
                           .arg(portaria)
                           .arg(comercial) }));
}

TEST_P(FilhosBanco, MessagesLoadByStartAndAnUntouchedOneIsWrittenAsRead)
{
    // The second line is "Bom dia" with alignment 3 in both messages; what the test is about, the
    // kind, the first line, its alignment, the time and the period, comes from the caller.
    const auto mensagem = [this](bool dataHora, const QVariant &linha1, const QVariant &al1,
                              const QVariant &tempo, const QVariant &inicio, const QVariant &fim) {
        exec(QStringLiteral("INSERT INTO Mensagens (COD_PESSOA, DataHora, Linha1, AlinhamentoL1, "
                            "Linha2, AlinhamentoL2, Tempo, Inicio, Fim) "
                            "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)"),
            { Ana, dataHora, linha1, al1, QStringLiteral("Bom dia"), 3, tempo, inicio, fim });
    };
    const QVariant semTempo(QMetaType::fromType<int>());
    // The later message is stored first, so an order by start cannot come about by insertion. It
    // also carries what must survive untouched: an alignment code of 7 and a Null time.
    mensagem(false, QStringLiteral("Ana"), 7, semTempo, Tarde, Tarde.addDays(1));
    mensagem(true, QStringLiteral("velho"), 2, 5, Manha, Manha.addSecs(60));
    abrir();
    MensagensFuncionario &m = cadastro->Filhos.Mensagens;
    const auto &g = m.Grade();
    ASSERT_EQ(g.rowCount(), 2);
    // The date-and-time message first (it starts first), previewed.
    const QString previa = g.data(g.index(0, 0)).toString();
    // The preview shows the current moment, since this test does not replace the clock, so its
    // form is checked and not its value.
    EXPECT_TRUE(QDateTime::fromString(previa, QStringLiteral("dd/MM/yyyy HH:mm")).isValid())
        << previa.toStdString();
    // Alignment code 2 is shown as centred, and code 3, in the next check, as right.
    EXPECT_EQ(g.data(g.index(0, 0), Qt::TextAlignmentRole).value<Qt::Alignment>(),
        Qt::AlignHCenter | Qt::AlignVCenter);
    EXPECT_EQ(g.data(g.index(0, 1), Qt::TextAlignmentRole).value<Qt::Alignment>(),
        Qt::AlignRight | Qt::AlignVCenter);
    EXPECT_EQ(g.data(g.index(1, 0)).toString(), QStringLiteral("Ana"));
    // A code no terminal knows leaves the cell as the grid stands it.
    EXPECT_FALSE(g.data(g.index(1, 0), Qt::TextAlignmentRole).isValid());
    EXPECT_EQ(g.data(g.index(1, 2)).toString(), QString());
    EXPECT_EQ(g.data(g.index(1, 3)).toString(), QStringLiteral("16/03/2026 17:30"));

    bar->Clicar(Ferramenta::Editar);
    bar->Clicar(Ferramenta::Salvar);
    ASSERT_FALSE(bar->Editando()) << mensagens().join(QLatin1Char('|')).toStdString();
    auto r = conexao().consultar(
        QStringLiteral("SELECT DataHora, Linha1, AlinhamentoL1, Linha2, AlinhamentoL2, Tempo "
                       "FROM Mensagens WHERE COD_PESSOA = ? ORDER BY Inicio"),
        { Ana });
    QStringList lidas;
    for (r.primeiro(); !r.eof(); r.proximo()) {
        const auto numero = [&r](int i) {
            return r.valor(i).isNull() ? QStringLiteral("Null")
                                       : QString::number(r.valor(i).toInt());
        };
        // The quotes make an empty line visible in the joined text: it reads '' and not a gap.
        const auto texto = [&r](int i) {
            return QStringLiteral("'%1'").arg(r.valor(i).toString());
        };
        const QStringList l { QString::number(r.valor(0).toBool() ? 1 : 0), texto(1), numero(2),
            texto(3), numero(4), numero(5) };
        lidas << l.join(QLatin1Char(' '));
    }
    // The date-and-time message comes back with an empty first line, the stored "velho" gone,
    // since the terminal's date takes that line. In the other message the code 7 and the Null time
    // are written as they were read, not replaced by a default.
    EXPECT_EQ(lidas,
        (QStringList { QStringLiteral("1 '' 2 'Bom dia' 3 5"),
            QStringLiteral("0 'Ana' 7 'Bom dia' 3 Null") }));
}

// One message as typed in the editor, with the message number expected, 0 for accepted. linha1 is
// used only where dataHora is false: otherwise the first line is the date's.
struct CasoMensagem
{
    const char *nome;
    bool dataHora;
    const char *linha1;
    const char *linha2;
    const char *tempo;
    QDateTime inicio;
    QDateTime fim;
    qint32 mensagem;
};

TEST_P(FilhosBanco, TheMessageEditorsChecks)
{
    abrir();
    MensagensFuncionario &m = cadastro->Filhos.Mensagens;
    // The clock is fixed so that the moment a new message proposes can be foretold: 07:15:42 is
    // cut to the minute and gives 07:15.
    m.Agora = [] {
        return QDateTime(QDate(2026, 3, 16), QTime(7, 15, 42));
    };
    // One message stored in the grid: 16/03 10:00:00 to 12:00:00.
    const QDateTime dez(QDate(2026, 3, 16), QTime(10, 0));
    MensagensFuncionario::Edicao base = m.Nova();
    EXPECT_EQ(base.inicio, QDateTime(QDate(2026, 3, 16), QTime(7, 15)));
    base.linha1 = QStringLiteral("Bem-vindo");
    base.tempo = QStringLiteral("3");
    base.inicio = dez;
    base.fim = dez.addSecs(7200);
    // A row of -1 asks for a new message. This one becomes row 0, and its period, 10:00 to 12:00,
    // is what the cases below collide with.
    ASSERT_TRUE(m.Confirmar(-1, base).ok());
    const QDateTime noite(QDate(2026, 3, 16), QTime(20, 0));
    // Periods are compared by the minute with both ends included. A start at 12:00:30 lies in the
    // minute in which the stored message ends, and an end at 10:00:59 in the one in which it
    // starts, so both give 1259. For the time, 0, 11 and an empty text are refused while "10" and
    // "01" pass. The last case starts at 20:02, clear of the message accepted at 20:00.
    const CasoMensagem casos[] = {
        { "both lines blank", false, "  ", " ", "3", noite, noite, 1256 },
        { "the start after the end", false, "a", "", "3", noite.addSecs(60), noite, 1257 },
        { "a time of 0", false, "a", "", "0", noite, noite, 1258 },
        { "a time of 11", false, "a", "", "11", noite, noite, 1258 },
        { "no time", false, "a", "", "", noite, noite, 1258 },
        { "starting in the minute the other ends", false, "a", "", "3", dez.addSecs(7200 + 30),
            noite, 1259 },
        { "containing the other", false, "a", "", "3", dez.addSecs(-60), noite, 1259 },
        { "ending in the minute the other starts", false, "a", "", "3", dez.addSecs(-3600),
            dez.addSecs(59), 1259 },
        { "date and time without a second line", true, "", "", "10", noite, noite, 0 },
        { "only line 2, a time of 01", false, "", "Oi", "01", noite.addSecs(120),
            noite.addSecs(180), 0 },
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.nome);
        MensagensFuncionario::Edicao e = m.Nova();
        // The mark goes first and linha1 is left alone when it is on, because the mark fills the
        // first line itself. That text is what row 1 shows further down, 16/03/2026 07:15 from the
        // fixed clock.
        m.MarcarDataHora(e, c.dataHora);
        if (!c.dataHora)
            e.linha1 = QString::fromUtf8(c.linha1);
        e.linha2 = QString::fromUtf8(c.linha2);
        e.tempo = QString::fromLatin1(c.tempo);
        e.inicio = c.inicio;
        e.fim = c.fim;
        // Counted anew for each case, because accepted messages stay in the grid and the later
        // cases are compared with them too.
        const int antes = m.Grade().Quantidade();
        EXPECT_EQ(m.Confirmar(-1, e).mensagem, c.mensagem);
        EXPECT_EQ(m.Grade().Quantidade(), antes + (c.mensagem == 0 ? 1 : 0));
    }
    const auto &g = m.Grade();
    // Three rows: the base message and the two accepted cases, in the order they were confirmed.
    ASSERT_EQ(g.Quantidade(), 3);
    EXPECT_EQ(g.data(g.index(1, 0)).toString(), QStringLiteral("16/03/2026 07:15"));
    EXPECT_EQ(g.data(g.index(2, 2)).toString(), QStringLiteral("01"));
    // Changing a message without touching its period: not compared with
    // itself; moved onto another: refused.
    MensagensFuncionario::Edicao e = m.Editar(0);
    EXPECT_EQ(e.linha1, QStringLiteral("Bem-vindo"));
    e.linha2 = QStringLiteral("Ana");
    EXPECT_TRUE(m.Confirmar(0, e).ok());
    // The end moves from 12:00 to 20:00 and so reaches the minute in which row 1 starts. The check
    // skips the row being changed but not the others.
    e.fim = noite;
    EXPECT_EQ(m.Confirmar(0, e).mensagem, 1259);

    bar->Clicar(Ferramenta::Editar);
    bar->Clicar(Ferramenta::Salvar);
    ASSERT_FALSE(bar->Editando()) << mensagens().join(QLatin1Char('|')).toStdString();
    // The previewed date is not stored: the first line is empty and the DataHora flag alone says
    // what the terminal shows there.
    EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM Mensagens WHERE COD_PESSOA = ? AND "
                                   "DataHora = ? AND Linha1 = '' AND Tempo = 10"),
                  { Ana, true })
                  .toInt(),
        1);
    // The grid keeps the time as typed, "01", but the table receives the number 1.
    EXPECT_EQ(valor(QStringLiteral("SELECT Tempo FROM Mensagens WHERE Linha2 = ?"),
                  { QStringLiteral("Oi") })
                  .toInt(),
        1);
}

TEST_P(FilhosBanco, ProvisionalCardsKeepTheirStatesUntilTheSave)
{
    // Stores a card that can be lent or must be refused, depending on whose it is and on the
    // offline flag.
    const auto cartao = [this](const QString &numero, const QVariant &pessoa, bool offline) {
        exec(QStringLiteral("INSERT INTO Cartoes (NUM_CARTAO, CodigoDeBarras, COD_PESSOA, "
                            "DarBaixa, Offline) VALUES (?, ?, ?, ?, ?)"),
            { numero, numero, pessoa, false, offline });
    };
    const QVariant ninguem(QMetaType::fromType<int>());
    for (const char *n : { "101", "102", "103", "104" })
        cartao(QString::fromLatin1(n), ninguem, false);
    // Three special cards beside the four free ones: 500 is Ana's own, 600 belongs to somebody
    // else and 700 is offline. Below, 600 is refused with 1284 and 700 with 1353, while 500 may be
    // lent to her.
    cartao(QStringLiteral("500"), Ana, false);
    cartao(QStringLiteral("600"), Operador, false);
    cartao(QStringLiteral("700"), ninguem, true);
    exec(QStringLiteral("INSERT INTO Pessoas (COD_PESSOA, Tipo) VALUES (?, 0)"), { Operador });
    exec(QStringLiteral("INSERT INTO CartoesProvisorios (NumeroCartao, COD_PESSOA, Inicio, Fim) "
                        "VALUES (?, ?, ?, ?), (?, ?, ?, ?)"),
        { QStringLiteral("103"), Ana, Manha, Tarde, QStringLiteral("104"), Ana, Manha.addDays(1),
            Tarde.addDays(1) });
    abrir();
    CartoesProvisoriosFuncionario &c = cadastro->Filhos.Cartoes;
    const auto &g = c.Grade();
    ASSERT_EQ(g.Quantidade(), 2);
    // Newest start first; a card starting at midnight shows its date alone.
    EXPECT_EQ(g.data(g.index(0, 0)).toString(), QStringLiteral("104"));
    EXPECT_EQ(CartoesProvisoriosFuncionario::FormaGeral(QDateTime(QDate(2026, 3, 16), QTime(0, 0))),
        QStringLiteral("16/03/2026"));
    EXPECT_EQ(g.headerData(0, Qt::Horizontal).toString(), texto(1313));

    struct Caso
    {
        const char *numero;
        qint32 mensagem;
    } const recusas[]
        = { { "", 1317 }, { "abc", 1317 }, { "999", 1284 }, { "600", 1284 }, { "700", 1353 } };
    // Text without a number, empty or "abc", gives 1317. A card that does not exist and one that
    // belongs to somebody else get the same answer, 1284.
    for (const auto &r : recusas) {
        SCOPED_TRACE(r.numero);
        EXPECT_EQ(
            c.Confirmar(-1, QString::fromLatin1(r.numero), Manha, Tarde, Ana).mensagem, r.mensagem);
    }
    // Card 101 is free and is accepted later on, so the period alone, which ends before it starts,
    // causes this refusal.
    EXPECT_EQ(c.Confirmar(-1, QStringLiteral("101"), Tarde, Manha, Ana).mensagem, 1318);
    EXPECT_EQ(g.Quantidade(), 2);

    bar->Clicar(Ferramenta::Editar);
    // Two added, the first deleted, a third added: R2 and R3 remain. The
    // employee's own card may be lent to him; "-0102" is read as 102.
    ASSERT_TRUE(c.Confirmar(-1, QStringLiteral("101"), Manha, Tarde, Ana).ok());
    ASSERT_TRUE(c.Confirmar(-1, QStringLiteral("-0102"), Manha, Manha, Ana).ok());
    // Rows 0 and 1 are the stored cards 104 and 103, so row 2 is the first added one, R1 with card
    // 101. Once it is gone, R2 moves up to row 2. The next card gets R3, although one added card
    // is left: keys are not given out again, so a key cannot come to mean another card.
    c.Excluir(2);
    ASSERT_TRUE(c.Confirmar(-1, QStringLiteral("500"), Manha, Tarde, Ana).ok());
    ASSERT_EQ(g.Quantidade(), 4);
    EXPECT_EQ(
        g.Linha(2).value(CartoesProvisoriosFuncionario::Chave).toString(), QStringLiteral("R2"));
    EXPECT_EQ(g.data(g.index(2, 0)).toString(), QStringLiteral("102"));
    EXPECT_EQ(
        g.Linha(3).value(CartoesProvisoriosFuncionario::Chave).toString(), QStringLiteral("R3"));
    EXPECT_FALSE(c.Colecao().Item(QStringLiteral("R1")));
    // A changed stored card is marked changed, a changed added one stays new.
    ASSERT_TRUE(c.Confirmar(1, QStringLiteral("103"), Manha, Tarde.addSecs(60), Ana).ok());
    ASSERT_TRUE(c.Confirmar(2, QStringLiteral("102"), Manha, Tarde, Ana).ok());
    // The codes are taken from the grid before the deletion below, since row 0 is another card
    // afterwards.
    const qint32 cod104 = g.Linha(0).value(CartoesProvisoriosFuncionario::Codigo).toInt();
    const qint32 cod103 = g.Linha(1).value(CartoesProvisoriosFuncionario::Codigo).toInt();
    // The collection finds a stored card by its code as text and an added one by its R key. The
    // state decides what the save does with it, so an added card that was changed must stay new:
    // there is no stored row to change yet.
    EXPECT_EQ(c.Colecao().Item(QString::number(cod103))->Estado, CCartaoProvisorio::EstadoAlterado);
    EXPECT_EQ(c.Colecao().Item(QStringLiteral("R2"))->Estado, CCartaoProvisorio::EstadoNovo);
    // A deleted stored card leaves the grid and waits for the save.
    c.Excluir(0);
    EXPECT_EQ(g.Quantidade(), 3);
    // The card is gone from the grid but still in the collection, marked for deletion. Dropped
    // from there as well, its stored row would be left in the table.
    EXPECT_EQ(c.Colecao().Item(QString::number(cod104))->Estado, CCartaoProvisorio::EstadoExcluir);

    // Cancelled: the table as it was.
    bar->Clicar(Ferramenta::Cancelar);
    EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM CartoesProvisorios")).toInt(), 2);
    // Cancelling loads the stored cards again into the same grid, so the reference taken at the
    // start still serves. The added cards and the mark for deletion are gone.
    ASSERT_EQ(g.Quantidade(), 2);

    // Done again and saved: 104 gone, 103 changed, 102 and 500 added.
    bar->Clicar(Ferramenta::Editar);
    ASSERT_TRUE(c.Confirmar(-1, QStringLiteral("102"), Manha, Tarde, Ana).ok());
    ASSERT_TRUE(c.Confirmar(-1, QStringLiteral("500"), Manha, Tarde, Ana).ok());
    ASSERT_TRUE(c.Confirmar(1, QStringLiteral("103"), Manha, Tarde.addSecs(60), Ana).ok());
    // Row 0 is still card 104, since added cards go below the stored ones. That is also why row 1
    // above is 103.
    c.Excluir(0);
    bar->Clicar(Ferramenta::Salvar);
    ASSERT_FALSE(bar->Editando()) << mensagens().join(QLatin1Char('|')).toStdString();
    QStringList guardados;
    auto r = conexao().consultar(QStringLiteral("SELECT NumeroCartao, COD_PESSOA, Fim FROM "
                                                "CartoesProvisorios ORDER BY NumeroCartao"));
    for (r.primeiro(); !r.eof(); r.proximo())
        guardados << QStringLiteral("%1 %2 %3")
                         .arg(r.valor(0).toString(), r.valor(1).toString(),
                             r.valor(2).toDateTime().toString(QStringLiteral("HH:mm")));
    EXPECT_EQ(guardados,
        (QStringList { QStringLiteral("102 57 17:30"), QStringLiteral("103 57 17:31"),
            QStringLiteral("500 57 17:30") }));
}

TEST_P(FilhosBanco, CardsOfARefusedSaveAreWrittenByTheNextOne)
{
    exec(QStringLiteral("INSERT INTO Cartoes (NUM_CARTAO, CodigoDeBarras, DarBaixa, Offline) "
                        "VALUES (?, ?, ?, ?)"),
        { QStringLiteral("101"), QStringLiteral("101"), false, false });
    abrir();
    CartoesProvisoriosFuncionario &c = cadastro->Filhos.Cartoes;
    bar->Clicar(Ferramenta::Editar);
    ASSERT_TRUE(c.Confirmar(-1, QStringLiteral("101"), Manha, Tarde, Ana).ok());
    // A step after the child rows refuses: the whole save rolls back.
    cadastro->Etapas.filas = [](ContextoGravacao &) {
        return platform::database::ErroBanco::outro(QStringLiteral("queue refused"));
    };
    bar->Clicar(Ferramenta::Salvar);
    // The refusal came after the card had been written, so an empty table shows that the write was
    // rolled back, and the bar is still in editing for another try.
    ASSERT_TRUE(bar->Editando());
    EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM CartoesProvisorios")).toInt(), 0);
    // The card is still the added one the tab shows, and the next save
    // writes it.
    ASSERT_TRUE(c.Colecao().Item(QStringLiteral("R1")));
    // The state may not move to stored before the whole save is committed. Marked as stored by the
    // failed try, the card would be taken for one that already has a row, and the next save would
    // not insert it.
    EXPECT_EQ(c.Colecao().Item(QStringLiteral("R1"))->Estado, CCartaoProvisorio::EstadoNovo);
    ASSERT_TRUE(c.Confirmar(0, QStringLiteral("101"), Manha, Tarde.addSecs(60), Ana).ok());
    // With the refusing step taken out the save runs to its end. The count of 1 shows that the
    // card tried twice was inserted once.
    cadastro->Etapas.filas = {};
    bar->Clicar(Ferramenta::Salvar);
    ASSERT_FALSE(bar->Editando()) << mensagens().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM CartoesProvisorios WHERE COD_PESSOA = ?"),
                  { Ana })
                  .toInt(),
        1);
}

// A picture of one colour, so that the strip's slots tell which photo they hold.
QImage Cor(Qt::GlobalColor cor)
{
    QImage i(8, 6, QImage::Format_RGB32);
    i.fill(cor);
    return i;
}

TEST_P(FilhosBanco, ThePhotoStripScrollsToANewPhotoAndFilesAreRead)
{
    abrir();
    FotosFuncionario &f = cadastro->Filhos.Fotos;
    // A colour of its own for each photo, so that a slot's first pixel tells its index in this
    // list.
    const Qt::GlobalColor cores[] = { Qt::red, Qt::green, Qt::blue, Qt::yellow, Qt::cyan };
    for (int i = 0; i < 3; ++i)
        f.Incluir(Cor(cores[i]));
    // The strip shows three slots, so the greatest position is the number of photos less three and
    // not below 0: three photos give 0, four give 1, five give 2.
    EXPECT_EQ(f.Maximo(), 0);
    EXPECT_EQ(f.Valor(), 0);
    // A fourth photo raises the maximum to 1 and scrolls to it.
    f.Incluir(Cor(cores[3]));
    EXPECT_EQ(f.Maximo(), 1);
    EXPECT_EQ(f.Valor(), 1);
    // At position 1, slot k holds photo k + 1: green, blue and yellow, with the red one scrolled
    // out on the left.
    for (int k = 0; k < 3; ++k)
        EXPECT_EQ(f.Vaga(k).pixelColor(0, 0), QColor(cores[k + 1])) << k;
    f.Incluir(Cor(cores[4]));
    EXPECT_EQ(f.Maximo(), 2);
    // Rolar takes the position to go to, not a step: at 1, with five photos, the first slot holds
    // the green one again.
    f.Rolar(1);
    EXPECT_EQ(f.Vaga(0).pixelColor(0, 0), QColor(cores[1]));
    // Deleting at the end lowers the maximum; the last three remain shown.
    f.Rolar(2);
    // Selecionar takes a slot, not a photo: slot 2 at position 2 is the fifth photo, the cyan one.
    // With it deleted the position has to follow the maximum from 2 down to 1, or the last slot
    // would be empty. The selection is dropped, so a second deletion cannot hit the neighbour that
    // moved in.
    f.Selecionar(2);
    EXPECT_TRUE(f.Excluir());
    EXPECT_EQ(f.Maximo(), 1);
    EXPECT_EQ(f.Valor(), 1);
    EXPECT_EQ(f.Vaga(2).pixelColor(0, 0), QColor(cores[3]));
    EXPECT_EQ(f.Selecionada(), -1);
    // An empty slot selected: nothing to delete or make the default.
    f.Limpar();
    f.Incluir(Cor(Qt::red));
    f.Selecionar(2);
    EXPECT_FALSE(f.Excluir());
    EXPECT_FALSE(f.DefinirPadrao());
    EXPECT_TRUE(f.Vaga(2).isNull());

    EXPECT_EQ(FotosFuncionario::Filtro(),
        QStringLiteral("Arquivos de imagem (*.bmp, *.gif, *.jpg)|*.bmp;*.gif;*.jpg|"
                       "Todos os arquivos (*.*)|*.*"));
    QTemporaryDir pasta;
    ASSERT_TRUE(pasta.isValid());
    const QString bmp = pasta.filePath(QStringLiteral("a.bmp"));
    const QString jpg = pasta.filePath(QStringLiteral("a.jpg"));
    const QString gif = pasta.filePath(QStringLiteral("a.gif"));
    const QString ruim = pasta.filePath(QStringLiteral("ruim.jpg"));
    ASSERT_TRUE(Cor(Qt::red).save(bmp, "BMP"));
    ASSERT_TRUE(Cor(Qt::red).save(jpg, "JPG"));
    // A GIF of one white pixel, as a file of another program would hold it.
    const QByteArray pixel = QByteArray::fromHex(
        "47494638396101000100800000ffffff00000021f90401000000002c00000000010001000002024401003b");
    // True only when the file was opened and each byte was written, so a file cut short fails here
    // and not in the reading tests.
    const auto gravar = [](const QString &caminho, const QByteArray &bytes) {
        QFile a(caminho);
        return a.open(QIODevice::WriteOnly) && a.write(bytes) == bytes.size();
    };
    ASSERT_TRUE(gravar(gif, pixel));
    ASSERT_TRUE(gravar(ruim, QByteArrayLiteral("not a picture")));
    // No value means the picture was added; a value holds the reason why not. With the red photo
    // already in the strip the three files make four.
    for (const QString &a : { bmp, jpg, gif })
        EXPECT_FALSE(f.IncluirDeArquivo(a).has_value()) << a.toStdString();
    EXPECT_EQ(f.Fotos().NumImagens(), 4);
    // The operator is told which file, why, and what files are read; no
    // error number he could do nothing with.
    const auto motivo = f.IncluirDeArquivo(ruim);
    ASSERT_TRUE(motivo.has_value());
    EXPECT_TRUE(motivo->startsWith(QDir::toNativeSeparators(ruim) + QLatin1Char('\r')))
        << motivo->toStdString();
    EXPECT_TRUE(motivo->contains(QStringLiteral("*.bmp, *.gif, *.jpg, *.jpeg, *.png")))
        << motivo->toStdString();
    EXPECT_FALSE(motivo->contains(QStringLiteral("0x"))) << motivo->toStdString();
    // Bytes that are no picture are refused like the file was, and neither try leaves an entry
    // behind: the count stays at 4.
    EXPECT_FALSE(f.IncluirDeBytes(QByteArrayLiteral("no picture either")));
    EXPECT_EQ(f.Fotos().NumImagens(), 4);

    // Saved with the employee, read back with him.
    bar->Clicar(Ferramenta::Editar);
    bar->Clicar(Ferramenta::Salvar);
    ASSERT_FALSE(bar->Editando()) << mensagens().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(
        valor(QStringLiteral("SELECT COUNT(*) FROM Fotos WHERE COD_PESSOA = ?"), { Ana }).toInt(),
        4);
    // The strip holds the same four photos after the save, neither emptied nor doubled, and four
    // photos give a greatest position of 1.
    EXPECT_EQ(f.Fotos().NumImagens(), 4);
    EXPECT_EQ(f.Maximo(), 1);
}

// Each test of the suite runs once on either engine, so the statements and the expected texts
// above have to hold on both.
INSTANTIATE_TEST_SUITE_P(Motores, FilhosBanco,
    testing::Values(teste::Motor::SQLite, teste::Motor::PostgreSQL), teste::nomeDoMotor);

// The tab offscreen, as the operator sees it and works it.
class AbaExcecoes : public teste::TesteJanelaFuncionarios
{
protected:
    // Ana (57), stored in a department with a time zone and a profile, as
    // the checks before a save want.
    void ana()
    {
        qint32 empresa = 0;
        const qint32 departamento = departamentoDeTeste(empresa);
        exec(QStringLiteral("INSERT INTO Pessoas (COD_PESSOA, Tipo) VALUES (57, 0)"));
        // The order of the columns matters: zonaEPerfilDeTeste() fills perfil and returns the
        // zone's code, and the next pair reads perfil. The entries of a braced list are evaluated
        // from left to right, so the profile has to stay after the zone; put before it, it would
        // still be 0.
        inserir(QStringLiteral("Funcionarios"),
            { { QStringLiteral("COD_PESSOA"), 57 },
                { QStringLiteral("Nome"), QStringLiteral("Ana") },
                { QStringLiteral("COD_DEPARTAMENTO"), departamento },
                { QStringLiteral("COD_ZT"), zonaEPerfilDeTeste(perfil) },
                { QStringLiteral("COD_PERFIL"), perfil }, { QStringLiteral("IgnorarRota"), true },
                { QStringLiteral("IgnorarAntiPassback"), false },
                { QStringLiteral("IgnorarEntradas"), false },
                { QStringLiteral("Bloqueado"), false } });
    }

    // A photo (blue unless told) read from a file, as the operator adds it
    // on the tab.
    void fotoDeArquivo(
        frmCadFuncionarios &j, const QTemporaryDir &pasta, const QColor &cor = Qt::blue)
    {
        // The colour is part of the file name, so a blue and a green portrait can lie in the same
        // folder without one overwriting the other.
        const QString retrato = pasta.filePath(QStringLiteral("retrato-%1.png").arg(cor.name()));
        ASSERT_TRUE(gravarImagem(retrato, QSize(40, 30), cor));
        j.tabPrincipal->setCurrentIndex(CadastroFuncionarios::AbaFotos);
        // The click below does not return until the modal file dialog is closed, so whatever works
        // the dialog has to be queued before it. The timer of 0 ms fires inside the dialog's own
        // event loop, when it is the active modal widget.
        QTimer::singleShot(0, qApp, [retrato] {
            if (auto *d = qobject_cast<QFileDialog *>(QApplication::activeModalWidget())) {
                d->selectFile(retrato);
                // accept() is protected in QFileDialog but public in QDialog. The call is virtual,
                // so the file dialog's own version still runs.
                static_cast<QDialog *>(d)->accept();
            } else {
                ADD_FAILURE() << "no file dialog";
            }
        });
        j.abaFotos->cmdIncluirFotoArq->click();
        // This counts on a strip that was empty before. A fatal failure here leaves this helper
        // only; the calling test goes on.
        ASSERT_EQ(j.Cadastro().Filhos.Fotos.Fotos().NumImagens(), 1);
    }
    // The blue photos stored for the person.
    int fotosAzuis(qint32 pessoa)
    {
        int n = 0;
        auto r = conexao().consultar(
            QStringLiteral("SELECT Foto FROM Fotos WHERE COD_PESSOA = ?"), { pessoa });
        // Pixel (20, 15) is the middle of the 40 x 30 portrait. A threshold of 200 instead of the
        // full 255 leaves room for an encoding that shifts the colour a little. Each comparison
        // adds 1 or 0.
        for (r.primeiro(); !r.eof(); r.proximo())
            n += QImage::fromData(r.bytes(QStringLiteral("Foto"))).pixelColor(20, 15).blue() > 200;
        return n;
    }
    // Puts in a step that refuses, or takes it out again. The step runs after the photos and the
    // other child rows were written, so the save has something to roll back. A test switches it
    // on, saves, switches it off and saves again in the same window.
    static void recusarFilas(frmCadFuncionarios &j, bool recusa)
    {
        if (recusa)
            j.Cadastro().Etapas.filas = [](ContextoGravacao &) {
                return platform::database::ErroBanco::outro(QStringLiteral("queue refused"));
            };
        else
            j.Cadastro().Etapas.filas = {};
    }

    qint32 perfil = 0;
};

TEST_P(AbaExcecoes, AnExceptionAddedOnTheTabIsStoredWithTheEmployee)
{
    exec(QStringLiteral("INSERT INTO LocaisDeAcesso (Descricao, SolicitarSenha) VALUES (?, ?)"),
        { QStringLiteral("Portaria"), false });
    const qint32 local = valor(QStringLiteral("SELECT COD_LOCAL FROM LocaisDeAcesso")).toInt();
    ana();
    auto j = abrir(QStringLiteral("frmCadFuncionarios"));
    ASSERT_TRUE(j);
    j->tabPrincipal->setCurrentIndex(CadastroFuncionarios::AbaExcecoes);
    AbaExcecoesPerfil &a = *j->abaExcecoes;
    EXPECT_EQ(j->tabPrincipal->tabText(CadastroFuncionarios::AbaExcecoes), texto(1204));
    EXPECT_TRUE(a.grdPerfil->isVisible());
    EXPECT_FALSE(a.fraEditaPerfil->isVisible());
    // One row, the blank one: Ana has no exception yet.
    EXPECT_EQ(a.grdPerfil->model()->rowCount(), 1);
    // The buttons stay off until the register is in editing, so nothing can be changed on an
    // employee who is merely shown.
    EXPECT_FALSE(a.cmdIncluir->isEnabled());
    EXPECT_FALSE(a.cmdEditar->isEnabled());
    // Columns 5 and 6 carry the codes of the location and the zone. The program needs them in the
    // model, the operator does not need to see them.
    EXPECT_TRUE(a.grdPerfil->isColumnHidden(5));
    EXPECT_TRUE(a.grdPerfil->isColumnHidden(6));
    EXPECT_EQ(a.cmdIncluir->text(), texto(4));
    // The time zone list starts with the person's own.
    EXPECT_EQ(a.cboZonaExcecao->itemText(0), texto(1247));
    EXPECT_EQ(a.cboLocalExcecao->itemText(0), QStringLiteral("Portaria"));

    clicar(*j, Ferramenta::Editar);
    ASSERT_TRUE(a.cmdIncluir->isEnabled());
    a.cmdIncluir->click();
    EXPECT_TRUE(a.fraEditaPerfil->isVisible());
    // The grid is locked while the editor is open, so the operator cannot move to another row
    // before he confirms this one.
    EXPECT_FALSE(a.grdPerfil->isEnabled());
    EXPECT_FALSE(a.cmdIncluir->isVisible());
    EXPECT_TRUE(a.optEntradaNaoControlada->isChecked());
    EXPECT_FALSE(a.txtNEntradas->isEnabled());
    EXPECT_EQ(a.mskInicio->displayText(), ExcecoesPerfil::PeriodoVazio);
    // Confirmed with nothing chosen, the editor reports the missing location and stays open, so
    // the entry can be completed.
    a.cmdOk->click();
    EXPECT_EQ(mensagens().value(0), texto(1260));
    EXPECT_TRUE(a.fraEditaPerfil->isVisible());
    a.cboLocalExcecao->setCurrentIndex(0);
    a.cboZonaExcecao->setCurrentIndex(0);
    a.optEntradaControlada->click();
    EXPECT_TRUE(a.txtNEntradas->isEnabled());
    // The letter between the digits is not taken: "2a5" leaves "25".
    digitar(a.txtNEntradas, QStringLiteral("2a5"));
    EXPECT_EQ(a.txtNEntradas->text(), QStringLiteral("25"));
    // Only the twelve digits are typed; the mask supplies the separators. 160320261800 reads
    // 16/03/2026 18:00.
    a.mskInicio->setFocus();
    QTest::keyClicks(a.mskInicio, QStringLiteral("160320260800"));
    a.mskFim->setFocus();
    QTest::keyClicks(a.mskFim, QStringLiteral("160320261800"));
    EXPECT_EQ(a.mskFim->displayText(), QStringLiteral("16/03/2026 18:00"));
    a.cmdOk->click();
    // Still the single message of the first try, so the completed entry was accepted without
    // another one.
    EXPECT_EQ(mensagens().size(), 1);
    EXPECT_FALSE(a.fraEditaPerfil->isVisible());
    ASSERT_EQ(a.grdPerfil->model()->rowCount(), 2);
    EXPECT_EQ(a.grdPerfil->model()->index(0, 1).data().toString(), texto(1247));
    EXPECT_EQ(a.grdPerfil->model()->index(0, 2).data().toString(), QStringLiteral("25"));
    EXPECT_TRUE(a.cmdEditar->isEnabled());

    clicar(*j, Ferramenta::Salvar);
    // The first entry of the zone list is the person's own zone, and it is stored as Null and not
    // as the -1 the grid keeps for it.
    EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM PerfisDeAcessoExcecao WHERE COD_PESSOA = "
                                   "57 AND COD_ZT IS NULL AND NumEntradas = 25 AND COD_LOCAL = ?"),
                  { local })
                  .toInt(),
        1);
    // Shown again after the save, the blank row last.
    EXPECT_EQ(a.grdPerfil->model()->rowCount(), 2);
    // The save ends the editing, so the button is off again although an exception is there to be
    // edited.
    EXPECT_FALSE(a.cmdEditar->isEnabled());
}

TEST_P(AbaExcecoes, AMessageTypedOnTheTabKeepsItsAlignmentsAndItsDate)
{
    ana();
    auto j = abrir(QStringLiteral("frmCadFuncionarios"));
    ASSERT_TRUE(j);
    j->tabPrincipal->setCurrentIndex(CadastroFuncionarios::AbaMensagens);
    AbaMensagensFuncionario &a = *j->abaMensagens;
    EXPECT_TRUE(a.grdMensagens->isVisible());
    EXPECT_FALSE(a.fraCadastroMsg->isVisible());
    EXPECT_EQ(a.grdMensagens->model()->headerData(0, Qt::Horizontal).toString(), texto(1307));
    EXPECT_FALSE(a.cmdIncluirMsg->isEnabled());
    clicar(*j, Ferramenta::Editar);
    EXPECT_TRUE(a.cmdIncluirMsg->isEnabled());
    // Adding is possible as soon as the register is in editing, but there is no message yet that
    // could be changed.
    EXPECT_FALSE(a.cmdAlterarMsg->isEnabled());

    a.cmdIncluirMsg->click();
    ASSERT_TRUE(a.fraCadastroMsg->isVisible());
    EXPECT_EQ(a.chkDataHora->text(), texto(1240));
    EXPECT_FALSE(a.grdMensagens->isEnabled());
    // The mask leaves the vertical part of the alignment out of the comparison.
    EXPECT_EQ(a.txtMensagem[1]->alignment() & Qt::AlignHorizontal_Mask, Qt::AlignLeft);
    // The line 2 button cycles left, centre, right and left again.
    const Qt::Alignment ciclo[]
        = { Qt::AlignHCenter, Qt::AlignRight, Qt::AlignLeft, Qt::AlignHCenter };
    for (Qt::Alignment esperado : ciclo) {
        // The fourth click ends on centred, and that is the alignment the stored message is
        // checked for at the end.
        a.cmdAlinhamento[1]->click();
        EXPECT_EQ(a.txtMensagem[1]->alignment() & Qt::AlignHorizontal_Mask, esperado);
    }
    a.cmdMsgOK->click();
    EXPECT_EQ(mensagens().value(0), texto(1256));
    EXPECT_TRUE(a.fraCadastroMsg->isVisible());
    // With the date and time chosen the first line is no longer the operator's: it is locked,
    // centred and filled with the preview, 16 characters in the form dd/MM/yyyy HH:mm.
    a.chkDataHora->click();
    EXPECT_FALSE(a.txtMensagem[0]->isEnabled());
    EXPECT_EQ(a.txtMensagem[0]->alignment() & Qt::AlignHorizontal_Mask, Qt::AlignHCenter);
    EXPECT_EQ(a.txtMensagem[0]->text().size(), 16);
    // The line takes 16 characters, the width of the previewed date as well. The text typed has
    // 17, so the final "x" is dropped.
    digitar(a.txtMensagem[1], QStringLiteral("Bom dia a todos!x"));
    EXPECT_EQ(a.txtMensagem[1]->text(), QStringLiteral("Bom dia a todos!"));
    // Eleven is one above the greatest time allowed. The refusal leaves the editor open, and the
    // next entry replaces the number.
    digitar(a.txtTempoMsg, QStringLiteral("11"));
    a.cmdMsgOK->click();
    EXPECT_EQ(mensagens().value(1), texto(1258));
    digitar(a.txtTempoMsg, QStringLiteral("01"));
    a.cmdMsgOK->click();
    EXPECT_EQ(mensagens().size(), 2);
    EXPECT_FALSE(a.fraCadastroMsg->isVisible());
    // One row for one message: unlike the exceptions' grid, this one has no blank row at the end.
    ASSERT_EQ(a.grdMensagens->model()->rowCount(), 1);
    EXPECT_EQ(a.grdMensagens->model()->index(0, 2).data().toString(), QStringLiteral("01"));
    EXPECT_TRUE(a.cmdAlterarMsg->isEnabled());

    clicar(*j, Ferramenta::Salvar);
    // Both alignments are stored as 2, centred: the first line's by the date-and-time box, the
    // second's by the four clicks. The preview itself is not stored, and "01" becomes 1.
    EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM Mensagens WHERE COD_PESSOA = 57 AND "
                                   "DataHora = ? AND Linha1 = '' AND AlinhamentoL1 = 2 AND "
                                   "Linha2 = ? AND AlinhamentoL2 = 2 AND Tempo = 1"),
                  { true, QStringLiteral("Bom dia a todos!") })
                  .toInt(),
        1);
    ASSERT_EQ(a.grdMensagens->model()->rowCount(), 1);
    EXPECT_FALSE(a.cmdExcluirMsg->isEnabled());
}

TEST_P(AbaExcecoes, AProvisionalCardLentOnTheTab)
{
    ana();
    exec(QStringLiteral("INSERT INTO Cartoes (NUM_CARTAO, CodigoDeBarras, DarBaixa, Offline) "
                        "VALUES (?, ?, ?, ?)"),
        { QStringLiteral("7"), QStringLiteral("7"), false, false });
    auto j = abrir(QStringLiteral("frmCadFuncionarios"));
    ASSERT_TRUE(j);
    j->tabPrincipal->setCurrentIndex(CadastroFuncionarios::AbaCartoesProvisorios);
    AbaCartoesProvisorios &a = *j->abaCartoesProvisorios;
    EXPECT_TRUE(a.grdCartoesProvisorios->isVisible());
    EXPECT_TRUE(a.grdCartoesProvisorios->isColumnHidden(3));
    EXPECT_EQ(
        a.grdCartoesProvisorios->model()->headerData(1, Qt::Horizontal).toString(), texto(1314));
    EXPECT_FALSE(a.fraCadastroCartaoProvisorio->isVisible());
    clicar(*j, Ferramenta::Editar);
    a.cmdIncluirCartaoProvisorio->click();
    ASSERT_TRUE(a.fraCadastroCartaoProvisorio->isVisible());
    EXPECT_FALSE(a.grdCartoesProvisorios->isEnabled());
    EXPECT_FALSE(a.cmdIncluirCartaoProvisorio->isEnabled());
    // The editor proposes a start on a whole minute, with no seconds left over from the clock.
    EXPECT_EQ(a.dtpInicioCartaoProvisorio->dateTime().time().second(), 0);
    a.cmdOKCartaoProvisorio->click();
    EXPECT_EQ(mensagens().value(0), texto(1317));
    a.txtCartaoProvisorio->setFocus();
    // The field drops the leading zeros as they are typed, so "007" finds the card stored as "7".
    QTest::keyClicks(a.txtCartaoProvisorio, QStringLiteral("007"));
    EXPECT_EQ(a.txtCartaoProvisorio->text(), QStringLiteral("7"));
    a.cmdOKCartaoProvisorio->click();
    EXPECT_EQ(mensagens().size(), 1);
    EXPECT_FALSE(a.fraCadastroCartaoProvisorio->isVisible());
    ASSERT_EQ(a.grdCartoesProvisorios->model()->rowCount(), 1);
    EXPECT_EQ(a.grdCartoesProvisorios->model()->index(0, 0).data().toString(), QStringLiteral("7"));
    EXPECT_TRUE(a.cmdAlterarCartaoProvisorio->isEnabled());
    // Each button captioned; the start and end columns wide enough for
    // their dates and titles.
    EXPECT_EQ(a.cmdIncluirCartaoProvisorio->text(), texto(4));
    EXPECT_EQ(a.cmdAlterarCartaoProvisorio->text(), QStringLiteral("&Alterar"));
    EXPECT_EQ(a.cmdExcluirCartaoProvisorio->text(), texto(6));
    // Pending layout events are handled first, or the widths measured below might be those from
    // before the row was added.
    QApplication::processEvents();
    QHeaderView *cabecalho = a.grdCartoesProvisorios->horizontalHeader();
    for (const int c : { 0, 1, 2 }) {
        // Two measures for each column: the room its title asks for, and the width of the cell's
        // text in the grid's own font.
        EXPECT_GE(cabecalho->sectionSize(c), cabecalho->sectionSizeHint(c)) << c;
        const QString celula = a.grdCartoesProvisorios->model()->index(0, c).data().toString();
        EXPECT_GT(cabecalho->sectionSize(c),
            a.grdCartoesProvisorios->fontMetrics().horizontalAdvance(celula))
            << c;
    }
    clicar(*j, Ferramenta::Salvar);
    EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM CartoesProvisorios WHERE COD_PESSOA = 57 "
                                   "AND NumeroCartao = ?"),
                  { QStringLiteral("7") })
                  .toInt(),
        1);
    EXPECT_EQ(a.grdCartoesProvisorios->model()->rowCount(), 1);
}

TEST_P(AbaExcecoes, APhotoCapturedThroughTheCameraJoinsTheStrip)
{
    ana();
    QTemporaryDir pasta;
    ASSERT_TRUE(pasta.isValid());
    const QString retrato = pasta.filePath(QStringLiteral("retrato.png"));
    ASSERT_TRUE(gravarImagem(retrato, QSize(40, 30), Qt::blue));

    auto j = abrir(QStringLiteral("frmCadFuncionarios"));
    ASSERT_TRUE(j);
    AbaFotosFuncionario &a = *j->abaFotos;
    // The tab is given a camera whose pictures come from the file just written, so the capture
    // window can run on a machine without one. The path is captured by value, as the source is
    // made later, when the window opens.
    a.DefinirCamera(std::make_unique<Cam>(
        [] { return true; }, [retrato] { return std::make_unique<FonteArquivoImagem>(retrato); }));
    j->tabPrincipal->setCurrentIndex(CadastroFuncionarios::AbaFotos);
    for (auto *w : std::initializer_list<QWidget *> { a.imgFotos[0], a.imgFotos[2], a.hscFotos,
             a.cmdCapturaFoto, a.cmdIncluirFotoArq, a.cmdLimpaFoto, a.cmdFotoPadrao, a.Label11 })
        EXPECT_TRUE(w->isVisible()) << w->objectName().toStdString();
    EXPECT_EQ(a.cmdIncluirFotoArq->text(), texto(1244));
    EXPECT_EQ(a.Label11->text(), texto(1246));
    // Capturing needs the register in editing. Deleting needs a selected photo as well, so after
    // Editar that button is still off.
    EXPECT_FALSE(a.cmdCapturaFoto->isEnabled());
    clicar(*j, Ferramenta::Editar);
    ASSERT_TRUE(a.cmdCapturaFoto->isEnabled());
    EXPECT_FALSE(a.cmdLimpaFoto->isEnabled());

    // The file dialog offers the picture files, and a cancel adds nothing.
    QStringList filtros;
    // Queued before the click, because the click returns only when the dialog is closed. The
    // filters are read from inside, since the dialog is gone afterwards.
    QTimer::singleShot(0, qApp, [&filtros] {
        if (auto *d = qobject_cast<QFileDialog *>(QApplication::activeModalWidget())) {
            filtros = d->nameFilters();
            d->reject();
        }
    });
    a.cmdIncluirFotoArq->click();
    // The description as the register gives it, then the patterns the
    // dialog lists by.
    EXPECT_EQ(filtros,
        (QStringList {
            QStringLiteral("Arquivos de imagem (*.bmp, *.gif, *.jpg) (*.bmp *.gif *.jpg)"),
            QStringLiteral("Todos os arquivos (*.*) (*)") }));

    // The same order as for the file dialog: the modal capture window is confirmed by a call
    // queued before the button opens it.
    QTimer::singleShot(0, qApp, [] {
        if (auto *c = qobject_cast<frmCapturaFoto *>(QApplication::activeModalWidget()))
            QTest::mouseClick(c->cmdOK, Qt::LeftButton);
        else
            ADD_FAILURE() << "no capture window";
    });
    a.cmdCapturaFoto->click();
    EXPECT_EQ(j->Cadastro().Filhos.Fotos.Fotos().NumImagens(), 1);
    EXPECT_FALSE(a.imgFotos[0]->pixmap().isNull());
    // As large as the slot allows with its proportions (4:3 in 164 x 130).
    EXPECT_EQ(a.imgFotos[0]->pixmap().size(), QSize(164, 123));
    EXPECT_TRUE(a.imgFotos[1]->pixmap().isNull());
    // Clicking the filled slot selects it. The frame around it appears, and the photo can now be
    // deleted.
    QTest::mouseClick(a.imgFotos[0], Qt::LeftButton);
    EXPECT_TRUE(a.shpFotoSel->isVisible());
    EXPECT_TRUE(a.cmdLimpaFoto->isEnabled());
    clicar(*j, Ferramenta::Salvar);
    EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM Fotos WHERE COD_PESSOA = 57")).toInt(), 1);
}

// A save that fails after the photos were written rolls them back with the
// rest: the strip keeps them pending, and the next save stores them.
TEST_P(AbaExcecoes, APhotoOfASaveThatFailedIsStoredByTheNextSave)
{
    ana();
    QTemporaryDir pasta;
    ASSERT_TRUE(pasta.isValid());
    auto j = abrir(QStringLiteral("frmCadFuncionarios"));
    ASSERT_TRUE(j);
    clicar(*j, Ferramenta::Editar);
    fotoDeArquivo(*j, pasta);
    // A step after the photos refuses: the whole save rolls back.
    recusarFilas(*j, true);
    clicar(*j, Ferramenta::Salvar);
    // Three sides of the refused save: the window is still in editing, the table has no photo, and
    // the strip still holds the one that was added.
    EXPECT_TRUE(j->lBar().Editando());
    EXPECT_EQ(contar(QStringLiteral("SELECT COUNT(*) FROM Fotos")), 0);
    EXPECT_EQ(j->Cadastro().Filhos.Fotos.Fotos().NumImagens(), 1);
    recusarFilas(*j, false);
    clicar(*j, Ferramenta::Salvar);
    EXPECT_FALSE(j->lBar().Editando());
    EXPECT_EQ(contar(QStringLiteral("SELECT COUNT(*) FROM Fotos")), 1);
    // Looks into the stored bytes, so a row that was written without its picture would not count.
    EXPECT_EQ(fotosAzuis(57), 1);
}

// A new employee's first save rolled back takes his person row along: the
// next save gives him another code, and his photos go with that one.
TEST_P(AbaExcecoes, ANewEmployeesPhotoOfASaveThatFailedIsStoredUnderHisCode)
{
    ana();
    QTemporaryDir pasta;
    ASSERT_TRUE(pasta.isValid());
    auto j = novoFuncionario();
    ASSERT_TRUE(j);
    fotoDeArquivo(*j, pasta);
    recusarFilas(*j, true);
    clicar(*j, Ferramenta::Salvar);
    EXPECT_TRUE(j->lBar().Editando());
    // The new employee is not stored either: his row was rolled back together with the photo.
    EXPECT_EQ(contar(QStringLiteral("SELECT COUNT(*) FROM Funcionarios WHERE Nome = 'Bia'")), 0);
    EXPECT_EQ(contar(QStringLiteral("SELECT COUNT(*) FROM Fotos")), 0);
    // Another station makes a person meanwhile (a SQLite file would give
    // the rolled-back code again otherwise).
    exec(QStringLiteral("INSERT INTO Pessoas (Tipo) VALUES (0)"));
    recusarFilas(*j, false);
    clicar(*j, Ferramenta::Salvar);
    ASSERT_FALSE(j->lBar().Editando()) << mensagens().join(QLatin1Char('|')).toStdString();
    // The code is read back by name, since the second save gives him a new one. The photo has to
    // be found under this code; kept under that of the failed save, it would belong to nobody or
    // to somebody else.
    const qint32 bia
        = valor(QStringLiteral("SELECT COD_PESSOA FROM Funcionarios WHERE Nome = 'Bia'")).toInt();
    EXPECT_EQ(contar(QStringLiteral("SELECT COUNT(*) FROM Fotos")), 1);
    EXPECT_EQ(fotosAzuis(bia), 1);
}

// Two stations edit the same employee and each adds a photo: the second
// save would replace the first's photo unseen. It is refused in the
// program's language, and the window shows the photos stored.
TEST_P(AbaExcecoes, APhotoAddedAtAnotherStationMeanwhileIsNeverReplaced)
{
    ana();
    QTemporaryDir pasta;
    ASSERT_TRUE(pasta.isValid());
    // The refusal is checked once for each language offset, because its text must come from the
    // program's own table in all four.
    for (const qint32 deslocamento : { 0, 20000, 35000, 50000 }) {
        SCOPED_TRACE(deslocamento);
        modInternacional::DefinirDeslocamento(deslocamento);
        // Photos and recorded messages of the previous pass are removed, so the counts of 1
        // further down speak of this pass alone.
        exec(QStringLiteral("DELETE FROM Fotos"));
        roteiro->pedidos.clear();
        auto a = abrir(QStringLiteral("frmCadFuncionarios"));
        auto b = abrir(QStringLiteral("frmCadFuncionarios"));
        ASSERT_TRUE(a && b);
        // Both windows enter editing before either saves. This order makes the conflict: when A's
        // photo is stored, B still works from a strip loaded without it.
        clicar(*a, Ferramenta::Editar);
        clicar(*b, Ferramenta::Editar);
        fotoDeArquivo(*a, pasta, Qt::blue);
        clicar(*a, Ferramenta::Salvar);
        ASSERT_FALSE(a->lBar().Editando()) << mensagens().join(QLatin1Char('|')).toStdString();
        // Green, so that the stored photo tells whose save went through.
        fotoDeArquivo(*b, pasta, Qt::green);
        clicar(*b, Ferramenta::Salvar);

        // After the save's question, the refusal alone.
        ASSERT_FALSE(mensagens().isEmpty());
        EXPECT_EQ(mensagens().last().toStdString(), texto(13783).toStdString());
        EXPECT_EQ(mensagens().count(texto(13783)), 1);
        // Unlike after the failed saves above, the window leaves the editing here: what it held is
        // out of date, and it shows the stored state instead.
        EXPECT_FALSE(b->lBar().Editando());
        EXPECT_EQ(contar(QStringLiteral("SELECT COUNT(*) FROM Fotos")), 1);
        EXPECT_EQ(fotosAzuis(57), 1);
        // The strip holds what is stored: A's photo alone.
        const FotosFuncionario &fotos = b->Cadastro().Filhos.Fotos;
        EXPECT_EQ(fotos.Fotos().NumImagens(), 1);
        const QPixmap mostrada = b->abaFotos->imgFotos[0]->pixmap();
        ASSERT_FALSE(mostrada.isNull());
        const QImage imagem = mostrada.toImage();
        // The strip scales the photo to its slot, so the middle is worked out from the picture
        // shown and not taken as (20, 15).
        EXPECT_GT(imagem.pixelColor(imagem.width() / 2, imagem.height() / 2).blue(), 200);
        EXPECT_TRUE(b->abaFotos->imgFotos[1]->pixmap().isNull());
    }
    // The offset belongs to the whole process, so it is put back for the tests that follow.
    modInternacional::DefinirDeslocamento(0);
}

// A save while another station holds the rows it writes: the box says so
// in the program's language, with the engine's words below and neither an
// error code nor the statement.
TEST_P(AbaExcecoes, ASaveAnotherStationHoldsUpIsToldInTheProgramsWords)
{
    ana();
    // The other station is a second connection to the same database, with a transaction of its
    // own.
    platform::database::Conexao outra;
    ASSERT_TRUE(outra.abrir(m_banco->parametros()).ok());
    for (const qint32 deslocamento : { 0, 50000 }) {
        SCOPED_TRACE(deslocamento);
        modInternacional::DefinirDeslocamento(deslocamento);
        roteiro->pedidos.clear();
        auto j = abrir(QStringLiteral("frmCadFuncionarios"));
        ASSERT_TRUE(j);
        clicar(*j, Ferramenta::Editar);
        digitar(j->txtNome, QStringLiteral("Ana Lima"));
        ASSERT_TRUE(outra.iniciarTransacao().ok());
        // The engines lock differently. On PostgreSQL it takes a lock on Ana's own row. SQLite has
        // one writer for the whole database, so there an update of another table that changes no
        // value holds the save up just as well.
        ASSERT_TRUE(
            outra
                .executar(postgres() ? QStringLiteral(
                              "SELECT Nome FROM Funcionarios WHERE COD_PESSOA = 57 FOR UPDATE")
                                     : QStringLiteral("UPDATE Empresas SET Descricao = Descricao"))
                .ok());
        clicar(*j, Ferramenta::Salvar);
        // Released as soon as the refused save has returned, so that the same save can go through
        // further down.
        ASSERT_TRUE(outra.desfazer().ok());

        EXPECT_TRUE(j->lBar().Editando());
        ASSERT_FALSE(mensagens().isEmpty());
        const QString m = mensagens().last();
        // The program's sentence comes first, then an empty line, then the engine's own words,
        // which differ between the two engines.
        EXPECT_TRUE(m.startsWith(texto(13865) + QStringLiteral("\r\n\r\n"))) << m.toStdString();
        EXPECT_TRUE(m.contains(
            postgres() ? QStringLiteral("lock timeout") : QStringLiteral("database is locked")))
            << m.toStdString();
        // None of these may reach the operator: error numbers, pieces of the statement, 55P03,
        // which is PostgreSQL's code for a lock it could not get, or the name of Qt's driver.
        for (const char *fora : { "0x", "LINE", "UPDATE", "SELECT", "55P03", "Unable", "QPSQL" })
            EXPECT_FALSE(m.contains(QLatin1String(fora))) << fora << ": " << m.toStdString();
        EXPECT_EQ(
            contar(QStringLiteral("SELECT COUNT(*) FROM Funcionarios WHERE Nome = 'Ana'")), 1);
        // Once the other station is done, the same save goes.
        clicar(*j, Ferramenta::Salvar);
        EXPECT_FALSE(j->lBar().Editando()) << mensagens().last().toStdString();
        // The name is put back for the next pass: typing "Ana Lima" has to be a real change again,
        // and the count above looks for "Ana".
        exec(QStringLiteral("UPDATE Funcionarios SET Nome = 'Ana' WHERE COD_PESSOA = 57"));
    }
    modInternacional::DefinirDeslocamento(0);
}

// A save the file-size limit (ulimit -f) stops: the headline names the
// limit, not a failing disk.
TEST_P(AbaExcecoes, ASaveTheFileSizeLimitStopsNamesTheLimit)
{
    if (postgres())
        GTEST_SKIP() << "the server's files are not this process's";
    ana();
    QTemporaryDir pasta;
    ASSERT_TRUE(pasta.isValid());
    // A photo of noise, which no encoding makes small.
    QImage ruido(900, 900, QImage::Format_RGB32);
    // A fixed seed gives the same noise in each run. With 900 x 900 pixels of three random bytes
    // the picture holds about 2.4 million bytes that do not compress.
    QRandomGenerator gerador(154);
    for (int y = 0; y < ruido.height(); ++y)
        for (int x = 0; x < ruido.width(); ++x)
            ruido.setPixel(x, y, gerador.generate() | 0xff000000u);
    const QString arquivo = pasta.filePath(QStringLiteral("ruido.png"));
    ASSERT_TRUE(ruido.save(arquivo));
    auto j = abrir(QStringLiteral("frmCadFuncionarios"));
    ASSERT_TRUE(j);
    clicar(*j, Ferramenta::Editar);
    // Added through the strip directly and not through the file dialog, and before the limit is
    // set, so that reading the file is not affected by it.
    ASSERT_FALSE(j->Cadastro().Filhos.Fotos.IncluirDeArquivo(arquivo).has_value());
    // The connection's parameter may name a folder; the database is then the file Portaris.db
    // inside it, and its log and journal lie beside it.
    QFileInfo banco(m_banco->parametros().local);
    if (banco.isDir())
        banco = QFileInfo(QDir(banco.filePath()).filePath(QStringLiteral("Portaris.db")));
    // The save's pages go to the log (or the journal) first: the limit
    // leaves it no room for the photo, and the database file as it is.
    qint64 maior = 0;
    // A file that does not exist has size 0, so the larger figure comes from whichever of the two
    // is there, or is 0 when neither is.
    for (const char *sufixo : { "-wal", "-journal" })
        maior = std::max(maior, QFileInfo(banco.filePath() + QLatin1String(sufixo)).size());
    roteiro->pedidos.clear();
    {
        // The limit lies 8192 bytes above the larger of the two files, far too little for the
        // photo. The object lives in a block of its own that holds nothing but the save, so that
        // the checks after it do not run under the limit.
        const teste::ArquivosLimitados limite(rlim_t(maior + 8192));
        ASSERT_TRUE(limite.posto());
        clicar(*j, Ferramenta::Salvar);
    }
    ASSERT_FALSE(mensagens().isEmpty());
    const QString m = mensagens().last();
    // The part before the first line break is the headline. The limit has to be named there and
    // not just somewhere in the details.
    const QString titulo = m.section(QStringLiteral("\r\n"), 0, 0);
    EXPECT_TRUE(titulo.contains(QStringLiteral("ulimit -f"))) << m.toStdString();
    EXPECT_FALSE(m.contains(texto(13863))) << m.toStdString();
    EXPECT_FALSE(m.contains(QStringLiteral("0x"))) << m.toStdString();
    // The interrupted save leaves no photo behind, not even part of one.
    EXPECT_EQ(contar(QStringLiteral("SELECT COUNT(*) FROM Fotos")), 0);
}

INSTANTIATE_TEST_SUITE_P(Motores, AbaExcecoes,
    testing::Values(teste::Motor::SQLite, teste::Motor::PostgreSQL), teste::nomeDoMotor);

// A provisional card's dates follow the language the program is shown in,
// not the machine's conventions: no month name of another language.
TEST(DatasProvisorios, TheShortDateOfTheChosenLanguage)
{
    // The same moment, 16 March 2026 at 19:39, as each language offset must write it. Day and
    // month change places at 35000, and 20000 and 35000 shorten the year to two digits.
    const struct
    {
        qint32 deslocamento;
        const char *esperado;
    } casos[] = {
        { 0, "16/03/2026 19:39:00" },
        { 20000, "16/3/26 19:39:00" },
        { 35000, "3/16/26 19:39:00" },
        { 50000, "16/03/2026 19:39:00" },
    };
    // A plain test without a fixture, so it chooses the text profile itself before it sets an
    // offset.
    modInternacional::DefinirPerfil(modInternacional::PerfilCliente);
    for (const auto &c : casos) {
        SCOPED_TRACE(c.deslocamento);
        modInternacional::DefinirDeslocamento(c.deslocamento);
        // The moment has no seconds, yet they are written as ":00"; the time is left out
        // altogether for midnight only.
        EXPECT_EQ(
            CartoesProvisoriosFuncionario::FormaGeral(QDateTime(QDate(2026, 3, 16), QTime(19, 39))),
            QLatin1String(c.esperado));
    }
    // Put back to 0, as the offset would otherwise stay set for whatever test runs next in this
    // process.
    modInternacional::DefinirDeslocamento(0);
}

} // namespace
