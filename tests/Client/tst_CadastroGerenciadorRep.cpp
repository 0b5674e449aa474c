// The export of employees and their fingerprint templates to the REP
// manager's database, without a window: the REP manager's rows before and
// after each call, with the main database and the REP manager's database on
// the same engine, each engine in turn.
#include "AmbienteRep.h"

#include "CCadastroGerenciadorRep.h"
#include "RemoveCaracteresEspeciais.h"

#include <gtest/gtest.h>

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

constexpr qint32 kEmpresa = 7;
constexpr qint32 kNaoVinculado = 13780;
constexpr qint32 kErroIniciando = 7603;
const QString kCpf = QStringLiteral("52998224725");
const QString kCnpj = QStringLiteral("11.222.333/0001-81");
const QString kP1 = QStringLiteral("120000000011");
const QString kP2 = QStringLiteral("120000000022");

// Counts the statements of a kind that reach the REP manager's database.
class ContadorComandos : public platform::database::ObservadorComandos
{
public:
    explicit ContadorComandos(QString inicio)
        : m_inicio(std::move(inicio))
    { }
    void comando(const QString &sql, const QVariantList &) override
    {
        if (sql.startsWith(m_inicio))
            ++vezes;
    }
    int vezes = 0;

private:
    QString m_inicio;
};

QStringList ordenadas(QStringList linhas)
{
    linhas.sort();
    return linhas;
}

class CadastroRep : public teste::TesteCliente
{
protected:
    void SetUp() override
    {
        TesteCliente::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        rep = std::make_unique<teste::BancoGerenciadorRep>(GetParam());
        QString motivo;
        if (!rep->preparar(&motivo)) {
            if (postgres() && !teste::BancoDeTeste::postgreSQLObrigatorio())
                GTEST_SKIP() << motivo.toStdString();
            FAIL() << motivo.toStdString();
        }
        exec(QString::fromLatin1(teste::kGuardarLink),
            teste::linkGuardado(
                *rep, contexto->Cifrel().CriptText(QStringLiteral("segredo")), {}, kCpf));
        reler();
        ASSERT_TRUE(contexto->GerenciadorRepHabilitado());
    }

    void TearDown() override
    {
        if (contexto)
            contexto->GerenciadorRep.FechaConexao();
        rep.reset();
        TesteCliente::TearDown();
    }

    void reler()
    {
        CGerenciadorRepBD &link = contexto->GerenciadorRep;
        link.IntegracaoRepHabilitada
            = link.GetServidor(conexao(), contexto->Cifrel(), false).value_or(false);
    }

    // The REP manager's rows a query gives, each as its values joined by
    // "|" (an empty value for Null, yes/no as 1 or 0), in the order the
    // rows were written when the query ends in ORDER BY #.
    QStringList linhas(QString sql, const QVariantList &valores = {})
    {
        sql.replace(QLatin1Char('#'),
            rep->motor() == Motor::SQLite ? QStringLiteral("rowid") : QStringLiteral("ctid"));
        QStringList resultado;
        platform::database::Registros r = rep->conexao().consultar(sql, valores);
        EXPECT_TRUE(r.ok()) << sql.toStdString() << ": " << r.erro().mensagem.toStdString();
        for (; r.ok() && !r.eof(); r.proximo()) {
            QStringList campos;
            for (int i = 0; i < r.campos(); ++i) {
                const QVariant v = r.valor(i);
                campos << (v.isNull()                        ? QString()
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
        return ordenadas(linhas(QStringLiteral("SELECT EmpregadorId, Rep, TipoRegistro, Enviado, RepClient, "
                                     "AcaoTemplate, CpfResponsavel, ModeloTemplate, "
                                     "ChamadaClient, CancelarOperacao FROM EnvioRep")));
    }

    QStringList logs()
    {
        return ordenadas(linhas(QStringLiteral("SELECT EmpregadoId, Pis, STATUS, RepId, "
                                               "TipoAtualizacao, Nome, EmpregadorId FROM "
                                               "LogEmpregados")));
    }

    QStringList filaTemplates()
    {
        return linhas(QStringLiteral("SELECT TemplatesId, Rep, EmpregadoId, TipoTemplate, "
                                     "Enviado, Acao FROM TemplatesEnvioREP ORDER BY #"));
    }

    qint64 empregador(const QString &cnpj)
    {
        return rep->inserir(QStringLiteral("Empregador"),
            { { QStringLiteral("RazaoSocial"), QString(QStringLiteral("Empregador ") + cnpj) },
                { QStringLiteral("Cnpj"), cnpj } });
    }

    qint64 relogio(qint64 empregadorId, int modelo)
    {
        return rep->inserir(QStringLiteral("Rep"),
            { { QStringLiteral("EmpregadorId"), empregadorId },
                { QStringLiteral("TerminalId"), modelo } });
    }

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
        rep->inserir(QStringLiteral("EnvioRep"),
            { { QStringLiteral("EmpregadorId"), empregadorId }, { QStringLiteral("Rep"), repId },
                { QStringLiteral("TipoRegistro"), tipo }, { QStringLiteral("Enviado"), enviado },
                { QStringLiteral("RepClient"), 0 }, { QStringLiteral("ChamadaClient"), 1 },
                { QStringLiteral("CpfResponsavel"), marca } });
    }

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
        exec(QStringLiteral("INSERT INTO FuncionariosIntegracao (COD_PESSOA, NomeExibicao, PIS, "
                            "Numero, NumeroProx, NumeroBarras, Matricula, VerificaBio, "
                            "DuplaVerificacao, Senha) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
            { cod, QStringLiteral("JOSE DAVILA"), pis, QStringLiteral("77"), QStringLiteral("88"),
                QStringLiteral("99"), QStringLiteral("M5"), true, false, QStringLiteral("1234") });
    }

    void limparRep()
    {
        for (const char *t : { "Empregado", "LogEmpregados", "EnvioRep", "TemplatesNitgen",
                 "TemplatesCama", "TemplatesSagem", "TemplatesEnvioREP" })
            ASSERT_TRUE(
                rep->conexao().executar(QStringLiteral("DELETE FROM ") + QString::fromLatin1(t)).ok());
    }

    // Texts shown through the message box, by number.
    QList<qint32> mostradas(std::initializer_list<qint32> ids) const
    {
        QList<qint32> achados;
        for (const auto &p : caixa->pedidos) {
            for (qint32 id : ids) {
                if (p.texto.startsWith(modInternacional::CarregarTexto(id)))
                    achados << id;
            }
        }
        return achados;
    }

    std::unique_ptr<teste::BancoGerenciadorRep> rep;
};

QString n(qint64 v)
{
    return QString::number(v);
}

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
        EXPECT_EQ(limpo.size(), nome.size());
    }
}

TEST(TemplatesRep, HexadecimalTextAndTheTwoStoredFormsOfAnLmTemplate)
{
    EXPECT_EQ(Cadastro::BinToAsc(QByteArray("\x0a\xff", 2)), QStringLiteral("0AFF"));
    EXPECT_EQ(Cadastro::BinToAsc(QByteArray("\x00\x01", 2)), QStringLiteral("0001"));
    EXPECT_EQ(Cadastro::BinToAsc({}), QString());

    QByteArray placa(256, '\0');
    for (int i = 0; i < placa.size(); ++i)
        placa[i] = char(255 - i);
    const QByteArray hex = placa.toHex().toUpper();
    struct Caso
    {
        const char *nome;
        QByteArray guardado;
        QByteArray bytes;
    };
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

TEST_P(CadastroRep, AnEmployeesSaveWritesItsRowLogsTheChangeAndQueuesASendPerClock)
{
    const qint64 e = empregador(kCnpj);
    const qint64 r = relogio(e, 8);
    vincular(e, kCnpj);
    funcionario(1, QStringLiteral("José D'Ávila & Cia"), kP2);
    const QString nome = QStringLiteral("JOSÉ D ÁVILA   CIA");
    const QString pend = QStringLiteral("Atualização Pendente");

    struct Caso
    {
        const char *nome;
        QString salvaPis; // the PIS before the save
        bool existente; // an Empregado row under salvaPis
        QStringList logAntes; // {Pis, STATUS, TipoAtualizacao, Nome} of rows already there
        // EmpregadoId, then the rows of LogEmpregados after.
        std::function<QStringList(const QString &)> logDepois;
    };
    const auto linha = [&](const QString &id, const QString &pis, const QString &status,
                           const char *tipo) {
        return QStringList { id, pis, status, n(r), QString::fromLatin1(tipo), nome, n(e) }.join(
            QLatin1Char('|'));
    };
    const Caso casos[] = {
        { "a PIS changed, no pending change yet", kP1, true, {},
            [&](const QString &id) {
                return QStringList { linha(id, kP1, pend, "E"), linha(id, kP2, pend, "I") };
            } },
        // The exclusion of the old PIS stays as written.
        { "a PIS changed over a pending change", kP1, true,
            { QStringLiteral("Exclusão Pendente") },
            [&](const QString &id) {
                return QStringList { linha(id, kP2, pend, "I"), linha(id, kP1, pend, "E") };
            } },
        { "the same PIS over a pending change", kP2, true,
            { QStringLiteral("Exclusão Pendente") },
            [&](const QString &id) { return QStringList { linha(id, kP2, pend, "I") }; } },
        { "the same PIS, nothing pending", kP2, true, {},
            [&](const QString &id) { return QStringList { linha(id, kP2, pend, "I") }; } },
        { "a new employee", kP2, false, {},
            [&](const QString &id) { return QStringList { linha(id, kP2, pend, "I") }; } },
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        limparRep();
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
        envio(e, r, 1, 1);
        envio(e, r, 4, 1);
        envio(e, r, 4, 0);

        Cadastro cadastro(*contexto);
        cadastro.SetSalvaPis(c.salvaPis);
        const Cadastro::Resultado res = cadastro.CadastraGerenciadorRep(kEmpresa, 1, false);
        ASSERT_TRUE(res.ok()) << res.erro.mensagem.toStdString();
        EXPECT_TRUE(res.avisos.isEmpty());

        const QStringList empregados = linhas(QStringLiteral(
            "SELECT EmpregadoId, EmpregadorId, Pis, Nome, NomeExibicao, Senha, VerificaBio, "
            "Teclado, Numero, NumeroProx, NumeroBarras, DuplaVerificacao FROM Empregado"));
        ASSERT_EQ(empregados.size(), 1);
        const QString id = empregados[0].section(QLatin1Char('|'), 0, 0);
        if (c.existente) {
            EXPECT_EQ(id, n(antigo));
        }
        EXPECT_EQ(empregados[0],
            QStringList({ id, n(e), kP2, nome, QStringLiteral("JOSE DAVILA"),
                            QStringLiteral("1234"), QStringLiteral("1"), QStringLiteral("77"),
                            QStringLiteral("M5"), QStringLiteral("88"), QStringLiteral("99"),
                            QStringLiteral("0") })
                .join(QLatin1Char('|')));
        EXPECT_EQ(logs(), ordenadas(c.logDepois(id)));
        const QString de = n(e) + QStringLiteral("|") + n(r);
        EXPECT_EQ(envios(),
            ordenadas({ de + QStringLiteral("|1|0|0||primeiro||1|1"),
                de + QStringLiteral("|1|0|0||segundo||1|"), de + QStringLiteral("|4|0|0||x||1|"),
                de + QStringLiteral("|1|0|0||") + kCpf + QStringLiteral("||1|") }));
    }
}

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
    EXPECT_EQ(linhas(QStringLiteral("SELECT EmpregadorId, Pis, Nome FROM Empregado ORDER BY "
                                    "EmpregadorId")),
        QStringList({ n(a) + QStringLiteral("|") + kP1 + QStringLiteral("|ANA"),
            n(b) + QStringLiteral("|") + kP1 + QStringLiteral("|ANA") }));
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
    const QStringList logAntes = logs();
    const QStringList enviosAntes = envios();
    envio(a, a1, 1, 1);
    Cadastro sincronizacao(*contexto);
    ASSERT_TRUE(sincronizacao.CadastraGerenciadorRep(kEmpresa, 1, true).ok());
    EXPECT_EQ(sincronizacao.getSalvaPis(), kP1);
    EXPECT_EQ(linhas(QStringLiteral("SELECT Nome FROM Empregado")),
        QStringList({ QStringLiteral("ANA LÚCIA"), QStringLiteral("ANA LÚCIA") }));
    EXPECT_EQ(logs(), logAntes);
    EXPECT_EQ(envios(), enviosAntes);
}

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
    const Cadastro::Resultado r = cadastro.DeletaFuncionario(1, kEmpresa);
    ASSERT_TRUE(r.ok()) << r.erro.mensagem.toStdString();
    EXPECT_TRUE(r.avisos.isEmpty());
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
    EXPECT_EQ(envios(),
        ordenadas({ n(a) + QStringLiteral("|") + n(ln) + QStringLiteral("|1") + cpf,
            n(a) + QStringLiteral("|") + n(lc) + QStringLiteral("|1") + cpf,
            n(a) + QStringLiteral("|") + n(ln) + QStringLiteral("|4|0|0|E|") + kCpf
                + QStringLiteral("|0|1|"),
            n(b) + QStringLiteral("|") + n(b1) + QStringLiteral("|1") + cpf }));
    EXPECT_EQ(filaTemplates(),
        QStringList({ n(t) + QStringLiteral("|") + n(ln) + QStringLiteral("|") + n(id)
            + QStringLiteral("|2|0|E") }));
    EXPECT_EQ(rep->valor(QStringLiteral("SELECT COUNT(*) FROM TemplatesNitgen")).toInt(), 0);
    EXPECT_EQ(linhas(QStringLiteral("SELECT EmpregadoId FROM Empregado")), QStringList { n(semPis) });

    // A person without a PIS touches nothing, not even the employee stored
    // without one.
    exec(QStringLiteral("INSERT INTO Pessoas (COD_PESSOA, Tipo) VALUES (2, 0)"));
    exec(QStringLiteral("INSERT INTO FuncionariosIntegracao (COD_PESSOA, NomeExibicao, PIS) VALUES (2, '', '')"));
    const QStringList enviosAntes = envios();
    ASSERT_TRUE(cadastro.DeletaFuncionario(2, kEmpresa).ok());
    ASSERT_TRUE(cadastro.DeletaFuncionario(3, kEmpresa).ok());
    EXPECT_EQ(linhas(QStringLiteral("SELECT EmpregadoId FROM Empregado")), QStringList { n(semPis) });
    EXPECT_EQ(envios(), enviosAntes);
    EXPECT_EQ(logs().size(), 2);
}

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
        if (c.fica)
            ficam << n(c.tipo) + QStringLiteral("|") + n(c.enviado);
    }
    Cadastro cadastro(*contexto);
    ASSERT_TRUE(cadastro.ApagarEnviaRep().ok());
    EXPECT_EQ(linhas(QStringLiteral("SELECT TipoRegistro, Enviado FROM EnvioRep ORDER BY #")),
        ficam);

    // The log of one employer goes, another's stays.
    for (qint64 dono : { e, e + 1 })
        rep->inserir(QStringLiteral("LogEmpregados"),
            { { QStringLiteral("EmpregadoId"), 1 }, { QStringLiteral("EmpregadorId"), dono } });
    ASSERT_TRUE(cadastro.ApagaLogEmpregados(qint32(e)).ok());
    EXPECT_EQ(linhas(QStringLiteral("SELECT EmpregadorId FROM LogEmpregados")),
        QStringList { n(e + 1) });
}

PORTARIS_AMBOS_MOTORES(CadastroRep);

} // namespace
