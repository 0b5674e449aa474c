// The enrolment's copy of the templates in the REP manager's database, made
// after the local rows are committed: both databases on the same engine,
// each engine in turn, and a REP manager's database that cannot be reached.
#include "../VariavelDeAmbiente.h"
#include "AmbienteRep.h"

#include "CadastroBiometria.h"

#include <EsperaLeitor.h>
#include <NitHamsterLib.h>

#include <gtest/gtest.h>

#include <QTemporaryDir>

namespace {

// The PIS stands in both databases, in Ana's FuncionariosIntegracao row and in her Empregado row
// at the REP manager. Change it here rather than in one of the inserts, or the two rows stop
// agreeing.
const QString PisAna = QStringLiteral("120000000011");

class CopiaRepBiometria : public teste::TesteCliente
{
protected:
    void SetUp() override
    {
        TesteCliente::SetUp();
        // A skip or a fatal failure in the base SetUp ends that function but not this one, so it
        // has to be checked before the body goes on to use contexto.
        if (IsSkipped() || HasFatalFailure())
            return;
        // The REP database is made for the same engine parameter as the local one and moved into
        // the fixture, because banco itself goes out of scope when SetUp returns.
        PORTARIS_BANCO_REP(banco, GetParam());
        rep = std::move(banco);
        // The link's password is stored as Cifrel ciphertext, since ligarRep hands that same
        // Cifrel to GetServidor. The row has to be stored before ligarRep is called.
        exec(QString::fromLatin1(teste::kGuardarLink),
            teste::linkGuardado(*rep, contexto->Cifrel().CriptText(QStringLiteral("segredo"))));
        ligarRep();

        qint32 empresa = 0;
        const qint32 departamento = departamentoDeTeste(empresa);
        exec(QStringLiteral("INSERT INTO Pessoas (COD_PESSOA, Tipo) VALUES (?, 0)"), { 5 });
        exec(QStringLiteral("INSERT INTO Funcionarios (COD_PESSOA, Nome, COD_DEPARTAMENTO) "
                            "VALUES (?, ?, ?)"),
            { 5, QStringLiteral("Ana"), departamento });
        exec(QStringLiteral("INSERT INTO FuncionariosIntegracao (COD_PESSOA, NomeExibicao, PIS) "
                            "VALUES (?, ?, ?)"),
            { 5, QStringLiteral("ANA"), PisAna });
        exec(QStringLiteral(
                 "INSERT INTO Cartoes (NUM_CARTAO, CodigoDeBarras, COD_PESSOA, DarBaixa, "
                 "Offline, SemDigital, EnviadoListaSemDigital) VALUES (?, ?, ?, ?, ?, 0, 0)"),
            { QStringLiteral("123"), QStringLiteral("123"), 5, false, false });
        zarvoBiometrico(1, 1);
        empregador = rep->inserir(QStringLiteral("Empregador"),
            { { QStringLiteral("RazaoSocial"), QStringLiteral("Acme") },
                { QStringLiteral("Cnpj"), QStringLiteral("11.222.333/0001-81") } });
        rep->inserir(QStringLiteral("Rep"),
            { { QStringLiteral("EmpregadorId"), empregador },
                { QStringLiteral("TerminalId"), 13 } });
        rep->inserir(QStringLiteral("Empregado"),
            { { QStringLiteral("EmpregadorId"), empregador }, { QStringLiteral("Pis"), PisAna },
                { QStringLiteral("Nome"), QStringLiteral("ANA") },
                { QStringLiteral("NomeExibicao"), QStringLiteral("ANA") } });
        exec(QStringLiteral("INSERT INTO EmpresaEmpregadorREP (Cod_Empresa, EmpregadorId, "
                            "Cnpj_Cpf_EmpregadorId) VALUES (?, ?, ?)"),
            { empresa, empregador, QStringLiteral("11.222.333/0001-81") });
    }

    void TearDown() override
    {
        // The link closes its connection before rep is destroyed, so the database does not go away
        // under an open connection. The test on contexto covers a base SetUp that stopped before
        // creating it.
        if (contexto)
            contexto->GerenciadorRep().FechaConexao();
        rep.reset();
        TesteCliente::TearDown();
    }

    // Loads the link from the stored settings; a GetServidor without a result counts as disabled.
    // The assertion holds even when the stored path leads nowhere, as the second test shows, so an
    // enabled link is no proof of a reachable database. A failed ASSERT leaves just this helper,
    // not the test that called it.
    void ligarRep()
    {
        CGerenciadorRepBD &link = contexto->GerenciadorRep();
        link.IntegracaoRepHabilitada
            = link.GetServidor(conexao(), contexto->Cifrel(), false).value_or(false);
        ASSERT_TRUE(contexto->GerenciadorRepHabilitado());
    }

    // The enrolment of card 123 for terminal 1, with the templates given.
    bool gravar(const CadastroBiometria::Capturas &capturas)
    {
        CadastroBiometria::Dependencias d;
        d.nitgen = [] {
            return std::make_unique<platform::biometria::NitHamsterLib>();
        };
        d.espera = platform::biometria::EsperaSistema();
        d.pastaPrograma = m_pasta.path();
        d.raizUsb = m_pasta.path();
        CadastroBiometria c(*contexto, std::move(d));
        c.Abrir();
        c.AlterarCartao(QStringLiteral("123"));
        c.MarcarTerminal(1, true);
        const bool ok = c.GravarDigitalNitgen(capturas);
        c.Fechar();
        return ok;
    }

    static CadastroBiometria::Capturas capturas()
    {
        CadastroBiometria::Capturas c;
        c.std1 = QByteArray(404, '\x11');
        c.std2 = QByteArray(404, '\x22');
        c.light1 = QByteArray(400, '\x33');
        c.light2 = QByteArray(400, '\x44');
        return c;
    }

    // Adds up the rows in the three local tables and the audit entries of the enrolment, so one
    // comparison with 4 notices a local write that is missing or made twice.
    qint64 locais()
    {
        return valor(QStringLiteral("SELECT COUNT(*) FROM TemplatesHamster")).toLongLong()
            + valor(QStringLiteral("SELECT COUNT(*) FROM UsuariosBio")).toLongLong()
            + valor(QStringLiteral("SELECT COUNT(*) FROM UsuariosEspecificosBio")).toLongLong()
            + valor(QStringLiteral("SELECT COUNT(*) FROM TrilhaAuditoria WHERE TpEvento = ?"),
                { QStringLiteral("CAD_DIGITAIS_HAMSTER") })
                  .toLongLong();
    }

    std::unique_ptr<teste::BancoGerenciadorRep> rep;
    qint64 empregador = 0;
    QTemporaryDir m_pasta;
};

TEST_P(CopiaRepBiometria, TheTemplatesReachTheRepManagerAfterTheLocalRows)
{
    const teste::VariavelDeAmbiente leitores("PORTARIS_BIOMETRIA", "nitgen");
    ASSERT_TRUE(gravar(capturas()));
    EXPECT_EQ(locais(), 4);
    EXPECT_TRUE(caixa->pedidos.isEmpty());
    auto r = rep->conexao().consultar(
        QStringLiteral("SELECT Template1, Template2, EmpregadorId FROM TemplatesNitgen"));
    ASSERT_TRUE(r.ok()) << r.erro().mensagem.toStdString();
    ASSERT_EQ(r.contagem(), 1);
    EXPECT_EQ(r.inteiro(QStringLiteral("EmpregadorId")), empregador);
    EXPECT_FALSE(r.nulo(QStringLiteral("Template1")));
    EXPECT_GT(rep->valor(QStringLiteral("SELECT COUNT(*) FROM TemplatesEnvioREP")).toInt(), 0)
        << "queued for the employer's clock";
}

TEST_P(CopiaRepBiometria, AnUnreachableRepManagerLeavesTheLocalRowsWithAWarningOfItsOwn)
{
    const teste::VariavelDeAmbiente leitores("PORTARIS_BIOMETRIA", "nitgen");
    QTemporaryDir pasta;
    // Drops the present connection first, so the save has to use the new path rather than a
    // connection to the good database.
    contexto->GerenciadorRep().FechaConexao();
    // Neither target is meant to answer: SQLite gets a file that is not in the fresh temporary
    // folder, the server engine gets port 1 on the local machine.
    exec(QStringLiteral("UPDATE ConfiguracoesIntegracao SET CaminhoBD = ?"),
        { rep->motor() == teste::Motor::SQLite ? pasta.filePath(QStringLiteral("falta.db"))
                                               : QStringLiteral("127.0.0.1:1") });
    ligarRep();
    ASSERT_TRUE(gravar(capturas())) << "the enrolment is stored";
    EXPECT_EQ(locais(), 4);
    QStringList avisos;
    for (const auto &p : caixa->pedidos)
        avisos << p.texto;
    EXPECT_TRUE(avisos.last().endsWith(QStringLiteral(" -> Set templateLN")))
        << avisos.join(QLatin1Char('|')).toStdString();
    // The link was enabled when ligarRep returned, so it is the failed copy inside gravar that
    // switched it off.
    EXPECT_FALSE(contexto->GerenciadorRepHabilitado());
    EXPECT_EQ(rep->valor(QStringLiteral("SELECT COUNT(*) FROM TemplatesNitgen")).toInt(), 0);
}

} // namespace

PORTARIS_AMBOS_MOTORES(CopiaRepBiometria);
