// The export of employees and their fingerprint templates to the REP
// manager's database, without a window: the REP manager's rows before and
// after each call, with the main database and the REP manager's database on
// the same engine, each engine in turn.
#include "AmbienteRep.h"

#include "CCadastroGerenciadorRep.h"
#include "RemoveCaracteresEspeciais.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <ostream>

// Failures show texts as text.
inline void PrintTo(const QString &texto, std::ostream *os)
{
    *os << '"' << texto.toStdString() << '"';
}

namespace {

using teste::Motor;
using Cadastro = CCadastroGerenciadorRep;
using Bio = CCadastroGerenciadorRep::TipoBio;

// vincular() links employers to this company unless told otherwise. Tests use kEmpresa + 1 as a
// company whose links must stay untouched.
constexpr qint32 kEmpresa = 7;
// Number of the message EnvioBiometria returns among its avisos when the PIS has no Empregado row
// under the employer. The call still counts as ok().
constexpr qint32 kNaoVinculado = 13780;
// Number of the text shown through the message box when the REP manager's database cannot be
// reached. It is looked for with mostradas().
constexpr qint32 kErroIniciando = 7603;
// Stored with the link in SetUp and expected in CpfResponsavel of the rows the exporter queues.
// Rows the tests queue themselves carry another mark there, so the two can be told apart.
const QString kCpf = QStringLiteral("52998224725");
const QString kCnpj = QStringLiteral("11.222.333/0001-81");
// Twelve digits that differ only at the end. Where several people are needed, kP1.left(11) + n(p)
// gives 120000000011, 120000000012 and 120000000013, so person 1 has kP1 itself.
const QString kP1 = QStringLiteral("120000000011");
const QString kP2 = QStringLiteral("120000000022");

// Counts the statements of a kind that reach the REP manager's database.
class ContadorComandos : public platform::database::ObservadorComandos
{
public:
    explicit ContadorComandos(QString inicio)
        : m_inicio(std::move(inicio))
    { }
    // The connection calls this for the statements it observes. The match is case-sensitive and
    // starts at the first character, so the prefix must be spelled exactly as the exporter writes
    // its SQL, or nothing is counted.
    void comando(const QString &sql, const QVariantList &) override
    {
        if (sql.startsWith(m_inicio))
            ++vezes;
    }
    int vezes = 0;

private:
    QString m_inicio;
};

// Works on its own copy and sorts as text, so "10|..." comes before "2|...". Expected and actual
// rows must therefore both pass through it whenever ids are involved.
QStringList ordenadas(QStringList linhas)
{
    linhas.sort();
    return linhas;
}

// Each test runs against two databases: the main one that the base class opens, holding people,
// links and stored templates, and rep, the REP manager's one. The exporter reaches the second
// through the link kept in the first, while the tests look at it directly through rep->conexao().
class CadastroRep : public teste::TesteCliente
{
protected:
    void SetUp() override
    {
        TesteCliente::SetUp();
        // A skip or a fatal failure inside the base's SetUp returns only from that function.
        // Without this check the lines below would go on without a usable main database.
        if (IsSkipped() || HasFatalFailure())
            return;
        rep = std::make_unique<teste::BancoGerenciadorRep>(GetParam());
        QString motivo;
        // A PostgreSQL database that cannot be prepared skips the test, unless the run declares
        // that engine obligatory. On SQLite it is a failure, as nothing outside the test is needed
        // there.
        if (!rep->preparar(&motivo)) {
            if (postgres() && !teste::BancoDeTeste::postgreSQLObrigatorio())
                GTEST_SKIP() << motivo.toStdString();
            FAIL() << motivo.toStdString();
        }
        // The link's row goes into the main database with its password encrypted by the context's
        // own cipher. reler() then loads it the way the program does, so the row must exist before
        // that call.
        exec(QString::fromLatin1(teste::kGuardarLink),
            teste::linkGuardado(
                *rep, contexto->Cifrel().CriptText(QStringLiteral("segredo")), {}, kCpf));
        reler();
        // Were the integration off here, the tests would exercise calls that have no database to
        // write to, so a bad setup is stopped at once.
        ASSERT_TRUE(contexto->GerenciadorRepHabilitado());
    }

    void TearDown() override
    {
        // googletest runs TearDown even when SetUp skipped or failed, so contexto may be null
        // here. The exporter's connection is closed before rep is destroyed, and the base class,
        // which owns the context, comes last.
        if (contexto)
            contexto->GerenciadorRep().FechaConexao();
        rep.reset();
        TesteCliente::TearDown();
    }

    // Loads the link from the main database again and sets the enabled flag from the result, with
    // a failed read counting as disabled. A failed connection turns the flag off, so a test that
    // wants another attempt, or has changed the stored path, must call this first.
    void reler()
    {
        CGerenciadorRepBD &link = contexto->GerenciadorRep();
        link.IntegracaoRepHabilitada
            = link.GetServidor(conexao(), contexto->Cifrel(), false).value_or(false);
    }

    // The REP manager's rows a query gives, each as its values joined by
    // "|" (an empty value for Null, yes/no as 1 or 0), in the order the
    // rows were written when the query ends in ORDER BY #.
    QStringList linhas(QString sql, const QVariantList &valores = {})
    {
        // Every '#' in the statement is replaced, not only the one after ORDER BY, so a query must
        // not use the character for anything else. The order holds for rows that were inserted and
        // not updated since.
        sql.replace(QLatin1Char('#'),
            rep->motor() == Motor::SQLite ? QStringLiteral("rowid") : QStringLiteral("ctid"));
        QStringList resultado;
        platform::database::Registros r = rep->conexao().consultar(sql, valores);
        // A failing query marks the test as failed but does not stop it. The loop below is then
        // not entered and the caller gets an empty list.
        EXPECT_TRUE(r.ok()) << sql.toStdString() << ": " << r.erro().mensagem.toStdString();
        for (; r.ok() && !r.eof(); r.proximo()) {
            QStringList campos;
            for (int i = 0; i < r.campos(); ++i) {
                const QVariant v = r.valor(i);
                // A real boolean would print as "true" or "false", while a yes/no held as an
                // integer prints as 1 or 0. Bringing both to digits lets one expected text serve
                // both engines.
                campos << (v.isNull()                   ? QString()
                        : v.typeId() == QMetaType::Bool ? QString::number(v.toBool() ? 1 : 0)
                                                        : v.toString());
            }
            resultado << campos.join(QLatin1Char('|'));
        }
        return resultado;
    }

    // Sorted: an update may move a row on the server engine.
    QStringList envios()
    {
        // A pending employee send of employer 1 to clock 2 reads "1|2|1|0|0||52998224725||1|". The
        // empty places are AcaoTemplate, ModeloTemplate and CancelarOperacao, all Null. Expected
        // rows are spelled in this column order.
        return ordenadas(
            linhas(QStringLiteral("SELECT EmpregadorId, Rep, TipoRegistro, Enviado, RepClient, "
                                  "AcaoTemplate, CpfResponsavel, ModeloTemplate, "
                                  "ChamadaClient, CancelarOperacao FROM EnvioRep")));
    }

    QStringList logs()
    {
        // One row stands for one employee on one clock. TipoAtualizacao is "I" for an inclusion
        // and "E" for an exclusion, and RepId names the clock. Sorted because a save can meet log
        // rows that already exist and change them.
        return ordenadas(linhas(QStringLiteral("SELECT EmpregadoId, Pis, STATUS, RepId, "
                                               "TipoAtualizacao, Nome, EmpregadorId FROM "
                                               "LogEmpregados")));
    }

    // Kept in the order written, since the tests check that a clock's removal is queued before its
    // inclusion.
    QStringList filaTemplates()
    {
        return linhas(QStringLiteral("SELECT TemplatesId, Rep, EmpregadoId, TipoTemplate, "
                                     "Enviado, Acao FROM TemplatesEnvioREP ORDER BY #"));
    }

    // Returns the new row's id. The Cnpj given here must equal the document given to vincular(),
    // or the exporter treats the link as one to an employer that is not there.
    qint64 empregador(const QString &cnpj)
    {
        return rep->inserir(QStringLiteral("Empregador"),
            { { QStringLiteral("RazaoSocial"), QString(QStringLiteral("Empregador ") + cnpj) },
                { QStringLiteral("Cnpj"), cnpj } });
    }

    // The model number decides which templates a clock takes. In these tests 7, 8 and 13 take LN,
    // 17 and 25 take LC, and 26 and 30 take LM.
    qint64 relogio(qint64 empregadorId, int modelo)
    {
        return rep->inserir(QStringLiteral("Rep"),
            { { QStringLiteral("EmpregadorId"), empregadorId },
                { QStringLiteral("TerminalId"), modelo } });
    }

    // Writes straight into the REP manager's database, so no log row and no send come with it. The
    // exporter finds such a row by its employer and PIS.
    qint64 empregado(qint64 empregadorId, const QString &pis, const QString &nome = {})
    {
        return rep->inserir(QStringLiteral("Empregado"),
            { { QStringLiteral("EmpregadorId"), empregadorId }, { QStringLiteral("Pis"), pis },
                { QStringLiteral("Nome"), nome }, { QStringLiteral("NomeExibicao"), nome } });
    }

    // A queued row of another time, told apart by its CpfResponsavel.
    void envio(qint64 empregadorId, qint64 repId, int tipo, int enviado,
        const QString &marca = QStringLiteral("x"))
    {
        // RepClient 0 and ChamadaClient 1 are what the exporter's own employee sends hold, and
        // CancelarOperacao stays Null. A value in that last column after a call therefore shows
        // that the call withdrew the row.
        rep->inserir(QStringLiteral("EnvioRep"),
            { { QStringLiteral("EmpregadorId"), empregadorId }, { QStringLiteral("Rep"), repId },
                { QStringLiteral("TipoRegistro"), tipo }, { QStringLiteral("Enviado"), enviado },
                { QStringLiteral("RepClient"), 0 }, { QStringLiteral("ChamadaClient"), 1 },
                { QStringLiteral("CpfResponsavel"), marca } });
    }

    // Goes into the main database, and nothing checks that the employer exists or that the
    // document is its own. Tests use this to build links whose document no longer matches.
    void vincular(qint64 empregadorId, const QString &documento, qint32 empresa = kEmpresa)
    {
        exec(QStringLiteral("INSERT INTO EmpresaEmpregadorREP (Cod_Empresa, EmpregadorId, "
                            "Cnpj_Cpf_EmpregadorId) VALUES (?, ?, ?)"),
            { empresa, empregadorId, documento });
    }

    // An employee with time-clock data.
    void funcionario(qint64 cod, const QString &nome, const QString &pis)
    {
        exec(QStringLiteral("INSERT INTO Pessoas (COD_PESSOA, Tipo) VALUES (?, 0)"), { cod });
        exec(QStringLiteral("INSERT INTO Funcionarios (COD_PESSOA, Nome) VALUES (?, ?)"),
            { cod, nome });
        // The numbers all differ so that a swapped column shows. On export Numero 77 lands in
        // Teclado, Matricula M5 in Numero, NumeroProx 88 and NumeroBarras 99 under their own
        // names, and the two flags become 1 and 0.
        exec(QStringLiteral("INSERT INTO FuncionariosIntegracao (COD_PESSOA, NomeExibicao, PIS, "
                            "Numero, NumeroProx, NumeroBarras, Matricula, VerificaBio, "
                            "DuplaVerificacao, Senha) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
            { cod, QStringLiteral("JOSE DAVILA"), pis, QStringLiteral("77"), QStringLiteral("88"),
                QStringLiteral("99"), QStringLiteral("M5"), true, false, QStringLiteral("1234") });
    }

    // Empties what the exporter writes but keeps Empregador and Rep, so employer and clock ids
    // taken earlier in a test stay valid. Employee ids do not. The main database is left alone,
    // and a failed ASSERT returns only from this function, not from the test.
    void limparRep()
    {
        for (const char *t : { "Empregado", "LogEmpregados", "EnvioRep", "TemplatesNitgen",
                 "TemplatesCama", "TemplatesSagem", "TemplatesEnvioREP" })
            ASSERT_TRUE(rep->conexao()
                            .executar(QStringLiteral("DELETE FROM ") + QString::fromLatin1(t))
                            .ok());
    }

    // Texts shown through the message box, by number.
    QList<qint32> mostradas(std::initializer_list<qint32> ids) const
    {
        return teste::textosMostrados(*caixa, ids);
    }

    // Owned here and released in TearDown, after the exporter's connection has been closed.
    std::unique_ptr<teste::BancoGerenciadorRep> rep;
};

QString n(qint64 v)
{
    return QString::number(v);
}

// Accented letters of the clocks' set stay as they are, while signs such as the apostrophe, "&",
// "_" and "@" each turn into one blank. " & " thus ends up as three blanks, which is why the name
// expected after a save has a wide gap.
TEST(RemoveCaracteresEspeciais, EveryCharacterOutsideTheClocksSetBecomesABlank)
{
    struct Caso
    {
        const char *nome;
        const char *limpo;
    };
    const Caso casos[] = {
        { "José D'Ávila & Cia", "José D Ávila   Cia" },
        { "Ana-Maria S/A, 2.º", "Ana-Maria S/A, 2. " },
        // Of the capitals with diaeresis, only the I is not among them.
        { "ÏÖïÜ", " ÖïÜ" },
        { "Ñandú Çé", "Ñandú Çé" },
        { "a\tb_c@d", "a b c d" },
        { "", "" },
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        const QString nome = QString::fromUtf8(c.nome);
        const QString limpo = RemoveCaracteresEspeciais(nome);
        EXPECT_EQ(limpo, QString::fromUtf8(c.limpo));
        // One blank per character, with nothing dropped or merged, so the text keeps its length.
        EXPECT_EQ(limpo.size(), nome.size());
    }
}

// BinToAsc writes two upper-case digits per byte. BytesTemplateLM accepts a template either as raw
// bytes or as hexadecimal digits and returns the raw bytes, leaving alone what it does not
// recognise as digits.
TEST(TemplatesRep, HexadecimalTextAndTheTwoStoredFormsOfAnLmTemplate)
{
    EXPECT_EQ(Cadastro::BinToAsc(QByteArray("\x0a\xff", 2)), QStringLiteral("0AFF"));
    // The length is given explicitly because the text starts with a NUL byte. The leading zeros
    // must survive, as each byte always takes two digits.
    EXPECT_EQ(Cadastro::BinToAsc(QByteArray("\x00\x01", 2)), QStringLiteral("0001"));
    EXPECT_EQ(Cadastro::BinToAsc({}), QString());

    QByteArray placa(256, '\0');
    // Counts down from 255 to 0, so each byte value occurs once and the conversion is tried on all
    // 256 digit pairs.
    for (int i = 0; i < placa.size(); ++i)
        placa[i] = char(255 - i);
    const QByteArray hex = placa.toHex().toUpper();
    struct Caso
    {
        const char *nome;
        QByteArray guardado;
        QByteArray bytes;
    };
    // Only 512 valid digits, in either case and with or without a NUL after them, are decoded to
    // 256 bytes. With 511 digits, or with a "G" among the 512, the input comes back unchanged
    // instead of half decoded.
    const Caso casos[] = {
        { "the board's 256 bytes", placa, placa },
        { "512 upper-case digits", hex, placa },
        { "512 lower-case digits", placa.toHex(), placa },
        { "digits with a NUL after them", hex + QByteArray(1, '\0'), placa },
        { "511 digits", hex.left(511), hex.left(511) },
        { "a pair that is no digit", QByteArray(hex).replace(10, 1, "G"),
            QByteArray(hex).replace(10, 1, "G") },
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        EXPECT_EQ(Cadastro::BytesTemplateLM(c.guardado), c.bytes);
    }
}

// In each case the person already has the new PIS kP2 in the main database. What varies is the PIS
// held before the save, whether the REP manager knows the employee under it, and what its log
// already holds.
TEST_P(CadastroRep, AnEmployeesSaveWritesItsRowLogsTheChangeAndQueuesASendPerClock)
{
    const qint64 e = empregador(kCnpj);
    const qint64 r = relogio(e, 8);
    vincular(e, kCnpj);
    funcionario(1, QStringLiteral("José D'Ávila & Cia"), kP2);
    // The export writes the name in upper case with unsupported characters blanked: "José D'Ávila
    // & Cia" loses its apostrophe and its "&".
    const QString nome = QStringLiteral("JOSÉ D ÁVILA   CIA");
    const QString pend = QStringLiteral("Atualização Pendente");

    struct Caso
    {
        const char *nome;
        QString salvaPis; // the PIS before the save
        bool existente; // an Empregado row under salvaPis
        // The rows already in the log are written with kP1, the person's earlier PIS, whatever
        // salvaPis says.
        QStringList logAntes; // {Pis, STATUS, TipoAtualizacao, Nome} of rows already there
        // EmpregadoId, then the rows of LogEmpregados after.
        std::function<QStringList(const QString &)> logDepois;
    };
    // Builds one expected log row for the clock in the column order of logs(). Status, PIS and
    // type vary from case to case, while clock, exported name and employer are the same in all of
    // them.
    const auto linha = [&](const QString &id, const QString &pis, const QString &status,
                           const char *tipo) {
        return QStringList { id, pis, status, n(r), QString::fromLatin1(tipo), nome, n(e) }.join(
            QLatin1Char('|'));
    };
    // The outcome holds one "I" row for kP2 in every case, and an "E" row for kP1 only when the
    // PIS changed. A pending row does not pile up: the third case starts with one row and ends
    // with one, now carrying the new PIS and status.
    const Caso casos[] = {
        { "a PIS changed, no pending change yet", kP1, true, {},
            [&](const QString &id) {
                return QStringList { linha(id, kP1, pend, "E"), linha(id, kP2, pend, "I") };
            } },
        // The exclusion of the old PIS stays as written.
        { "a PIS changed over a pending change", kP1, true, { QStringLiteral("Exclusão Pendente") },
            [&](const QString &id) {
                return QStringList { linha(id, kP2, pend, "I"), linha(id, kP1, pend, "E") };
            } },
        { "the same PIS over a pending change", kP2, true, { QStringLiteral("Exclusão Pendente") },
            [&](const QString &id) {
                return QStringList { linha(id, kP2, pend, "I") };
            } },
        { "the same PIS, nothing pending", kP2, true, {},
            [&](const QString &id) {
                return QStringList { linha(id, kP2, pend, "I") };
            } },
        { "a new employee", kP2, false, {},
            [&](const QString &id) {
                return QStringList { linha(id, kP2, pend, "I") };
            } },
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        // Each case starts from empty tables, so the counts below belong to that case alone.
        limparRep();
        // Stays -1 for the new employee, which has no earlier row. The cases with earlier log rows
        // all have an employee, so no log row is written with -1.
        qint64 antigo = -1;
        if (c.existente)
            antigo = empregado(e, c.salvaPis, QStringLiteral("VELHO"));
        for (const QString &status : c.logAntes)
            rep->inserir(QStringLiteral("LogEmpregados"),
                { { QStringLiteral("EmpregadoId"), antigo }, { QStringLiteral("Pis"), kP1 },
                    { QStringLiteral("STATUS"), status }, { QStringLiteral("RepId"), r },
                    { QStringLiteral("TipoAtualizacao"), QStringLiteral("E") },
                    { QStringLiteral("Nome"), QStringLiteral("VELHO") },
                    { QStringLiteral("EmpregadorId"), e } });
        // Two pending employee sends (the first one withdrawn), a sent one,
        // a sent and a pending template send.
        envio(e, r, 1, 0, QStringLiteral("primeiro"));
        envio(e, r, 1, 0, QStringLiteral("segundo"));
        // A row with Enviado 1 is finished work and is expected to disappear during the save, as
        // is the sent template row after it.
        envio(e, r, 1, 1);
        envio(e, r, 4, 1);
        envio(e, r, 4, 0);

        Cadastro cadastro(*contexto);
        // The old PIS has to be set before the save, because by then the main database only holds
        // the new one. It is what leads the exporter to the existing Empregado row when the PIS
        // has changed.
        cadastro.SetSalvaPis(c.salvaPis);
        const Cadastro::Resultado res = cadastro.CadastraGerenciadorRep(kEmpresa, 1, false);
        ASSERT_TRUE(res.ok()) << res.erro.mensagem.toStdString();
        EXPECT_TRUE(res.avisos.isEmpty());

        const QStringList empregados = linhas(QStringLiteral(
            "SELECT EmpregadoId, EmpregadorId, Pis, Nome, NomeExibicao, Senha, VerificaBio, "
            "Teclado, Numero, NumeroProx, NumeroBarras, DuplaVerificacao FROM Empregado"));
        // Must stop the test, as the lines below index the first row. It also shows that the save
        // rewrote the old row and did not add a second one.
        ASSERT_EQ(empregados.size(), 1);
        const QString id = empregados[0].section(QLatin1Char('|'), 0, 0);
        if (c.existente) {
            // The id has to survive a change of PIS, since template rows refer to the employee by
            // EmpregadoId.
            EXPECT_EQ(id, n(antigo));
        }
        EXPECT_EQ(empregados[0],
            QStringList(
                { id, n(e), kP2, nome, QStringLiteral("JOSE DAVILA"), QStringLiteral("1234"),
                    QStringLiteral("1"), QStringLiteral("77"), QStringLiteral("M5"),
                    QStringLiteral("88"), QStringLiteral("99"), QStringLiteral("0") })
                .join(QLatin1Char('|')));
        EXPECT_EQ(logs(), ordenadas(c.logDepois(id)));
        const QString de = n(e) + QStringLiteral("|") + n(r);
        // Five rows go in and four are left. The two sent ones are gone, "primeiro" has
        // CancelarOperacao 1, "segundo" and the pending template send are as they were, and one
        // new send carries kCpf.
        EXPECT_EQ(envios(),
            ordenadas({ de + QStringLiteral("|1|0|0||primeiro||1|1"),
                de + QStringLiteral("|1|0|0||segundo||1|"), de + QStringLiteral("|4|0|0||x||1|"),
                de + QStringLiteral("|1|0|0||") + kCpf + QStringLiteral("||1|") }));
    }
}

// Three linked employers show how far the export reaches: one with two clocks, one with none, and
// one whose document no longer matches its link.
TEST_P(CadastroRep, EveryExistingLinkedEmployerGetsTheEmployeeAndSynchronisingQueuesNothing)
{
    const qint64 a = empregador(kCnpj);
    const qint64 b = empregador(QStringLiteral("22.333.444/0001-90"));
    const qint64 c = empregador(QStringLiteral("33.444.555/0001-00"));
    const qint64 a1 = relogio(a, 8);
    const qint64 a2 = relogio(a, 25);
    const qint64 c1 = relogio(c, 26);
    vincular(a, kCnpj);
    // An employer without clocks, and a link whose document the employer no
    // longer has.
    vincular(b, QStringLiteral("22.333.444/0001-90"));
    vincular(c, QStringLiteral("99.999.999/0001-99"));
    // Another company's link.
    vincular(a, kCnpj, kEmpresa + 1);
    funcionario(1, QStringLiteral("Ana"), kP1);

    Cadastro cadastro(*contexto);
    cadastro.SetSalvaPis(kP1);
    ASSERT_TRUE(cadastro.CadastraGerenciadorRep(kEmpresa, 1, false).ok());
    // The third employer gets no employee, as its document differs from the link's. The first gets
    // one row and not two, although another company is linked to it as well.
    EXPECT_EQ(linhas(QStringLiteral("SELECT EmpregadorId, Pis, Nome FROM Empregado ORDER BY "
                                    "EmpregadorId")),
        QStringList({ n(a) + QStringLiteral("|") + kP1 + QStringLiteral("|ANA"),
            n(b) + QStringLiteral("|") + kP1 + QStringLiteral("|ANA") }));
    // Log rows are written per clock, so the employer without clocks has an employee but no log
    // row.
    EXPECT_EQ(ordenadas(linhas(QStringLiteral("SELECT RepId, EmpregadorId, TipoAtualizacao FROM "
                                              "LogEmpregados"))),
        QStringList({ n(a1) + QStringLiteral("|") + n(a) + QStringLiteral("|I"),
            n(a2) + QStringLiteral("|") + n(a) + QStringLiteral("|I") }));
    // The clock of the employer that is not there still gets its send.
    EXPECT_EQ(linhas(QStringLiteral("SELECT Rep, TipoRegistro FROM EnvioRep ORDER BY #")),
        QStringList({ n(a1) + QStringLiteral("|1"), n(a2) + QStringLiteral("|1"),
            n(c1) + QStringLiteral("|1") }));

    // A company's resynchronisation: the rows are rewritten, sent rows go,
    // nothing is logged or queued.
    exec(QStringLiteral("UPDATE Funcionarios SET Nome = ? WHERE COD_PESSOA = 1"),
        { QStringLiteral("Ana Lúcia") });
    // Taken before the sent row below is added, so that equal texts afterwards mean two things:
    // the synchronisation queued nothing, and it removed that row.
    const QStringList logAntes = logs();
    const QStringList enviosAntes = envios();
    envio(a, a1, 1, 1);
    // A fresh object, on which no earlier PIS was set. The call has to take it from the person's
    // own data, which the check on getSalvaPis() confirms.
    Cadastro sincronizacao(*contexto);
    ASSERT_TRUE(sincronizacao.CadastraGerenciadorRep(kEmpresa, 1, true).ok());
    EXPECT_EQ(sincronizacao.getSalvaPis(), kP1);
    EXPECT_EQ(linhas(QStringLiteral("SELECT Nome FROM Empregado")),
        QStringList({ QStringLiteral("ANA LÚCIA"), QStringLiteral("ANA LÚCIA") }));
    EXPECT_EQ(logs(), logAntes);
    EXPECT_EQ(envios(), enviosAntes);
}

// Only the first employer has the employee, with one LN template. The second is linked and has a
// clock but no such employee, which separates what is done per employee from what is done per
// clock.
TEST_P(CadastroRep, DeletingLogsQueuesAndRemovesTheEmployeeAndItsTemplatesFromTheClocks)
{
    const qint64 a = empregador(kCnpj);
    const qint64 b = empregador(QStringLiteral("22.333.444/0001-90"));
    const qint64 ln = relogio(a, 8);
    const qint64 lc = relogio(a, 25);
    const qint64 b1 = relogio(b, 13);
    vincular(a, kCnpj);
    vincular(b, QStringLiteral("22.333.444/0001-90"));
    funcionario(1, QStringLiteral("Ana"), kP1);
    const qint64 id = empregado(a, kP1, QStringLiteral("Ana S"));
    const qint64 t = rep->inserir(QStringLiteral("TemplatesNitgen"),
        { { QStringLiteral("EmpregadorId"), a }, { QStringLiteral("EmpregadoId"), id },
            { QStringLiteral("Template1"), QStringLiteral("0aff") } });
    // An employee of the employer stored without a PIS.
    const qint64 semPis = empregado(a, QStringLiteral(""), QStringLiteral("Sem"));

    Cadastro cadastro(*contexto);
    // Takes the person first and the company second, the reverse of CadastraGerenciadorRep.
    const Cadastro::Resultado r = cadastro.DeletaFuncionario(1, kEmpresa);
    ASSERT_TRUE(r.ok()) << r.erro.mensagem.toStdString();
    EXPECT_TRUE(r.avisos.isEmpty());
    // Two rows, one per clock of the employer that had the employee. The name is that of the REP
    // manager's row, "Ana S" in upper case, and not "Ana" from the main database.
    EXPECT_EQ(logs(),
        ordenadas({ QStringList { n(id), kP1, QStringLiteral("Exclusão Pendente"), n(ln),
                        QStringLiteral("E"), QStringLiteral("ANA S"), n(a) }
                        .join(QLatin1Char('|')),
            QStringList { n(id), kP1, QStringLiteral("Exclusão Pendente"), n(lc),
                QStringLiteral("E"), QStringLiteral("ANA S"), n(a) }
                .join(QLatin1Char('|')) }));
    // The employee's sends to each clock of both employers, and the removal
    // of its LN templates from the LN clock.
    const QString cpf = QStringLiteral("|0|0||") + kCpf + QStringLiteral("||1|");
    // Three sends of type 1 go out, one of them to the second employer's clock although it had no
    // employee row. The single send of type 4 goes to the LN clock only, because the employee had
    // no template of another kind.
    EXPECT_EQ(envios(),
        ordenadas({ n(a) + QStringLiteral("|") + n(ln) + QStringLiteral("|1") + cpf,
            n(a) + QStringLiteral("|") + n(lc) + QStringLiteral("|1") + cpf,
            n(a) + QStringLiteral("|") + n(ln) + QStringLiteral("|4|0|0|E|") + kCpf
                + QStringLiteral("|0|1|"),
            n(b) + QStringLiteral("|") + n(b1) + QStringLiteral("|1") + cpf }));
    // The queued removal still names the template's id although the template row itself is deleted
    // in the same call, as the next check shows.
    EXPECT_EQ(filaTemplates(),
        QStringList({ n(t) + QStringLiteral("|") + n(ln) + QStringLiteral("|") + n(id)
            + QStringLiteral("|2|0|E") }));
    EXPECT_EQ(rep->valor(QStringLiteral("SELECT COUNT(*) FROM TemplatesNitgen")).toInt(), 0);
    EXPECT_EQ(
        linhas(QStringLiteral("SELECT EmpregadoId FROM Empregado")), QStringList { n(semPis) });

    // A person without a PIS touches nothing, not even the employee stored
    // without one.
    exec(QStringLiteral("INSERT INTO Pessoas (COD_PESSOA, Tipo) VALUES (2, 0)"));
    exec(QStringLiteral(
        "INSERT INTO FuncionariosIntegracao (COD_PESSOA, NomeExibicao, PIS) VALUES (2, '', '')"));
    // The rows queued by the first deletion are still there, so the check is that nothing is added
    // to them.
    const QStringList enviosAntes = envios();
    ASSERT_TRUE(cadastro.DeletaFuncionario(2, kEmpresa).ok());
    // Person 3 has no row at all in the main database. That must also be ok() and change nothing.
    ASSERT_TRUE(cadastro.DeletaFuncionario(3, kEmpresa).ok());
    EXPECT_EQ(
        linhas(QStringLiteral("SELECT EmpregadoId FROM Empregado")), QStringList { n(semPis) });
    EXPECT_EQ(envios(), enviosAntes);
    // Still the two rows of the first deletion.
    EXPECT_EQ(logs().size(), 2);
}

// Types 1, 4 and 5 are deleted once sent. Types 2 and 3 stay even when sent, and a pending row
// stays whatever its type.
TEST_P(CadastroRep, OnlySentRowsOfTheThreeKindsAreDeleted)
{
    const qint64 e = empregador(kCnpj);
    const qint64 r = relogio(e, 8);
    struct Caso
    {
        int tipo;
        int enviado;
        bool fica;
    };
    const Caso casos[] = { { 1, 1, false }, { 4, 1, false }, { 5, 1, false }, { 1, 0, true },
        { 4, 0, true }, { 5, 0, true }, { 2, 1, true }, { 3, 1, true } };
    QStringList ficam;
    for (const Caso &c : casos) {
        envio(e, r, c.tipo, c.enviado);
        // Collected in the order of insertion. The rows that remain are not updated, so the query
        // below gives them in the same order.
        if (c.fica)
            ficam << n(c.tipo) + QStringLiteral("|") + n(c.enviado);
    }
    Cadastro cadastro(*contexto);
    ASSERT_TRUE(cadastro.ApagarEnviaRep().ok());
    EXPECT_EQ(
        linhas(QStringLiteral("SELECT TipoRegistro, Enviado FROM EnvioRep ORDER BY #")), ficam);

    // The log of one employer goes, another's stays.
    for (qint64 dono : { e, e + 1 })
        rep->inserir(QStringLiteral("LogEmpregados"),
            { { QStringLiteral("EmpregadoId"), 1 }, { QStringLiteral("EmpregadorId"), dono } });
    // The log is cleared by employer alone. The second row's employer number has no Empregador row
    // behind it, which does not matter here as only the number is compared.
    ASSERT_TRUE(cadastro.ApagaLogEmpregados(qint32(e)).ok());
    EXPECT_EQ(
        linhas(QStringLiteral("SELECT EmpregadorId FROM LogEmpregados")), QStringList { n(e + 1) });
}

// The template row of each kind, as the REP manager's row holds it.
TEST_P(CadastroRep, EachKindsTemplateRowCarriesItsCodesAndItsBytesAsLowerCaseHex)
{
    const qint64 e = empregador(kCnpj);
    // Two bytes longer than an LC template may be, with neighbouring bytes that differ. Cutting at
    // the wrong end or by the wrong amount would change the text: the expected one starts at byte
    // 2, with "02".
    QByteArray longo(500, '\0');
    for (int i = 0; i < longo.size(); ++i)
        longo[i] = char(i % 256);
    const QString zeros(32, QLatin1Char('0'));
    struct Caso
    {
        const char *nome;
        Bio tipo;
        QByteArray t1;
        QByteArray t2;
        // Goes into QtdeTemplatesBio as text. With "1" the LC row holds the first template in both
        // columns, so 01 and 02 are stored as 01 and 01. With "2", or left empty, both templates
        // are kept.
        const char *quantidade;
        const char *tabela;
        // Senha, TipoTemplate, Template1, Template2
        QStringList valores;
    };
    // TipoTemplate in the template row is 2 for LN, 4 for LC and 5 for LM. The LM case gives one
    // template as 512 digits and the other as 256 bytes, and both must arrive as lower-case
    // hexadecimal of the bytes.
    const Caso casos[] = {
        { "LN", Bio::LN, QByteArray("\x0a\xff", 2), QByteArray("\x00\x10", 2), "2",
            "TemplatesNitgen",
            { QStringLiteral("9b2e81c4d7a03f6e5c19b8d2a47e0f3c"), QStringLiteral("2"),
                QStringLiteral("0aff"), QStringLiteral("0010") } },
        { "LC", Bio::LC, QByteArray("\xab\x01", 2), QByteArray("\xcd", 1), "2", "TemplatesCama",
            { zeros, QStringLiteral("4"), QStringLiteral("ab01"), QStringLiteral("cd") } },
        // Only the last 498 bytes of an LC template go.
        { "LC, 500 bytes", Bio::LC, longo, longo, "2", "TemplatesCama",
            { zeros, QStringLiteral("4"), QString::fromLatin1(longo.mid(2).toHex()),
                QString::fromLatin1(longo.mid(2).toHex()) } },
        { "LC, one template per person", Bio::LC, QByteArray("\x01", 1), QByteArray("\x02", 1), "1",
            "TemplatesCama",
            { zeros, QStringLiteral("4"), QStringLiteral("01"), QStringLiteral("01") } },
        { "LC, the count left empty", Bio::LC, QByteArray("\x01", 1), QByteArray("\x02", 1), "",
            "TemplatesCama",
            { zeros, QStringLiteral("4"), QStringLiteral("01"), QStringLiteral("02") } },
        { "LM as digits", Bio::LM, QByteArray(256, '\x5a').toHex().toUpper(),
            QByteArray(256, '\x01'), "2", "TemplatesSagem",
            { zeros, QStringLiteral("5"), QString::fromLatin1(QByteArray(256, '\x5a').toHex()),
                QString::fromLatin1(QByteArray(256, '\x01').toHex()) } },
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        limparRep();
        const qint64 id = empregado(e, kP1);
        exec(QStringLiteral("UPDATE Configuracoes SET QtdeTemplatesBio = ?"),
            { QString::fromLatin1(c.quantidade) });
        Cadastro cadastro(*contexto);
        // An object starts without templates. Setting any kind raises this flag and also decides
        // which kind the next EnvioBiometria exports.
        EXPECT_FALSE(cadastro.getAssociouBio());
        if (c.tipo == Bio::LN)
            cadastro.SetTemplateLN(c.t1, c.t2);
        else if (c.tipo == Bio::LC)
            cadastro.SetTemplateLC(c.t1, c.t2);
        else
            cadastro.SetTemplateLM(c.t1, c.t2);
        EXPECT_TRUE(cadastro.getAssociouBio());
        const QString sql
            = QStringLiteral("SELECT TemplatesId, Senha, TipoTemplate, Template1, Template2, "
                             "EmpregadorId, InfoNivelSeguranca, NivelSeguranca, EmpregadoId, "
                             "CartaoSemEmpregado FROM %1")
                  .arg(QString::fromLatin1(c.tabela));
        // A second export rewrites the same row.
        for (int vez = 0; vez < 2; ++vez) {
            // The first pass inserts the template row and the second finds it and rewrites it. An
            // insert on each pass would leave two rows and stop at the count below.
            const Cadastro::Resultado r = cadastro.EnvioBiometria(kP1, qint32(e), false);
            ASSERT_TRUE(r.ok()) << r.erro.mensagem.toStdString();
            const QStringList linhasTemplate = linhas(sql);
            ASSERT_EQ(linhasTemplate.size(), 1);
            // Drops the first field, the generated TemplatesId, which cannot be known beforehand.
            EXPECT_EQ(linhasTemplate[0].section(QLatin1Char('|'), 1),
                (c.valores
                    + QStringList { n(e), QStringLiteral("255"), QStringLiteral("255"), n(id),
                        QStringLiteral("0") })
                    .join(QLatin1Char('|')));
        }
    }
}

// Kind and model together decide what is queued. LN templates go to the employer's clocks 8 and
// 13, LM ones to 26, and clock 25 gets nothing since no LC template is set.
TEST_P(CadastroRep, TemplatesAreQueuedForTheClocksOfTheirKindWithARemovalFirstUpToModel12)
{
    const qint64 e = empregador(kCnpj);
    const qint64 r8 = relogio(e, 8);
    const qint64 r13 = relogio(e, 13);
    relogio(e, 25);
    const qint64 r26 = relogio(e, 26);
    // A clock of another employer.
    relogio(empregador(QStringLiteral("22.333.444/0001-90")), 12);
    const qint64 id = empregado(e, kP1);
    const QString cpf = kCpf;
    // Expected row of the template queue, in the column order of filaTemplates(). It uses the id
    // of the first employee, so it does not fit the rows written after limparRep().
    const auto fila = [&](const QString &t, qint64 relogioId, int tipo, const char *acao) {
        return QStringList { t, n(relogioId), n(id), n(tipo), QStringLiteral("0"),
            QString::fromLatin1(acao) }
            .join(QLatin1Char('|'));
    };
    // Inside this test the name hides the fixture's envio(). This one only builds the expected
    // text and writes nothing.
    const auto envio = [&](qint64 relogioId, const char *acao, int modelo, int chamada) {
        return QStringList {
            n(e), n(relogioId), QStringLiteral("4"), QStringLiteral("0"), QStringLiteral("0"),
            QString::fromLatin1(acao), cpf, n(modelo), n(chamada), {}
        }.join(QLatin1Char('|'));
    };
    // The same columns as envios(), but in the order written, because here the order matters: a
    // clock must remove the old template before it is given the new one.
    const QString ordemEnvios = QStringLiteral(
        "SELECT EmpregadorId, Rep, TipoRegistro, Enviado, RepClient, AcaoTemplate, "
        "CpfResponsavel, ModeloTemplate, ChamadaClient, CancelarOperacao FROM EnvioRep "
        "ORDER BY #");

    Cadastro cadastro(*contexto);
    cadastro.SetTemplateLN(QByteArray("\x01", 1), QByteArray("\x02", 1));
    ASSERT_TRUE(cadastro.EnvioBiometria(kP1, qint32(e), false).ok());
    const QString ln = linhas(QStringLiteral("SELECT TemplatesId FROM TemplatesNitgen")).value(0);
    // Clock 8 gets "E" and then "I", while clock 13, above model 12, gets only the inclusion.
    EXPECT_EQ(filaTemplates(),
        QStringList({ fila(ln, r8, 2, "E"), fila(ln, r8, 2, "I"), fila(ln, r13, 2, "I") }));
    // Each queued template row has its send. ChamadaClient is 1 on the removal and 0 on the
    // inclusions, and ModeloTemplate is 0 for LN.
    EXPECT_EQ(linhas(ordemEnvios),
        QStringList({ envio(r8, "E", 0, 1), envio(r8, "I", 0, 0), envio(r13, "I", 0, 0) }));

    limparRep();
    // The earlier employee was deleted by limparRep(), so a new row with a new id is needed under
    // the same PIS.
    const qint64 id2 = empregado(e, kP1);
    // The same object changes kind. From here on it must export LM only, although LN templates
    // were set on it before.
    cadastro.SetTemplateLM(QByteArray(256, '\x07'), QByteArray(256, '\x08'));
    ASSERT_TRUE(cadastro.EnvioBiometria(kP1, qint32(e), false).ok());
    const QString lm = linhas(QStringLiteral("SELECT TemplatesId FROM TemplatesSagem")).value(0);
    // Written out by hand because fila() would put in the deleted employee's id. Clock 26 is above
    // model 12, so there is no removal first.
    EXPECT_EQ(filaTemplates(),
        QStringList({ QStringList {
            lm, n(r26), n(id2), QStringLiteral("5"), QStringLiteral("0"), QStringLiteral("I") }
                          .join(QLatin1Char('|')) }));
    EXPECT_EQ(linhas(ordemEnvios), QStringList({ envio(r26, "I", 2, 0) }));

    // A company's synchronisation queues the template rows only, the
    // inclusion under the kind's number; the closing step sends per clock.
    limparRep();
    const qint64 id3 = empregado(e, kP1);
    cadastro.SetTemplateLN(QByteArray("\x01", 1), QByteArray("\x02", 1));
    // With true as the last argument the call is part of a company's synchronisation and leaves
    // EnvioRep alone.
    ASSERT_TRUE(cadastro.EnvioBiometria(kP1, qint32(e), true).ok());
    const QString ln3 = linhas(QStringLiteral("SELECT TemplatesId FROM TemplatesNitgen")).value(0);
    const auto fila3 = [&](qint64 relogioId, int tipo, const char *acao) {
        return QStringList { ln3, n(relogioId), n(id3), n(tipo), QStringLiteral("0"),
            QString::fromLatin1(acao) }
            .join(QLatin1Char('|'));
    };
    // The inclusions now carry 0, LN's number in ModeloTemplate, where a single export wrote 2.
    // The removal for clock 8 keeps its 2.
    EXPECT_EQ(
        filaTemplates(), QStringList({ fila3(r8, 2, "E"), fila3(r8, 0, "I"), fila3(r13, 0, "I") }));
    EXPECT_TRUE(linhas(ordemEnvios).isEmpty());
    // The closing step runs once per clock and turns the queued template rows into sends. Its last
    // argument is the kind's number, 0 for LN.
    ASSERT_TRUE(cadastro.SincronizaEnvioRepTemplates(qint32(e), r8, 0).ok());
    ASSERT_TRUE(cadastro.SincronizaEnvioRepTemplates(qint32(e), r13, 0).ok());
    // The same three sends as a single export gives, except that ChamadaClient is 1 on the
    // inclusions too.
    EXPECT_EQ(linhas(ordemEnvios),
        QStringList({ envio(r8, "E", 0, 1), envio(r8, "I", 0, 1), envio(r13, "I", 0, 1) }));

    // No Empregado row under the employer: the operator is told, nothing is written.
    limparRep();
    // The object still holds the LN templates, so there would be something to write. What is
    // lacking is an employee with this PIS.
    const Cadastro::Resultado r = cadastro.EnvioBiometria(kP2, qint32(e), false);
    ASSERT_TRUE(r.ok());
    // Stops the test before the first warning is read from an empty list.
    ASSERT_EQ(r.avisos.size(), 1);
    EXPECT_EQ(r.avisos[0].texto, kNaoVinculado);
    EXPECT_FALSE(r.avisos[0].critico);
    EXPECT_EQ(rep->valor(QStringLiteral("SELECT COUNT(*) FROM TemplatesNitgen")).toInt(), 0);
    EXPECT_TRUE(filaTemplates().isEmpty());
    EXPECT_TRUE(linhas(ordemEnvios).isEmpty());
}

TEST_P(CadastroRep, TheCardsStoredTemplatesGoUnderEveryLinkedEmployerKindByKind)
{
    const qint64 a = empregador(kCnpj);
    const qint64 b = empregador(QStringLiteral("22.333.444/0001-90"));
    vincular(a, kCnpj);
    vincular(b, QStringLiteral("22.333.444/0001-90"));
    const qint64 ea = empregado(a, kP1);
    const qint64 eb = empregado(b, kP1);
    exec(QStringLiteral("INSERT INTO Pessoas (COD_PESSOA, Tipo) VALUES (1, 0)"));
    // The card's number and its CodigoDeBarras differ on purpose. The call below gets "1234",
    // while the template tables are keyed by "000001234", so the exporter has to go through the
    // card's row to find them.
    exec(QStringLiteral("INSERT INTO Cartoes (NUM_CARTAO, CodigoDeBarras, COD_PESSOA, Offline) "
                        "VALUES (?, ?, 1, ?)"),
        { QStringLiteral("1234"), QStringLiteral("000001234"), false });
    // LN bytes with a NUL and bytes above 127; LM as the capture tool's
    // digits and as the board's bytes.
    const QByteArray ln1("\x00\x80\xff\x41", 4);
    // Both templates are built with explicit lengths, since the first one begins with a NUL byte
    // and would otherwise be cut to nothing.
    const QByteArray ln2("\x7f", 1);
    QByteArray placa(256, '\0');
    for (int i = 0; i < placa.size(); ++i)
        placa[i] = char(i);
    // Stored as raw bytes. The expected text "0080ff41" shows that neither the NUL nor the bytes
    // above 127 are lost on the way through the main database.
    exec(QStringLiteral("INSERT INTO UsuariosBio (Cartao, Template1, Template2, COD_PESSOA) "
                        "VALUES (?, ?, ?, 1)"),
        { QStringLiteral("000001234"), ln1, ln2 });
    // The first template is stored as digits and the second as the bytes they stand for, so both
    // must come out as the same text in the REP manager's row.
    exec(QStringLiteral("INSERT INTO UsuariosBioSagem (Cartao, Template1, Template2, COD_PESSOA) "
                        "VALUES (?, ?, ?, 1)"),
        { QStringLiteral("000001234"), placa.toHex().toUpper(), placa });

    Cadastro cadastro(*contexto);
    const Cadastro::Resultado r
        = cadastro.VerificaTemplate(QStringLiteral("1234"), kEmpresa, kP1, false);
    ASSERT_TRUE(r.ok()) << r.erro.mensagem.toStdString();
    EXPECT_TRUE(r.avisos.isEmpty());
    // The kinds are handled one after another on the same object, with LM after LN, so the object
    // is left on LM.
    EXPECT_EQ(cadastro.tipoBio(), Bio::LM);
    const QString hexPlaca = QString::fromLatin1(placa.toHex());
    EXPECT_EQ(linhas(QStringLiteral("SELECT EmpregadorId, EmpregadoId, Template1, Template2 "
                                    "FROM TemplatesNitgen ORDER BY EmpregadorId")),
        QStringList({ n(a) + QStringLiteral("|") + n(ea) + QStringLiteral("|0080ff41|7f"),
            n(b) + QStringLiteral("|") + n(eb) + QStringLiteral("|0080ff41|7f") }));
    EXPECT_EQ(linhas(QStringLiteral("SELECT EmpregadorId, Template1, Template2 FROM "
                                    "TemplatesSagem ORDER BY EmpregadorId")),
        QStringList({ n(a) + QStringLiteral("|") + hexPlaca + QStringLiteral("|") + hexPlaca,
            n(b) + QStringLiteral("|") + hexPlaca + QStringLiteral("|") + hexPlaca }));
    // The card has no LC template stored, so no row of that kind appears.
    EXPECT_EQ(rep->valor(QStringLiteral("SELECT COUNT(*) FROM TemplatesCama")).toInt(), 0);

    // A card without templates, and a card that does not exist, do nothing.
    limparRep();
    for (const char *cartao : { "000001234", "999" }) {
        const Cadastro::Resultado nada
            = cadastro.VerificaTemplate(QString::fromLatin1(cartao), kEmpresa, kP1, false);
        EXPECT_TRUE(nada.ok());
    }
    EXPECT_EQ(rep->valor(QStringLiteral("SELECT COUNT(*) FROM TemplatesNitgen")).toInt(), 0);
}

// The kind is known only from the table that holds the employee's template, as no template is set
// on the object here.
TEST_P(CadastroRep, RemovingAnEmployeesTemplatesQueuesTheRemovalOnTheClocksOfTheirKind)
{
    const qint64 e = empregador(kCnpj);
    const qint64 ln = relogio(e, 7);
    const qint64 lc1 = relogio(e, 25);
    const qint64 lc2 = relogio(e, 17);
    const qint64 lm = relogio(e, 30);
    struct Caso
    {
        const char *tabela;
        QList<qint64> reps;
        // What the queue row is expected to hold for a removal. It is not always the number in the
        // template row: an LC template is stored with 4, but its removal is queued with 3.
        int tipoTemplate;
        // The kind as EnvioRep holds it in ModeloTemplate: 0 for LN, 1 for LC and 2 for LM.
        int modelo;
    };
    const Caso casos[] = {
        { "TemplatesNitgen", { ln }, 2, 0 },
        { "TemplatesCama", { lc1, lc2 }, 3, 1 },
        { "TemplatesSagem", { lm }, 0, 2 },
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.tabela);
        limparRep();
        const qint64 id = empregado(e, kP1);
        const qint64 t = rep->inserir(QString::fromLatin1(c.tabela),
            { { QStringLiteral("EmpregadorId"), e }, { QStringLiteral("EmpregadoId"), id } });
        Cadastro cadastro(*contexto);
        const Cadastro::Resultado r = cadastro.ExcluiTemplatesFuncionarios(kP1, qint32(e));
        ASSERT_TRUE(r.ok()) << r.erro.mensagem.toStdString();
        QStringList fila;
        QStringList envios;
        // One queue row and one send per clock of the kind. The two LC clocks follow the order in
        // which they were created, model 25 before model 17.
        for (qint64 rr : c.reps) {
            fila << QStringList { n(t), n(rr), n(id), n(c.tipoTemplate), QStringLiteral("0"),
                QStringLiteral("E") }
                        .join(QLatin1Char('|'));
            envios << QStringList { n(rr), QStringLiteral("E"), n(c.modelo), QStringLiteral("1") }
                          .join(QLatin1Char('|'));
        }
        EXPECT_EQ(filaTemplates(), fila);
        EXPECT_EQ(linhas(QStringLiteral("SELECT Rep, AcaoTemplate, ModeloTemplate, ChamadaClient "
                                        "FROM EnvioRep ORDER BY #")),
            envios);
        // The template row itself goes at once. What the clocks still have to remove is carried by
        // the queue alone.
        EXPECT_EQ(
            rep->valor(QStringLiteral("SELECT COUNT(*) FROM %1").arg(QString::fromLatin1(c.tabela)))
                .toInt(),
            0);
    }
}

TEST_P(CadastroRep, StoppingTheQueueWithdrawsTheSendsOfEveryExistingLinkedEmployer)
{
    const qint64 a = empregador(kCnpj);
    const qint64 c = empregador(QStringLiteral("33.444.555/0001-00"));
    const qint64 d = empregador(QStringLiteral("44.555.666/0001-00"));
    vincular(a, kCnpj);
    // A link whose document the employer no longer has, and another
    // company's employer.
    vincular(c, QStringLiteral("99.999.999/0001-99"));
    vincular(d, QStringLiteral("44.555.666/0001-00"), kEmpresa + 1);
    // Each employer gets a pending employee send and a sent template send. The clock number 1 is
    // only a value here, as this test creates no clock.
    for (qint64 dono : { a, c, d }) {
        envio(dono, 1, 1, 0);
        envio(dono, 1, 4, 1);
    }
    Cadastro cadastro(*contexto);
    ASSERT_TRUE(cadastro.PararEnvioRepProcessando(kEmpresa).ok());
    // Both rows of the first employer are marked, the sent one included. The other two employers
    // keep an empty CancelarOperacao, one for its mismatched document and one for belonging to
    // another company.
    EXPECT_EQ(ordenadas(linhas(QStringLiteral(
                  "SELECT EmpregadorId, TipoRegistro, CancelarOperacao FROM EnvioRep"))),
        ordenadas({ n(a) + QStringLiteral("|1|1"), n(a) + QStringLiteral("|4|1"),
            n(c) + QStringLiteral("|1|"), n(c) + QStringLiteral("|4|"),
            n(d) + QStringLiteral("|1|"), n(d) + QStringLiteral("|4|") }));
}

// A company's resynchronisation as the company register runs it, one by one
// and as one batch: the same rows either way.
TEST_P(CadastroRep, ACompanysResynchronisationInOneBatchWritesWhatTheCallsWriteOneByOne)
{
    const qint64 a = empregador(kCnpj);
    const qint64 b = empregador(QStringLiteral("22.333.444/0001-90"));
    // Two LN clocks per employer, one on each side of the model 12 limit, so the comparison covers
    // both the removal with inclusion and the inclusion alone.
    for (qint64 e : { a, b }) {
        relogio(e, 8);
        relogio(e, 13);
    }
    vincular(a, kCnpj);
    vincular(b, QStringLiteral("22.333.444/0001-90"));
    const QByteArray ln("\x01\xfe", 2);
    // Person, card number, barcode and the last digit of the PIS are all the same number, which
    // lets the steps below derive everything from p.
    for (int p = 1; p <= 3; ++p) {
        funcionario(p, QStringLiteral("Pessoa %1").arg(p), kP1.left(11) + n(p));
        exec(QStringLiteral("INSERT INTO Cartoes (NUM_CARTAO, CodigoDeBarras, COD_PESSOA, "
                            "Offline) VALUES (?, ?, ?, ?)"),
            { n(p), n(p), p, false });
        exec(QStringLiteral("INSERT INTO UsuariosBio (Cartao, Template1, Template2, COD_PESSOA) "
                            "VALUES (?, ?, ?, ?)"),
            { n(p), ln, ln, p });
    }
    // One employee already there under the first employer, with a template row.
    const qint64 antigo = empregado(a, kP1.left(11) + n(2), QStringLiteral("VELHO"));
    rep->inserir(QStringLiteral("TemplatesNitgen"),
        { { QStringLiteral("EmpregadorId"), a }, { QStringLiteral("EmpregadoId"), antigo } });

    // Runs the steps in a fixed order, each only if the one before was ok(), and returns the first
    // error. The employees are saved before their templates, because a template is exported only
    // for a PIS that already has an Empregado row.
    const auto ressincronizar = [&](Cadastro &c) {
        Cadastro::Resultado r = c.PararEnvioRepProcessando(kEmpresa);
        for (int p = 1; r.ok() && p <= 3; ++p)
            r = c.CadastraGerenciadorRep(kEmpresa, p, true);
        if (r.ok())
            r = c.ApagarEnviaRep();
        for (qint64 e : { a, b }) {
            if (r.ok())
                r = c.ApagaLogEmpregados(qint32(e));
            if (r.ok())
                r = c.EnviaRepEmpregados(qint32(e));
        }
        for (int p = 1; r.ok() && p <= 3; ++p)
            r = c.VerificaTemplate(n(p), kEmpresa, kP1.left(11) + n(p), true);
        return r;
    };
    // Describes the database by PIS and not by employee or template id. The second run recreates
    // its rows after a cleanup, so those ids need not be the same, while employer and clock ids
    // stay.
    const auto retrato = [&] {
        return QStringList {
            ordenadas(linhas(QStringLiteral("SELECT EmpregadorId, Pis, Nome FROM Empregado")))
                .join(QLatin1Char(';')),
            ordenadas(linhas(QStringLiteral("SELECT Empregado.EmpregadorId, Empregado.Pis, "
                                            "Template1, Template2 FROM TemplatesNitgen INNER "
                                            "JOIN Empregado ON Empregado.EmpregadoId = "
                                            "TemplatesNitgen.EmpregadoId")))
                .join(QLatin1Char(';')),
            ordenadas(
                linhas(QStringLiteral("SELECT Empregado.Pis, Rep, TipoTemplate, Acao FROM "
                                      "TemplatesEnvioREP INNER JOIN Empregado ON "
                                      "Empregado.EmpregadoId = TemplatesEnvioREP.EmpregadoId")))
                .join(QLatin1Char(';')),
            envios().join(QLatin1Char(';'))
        };
    };
    const QStringList inicio = retrato();

    Cadastro umPorUm(*contexto);
    ASSERT_TRUE(ressincronizar(umPorUm).ok());
    // Three people under two employers make six employees. The next check shows that the one
    // already present is among them and was not deleted and inserted again.
    const QStringList esperado = retrato();
    // Every employee under both employers, the one already there kept.
    EXPECT_EQ(linhas(QStringLiteral("SELECT COUNT(*) FROM Empregado")), QStringList { n(6) });
    EXPECT_EQ(
        linhas(QStringLiteral("SELECT COUNT(*) FROM Empregado WHERE EmpregadoId = ?"), { antigo }),
        QStringList { n(1) });

    // The same, from the same start, as one batch.
    limparRep();
    const qint64 antigo2 = empregado(a, kP1.left(11) + n(2), QStringLiteral("VELHO"));
    rep->inserir(QStringLiteral("TemplatesNitgen"),
        { { QStringLiteral("EmpregadorId"), a }, { QStringLiteral("EmpregadoId"), antigo2 } });
    // If the two runs did not start from the same rows, comparing their results would prove
    // nothing, so this stops the test.
    ASSERT_EQ(retrato(), inicio);
    Cadastro lote(*contexto);
    // The callback must use the same object that opened the batch. Its Resultado becomes the
    // result of NumaTransacao and decides whether the work is kept.
    const Cadastro::Resultado r = lote.NumaTransacao([&] { return ressincronizar(lote); });
    ASSERT_TRUE(r.ok()) << r.erro.mensagem.toStdString();
    EXPECT_EQ(retrato(), esperado);
    // Three people times two employers. The empty row the existing employee had was filled in and
    // not joined by a second one.
    EXPECT_EQ(rep->valor(QStringLiteral("SELECT COUNT(*) FROM TemplatesNitgen")).toInt(), 6);

    // A batch that fails leaves nothing of itself.
    limparRep();
    Cadastro falho(*contexto);
    // All the steps are carried out first and the error is put in only at the end. The empty
    // tables afterwards therefore come from undoing finished work, not from work that never began.
    const Cadastro::Resultado f = falho.NumaTransacao([&] {
        Cadastro::Resultado feito = ressincronizar(falho);
        feito.erro = platform::database::ErroBanco::outro(QStringLiteral("stopped"));
        return feito;
    });
    EXPECT_FALSE(f.ok());
    EXPECT_EQ(rep->valor(QStringLiteral("SELECT COUNT(*) FROM Empregado")).toInt(), 0);
    EXPECT_TRUE(filaTemplates().isEmpty());
}

// A batch, whether it commits or fails, leaves the program's database free
// for the caller's next save and the REP manager's connection as it was.
TEST_P(CadastroRep, ABatchLeavesBothConnectionsAsItFoundThem)
{
    const qint64 a = empregador(kCnpj);
    relogio(a, 8);
    vincular(a, kCnpj);
    funcionario(1, QStringLiteral("Pessoa"), kP1);
    CGerenciadorRepBD &link = contexto->GerenciadorRep();
    // Connected before the batch, so that there is a connection whose state can be recorded and
    // compared afterwards.
    link.Connect();
    ASSERT_NE(link.Connection(), nullptr);
    platform::database::Conexao &ligacao = *link.Connection();
    // The setting exists on SQLite only. On the other engine the function gives 0 both times and
    // the comparison has no effect.
    const auto cache = [&] {
        return ligacao.motor() == platform::database::Motor::SQLite
            ? ligacao.consultar(QStringLiteral("PRAGMA cache_size")).valor(0).toLongLong()
            : 0;
    };
    const qint64 cacheAntes = cache();

    for (const bool falha : { false, true }) {
        SCOPED_TRACE(falha ? "failing batch" : "committed batch");
        Cadastro lote(*contexto);
        const Cadastro::Resultado r = lote.NumaTransacao([&] {
            Cadastro::Resultado feito = lote.CadastraGerenciadorRep(kEmpresa, 1, true);
            if (falha)
                feito.erro = platform::database::ErroBanco::outro(QStringLiteral("stopped"));
            return feito;
        });
        EXPECT_EQ(r.ok(), !falha) << r.erro.mensagem.toStdString();
        // The tables are empty when each round begins, so 1 means the batch was kept and 0 that it
        // was undone.
        EXPECT_EQ(
            rep->valor(QStringLiteral("SELECT COUNT(*) FROM Empregado")).toInt(), falha ? 0 : 1);
        // Both connections are checked, the program's own and the one to the REP manager. A
        // transaction left open on the first would stop the caller's next save from opening its
        // own.
        EXPECT_FALSE(conexao().emTransacao());
        EXPECT_FALSE(ligacao.emTransacao());
        EXPECT_EQ(cache(), cacheAntes);
        // The caller's next save opens its own transaction there.
        ASSERT_TRUE(conexao().iniciarTransacao().ok());
        EXPECT_TRUE(conexao()
                        .executar(QStringLiteral("UPDATE Funcionarios SET Nome = ? WHERE "
                                                 "COD_PESSOA = ?"),
                            { QStringLiteral("Outra"), 1 })
                        .ok());
        EXPECT_TRUE(conexao().confirmar().ok());
        // Removes the employee the committed round left, so that the failing round's count of 0
        // can only come from its own rollback.
        limparRep();
    }
}

// What the REP manager's database held before a call that must leave it as
// it was.
struct RetratoRep
{
    QStringList empregados;
    QStringList logs;
    QStringList envios;
    QStringList fila;
    // Only the number of LN template rows is kept, so a row whose content changed would not show
    // as a difference.
    int templates = 0;
    // Compares all the members, including any added later. PrintTo below does not follow by itself
    // and has to be extended by hand.
    bool operator==(const RetratoRep &) const = default;
};

// googletest finds this through the argument's namespace, so it has to stay in the same one as
// RetratoRep. Without it a failure would print the raw bytes of the object.
void PrintTo(const RetratoRep &r, std::ostream *os)
{
    *os << (QStringList { r.empregados.join(QLatin1Char(';')), r.logs.join(QLatin1Char(';')),
        r.envios.join(QLatin1Char(';')), r.fila.join(QLatin1Char(';')),
        QString::number(r.templates) }
                .join(QStringLiteral(" / "))
                .toStdString());
}

class CadastroRepFalhas : public CadastroRep
{
protected:
    // An employer with an LN clock, its employee under the old PIS, a sent
    // and a pending employee send; the person with the new PIS.
    void preparar()
    {
        // The ids are kept in members because the tests need them after this function returns.
        m_empregador = empregador(kCnpj);
        m_relogio = relogio(m_empregador, 8);
        vincular(m_empregador, kCnpj);
        empregado(m_empregador, kP1, QStringLiteral("VELHO"));
        envio(m_empregador, m_relogio, 1, 1);
        envio(m_empregador, m_relogio, 1, 0);
        // The person has kP2 while the employee above has kP1. SetSalvaPis(kP1) is what joins the
        // two in a save.
        funcionario(1, QStringLiteral("Ana"), kP2);
    }

    QStringList empregados()
    {
        return linhas(QStringLiteral("SELECT EmpregadoId, Pis, Nome FROM Empregado"));
    }

    RetratoRep retrato()
    {
        // Read through rep's own connection, not through the exporter's link, so it still works
        // while that link points nowhere.
        return { empregados(), logs(), envios(), filaTemplates(),
            rep->valor(QStringLiteral("SELECT COUNT(*) FROM TemplatesNitgen")).toInt() };
    }

    qint64 m_empregador = 0;
    qint64 m_relogio = 0;
};

TEST_P(CadastroRepFalhas, AnUnreachableDatabaseGetsNothingWrittenAndTheCallerIsToldWhy)
{
    preparar();
    const RetratoRep antes = retrato();
    // The same link pointing where nothing answers.
    QTemporaryDir pasta;
    // Changes only the stored row, which has no effect until reler() loads it. On SQLite the
    // folder exists and the file does not, so opening must fail and must not create an empty
    // database.
    exec(QStringLiteral("UPDATE ConfiguracoesIntegracao SET CaminhoBD = ?"),
        { rep->motor() == Motor::SQLite ? pasta.filePath(QStringLiteral("falta.db"))
                                        : QStringLiteral("127.0.0.1:1") });
    struct Caso
    {
        const char *nome;
        // Each case makes one call on an object prepared for all of them, so every public
        // operation meets the lost connection as the first thing it does.
        std::function<Cadastro::Resultado(Cadastro &)> chamada;
    };
    const qint32 e = qint32(m_empregador);
    const Caso casos[] = {
        { "save",
            [](Cadastro &c) {
                return c.CadastraGerenciadorRep(kEmpresa, 1, false);
            } },
        { "delete",
            [](Cadastro &c) {
                return c.DeletaFuncionario(1, kEmpresa);
            } },
        { "templates",
            [&](Cadastro &c) {
                return c.EnvioBiometria(kP1, e, false);
            } },
        { "sent rows",
            [](Cadastro &c) {
                return c.ApagarEnviaRep();
            } },
        { "withdrawal",
            [](Cadastro &c) {
                return c.PararEnvioRepProcessando(kEmpresa);
            } },
        { "employee sends",
            [&](Cadastro &c) {
                return c.EnviaRepEmpregados(e);
            } },
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        // The case before turned the integration off, and without loading the link again this one
        // would not try to connect at all.
        reler();
        ASSERT_TRUE(contexto->GerenciadorRepHabilitado());
        // Forgets the texts of the earlier cases, so the check below counts only what this call
        // showed.
        caixa->pedidos.clear();
        Cadastro cadastro(*contexto);
        // The old PIS and the templates are set for every case, so that a call which went ahead
        // would have something to write.
        cadastro.SetSalvaPis(kP1);
        cadastro.SetTemplateLN(QByteArray("\x01", 1), QByteArray("\x02", 1));
        const Cadastro::Resultado r = c.chamada(cadastro);
        EXPECT_FALSE(r.ok());
        // The kind of error is checked as well, because it tells a lost connection from a refused
        // statement, and only the former switches the integration off.
        EXPECT_EQ(r.erro.tipo, platform::database::TipoErro::ConexaoPerdida);
        // Said once, and the integration is off for the run.
        EXPECT_EQ(mostradas({ kErroIniciando }), QList<qint32> { kErroIniciando });
        EXPECT_FALSE(contexto->GerenciadorRepHabilitado());
    }
    // Compared once after all the cases, so a row written by any one of them would show.
    EXPECT_EQ(retrato(), antes);
}

TEST_P(CadastroRepFalhas, AFailingStatementLeavesNothingOfTheEmployersOperation)
{
    preparar();
    const RetratoRep antes = retrato();
    // Makes the save fail at its log while the connection stays good. The rename goes through the
    // test's own connection, so the exporter only notices when it reaches the table.
    ASSERT_TRUE(rep->conexao()
                    .executar(QStringLiteral("ALTER TABLE LogEmpregados RENAME TO LogEmpregadosX"))
                    .ok());
    Cadastro cadastro(*contexto);
    cadastro.SetSalvaPis(kP1);
    const Cadastro::Resultado r = cadastro.CadastraGerenciadorRep(kEmpresa, 1, false);
    EXPECT_FALSE(r.ok());
    EXPECT_FALSE(r.erro.mensagem.isEmpty());
    // The rewritten employee and the deleted sent row came back.
    EXPECT_EQ(empregados(), antes.empregados);
    EXPECT_EQ(envios(), antes.envios);
    // The database answered: the integration stays on.
    EXPECT_TRUE(contexto->GerenciadorRepHabilitado());
    EXPECT_TRUE(caixa->pedidos.isEmpty());

    // A template send that keeps failing is tried three times, then its
    // error comes back, with nothing of it left.
    ASSERT_TRUE(rep->conexao()
                    .executar(QStringLiteral("ALTER TABLE LogEmpregadosX RENAME TO LogEmpregados"))
                    .ok());
    ASSERT_TRUE(
        rep->conexao()
            .executar(QStringLiteral("ALTER TABLE TemplatesEnvioREP RENAME TO TemplatesEnvioX"))
            .ok());
    // Counts attempts by their first insert into the queue. That insert fails at once because the
    // table was renamed, so each attempt adds exactly one.
    ContadorComandos fila(QStringLiteral("INSERT INTO TemplatesEnvioREP"));
    // The connection opened for the failed save is expected to be still there. The observer has to
    // be placed on that same connection to see the statements.
    ASSERT_NE(contexto->GerenciadorRep().Connection(), nullptr);
    contexto->GerenciadorRep().Connection()->definirObservador(&fila);
    cadastro.SetTemplateLN(QByteArray("\x01", 1), QByteArray("\x02", 1));
    // Uses kP1, the PIS the employee has again after the save was undone.
    const Cadastro::Resultado t = cadastro.EnvioBiometria(kP1, qint32(m_empregador), false);
    // The connection outlives this test's counter, so it must not keep a pointer to it.
    contexto->GerenciadorRep().Connection()->definirObservador(nullptr);
    EXPECT_FALSE(t.ok());
    EXPECT_EQ(fila.vezes, 3);
    // The template row is written before the queue, so its absence shows that each failed attempt
    // was undone completely.
    EXPECT_EQ(rep->valor(QStringLiteral("SELECT COUNT(*) FROM TemplatesNitgen")).toInt(), 0);
    EXPECT_EQ(envios(), antes.envios);
    EXPECT_TRUE(contexto->GerenciadorRepHabilitado());
}

// Parameterised tests run only once their fixture is instantiated. The derived fixture has tests
// of its own and needs its own line, as the base's does not cover it.
PORTARIS_AMBOS_MOTORES(CadastroRep);
PORTARIS_AMBOS_MOTORES(CadastroRepFalhas);

} // namespace
