/*
 * Checks the operator logon, the password policy, the audit trail and the provisional card rules
 * against a real database. The fixture builds a ContextoTeste over the open connection, and
 * LogonOperador and CSecurityPolicy reach the session, the cipher and the clock through it. Tests
 * set the stage with direct SQL, call the class under test, then look at its answer or read the
 * counter and audit rows back. ValidarOperador only returns a session; the test must store it in
 * the context, or set the person there itself, before asking Recusa about that operator.
 */
#include "../VariavelDeAmbiente.h"
#include "BancoDeTeste.h"
#include "CCP_MValidacao.h"
#include "CCartaoProvisorio.h"
#include "CCifrel.h"
#include "CSecurityPolicy.h"
#include "IContextoSeguranca.h"
#include "LogonOperador.h"
#include "modRegistry.h"

#include <gtest/gtest.h>

#include <QStringList>
#include <QTemporaryDir>

#include <memory>
#include <optional>

namespace {

using namespace teste;
using platform::database::Registros;

// A program's context as the shared checks see it, with a clock of the
// test's own and a failure record it can read.
class ContextoTeste : public IContextoSeguranca
{
public:
    // The policy receives a reference to this object while it is still being built. That works
    // because m_politica is declared last: the session, the failure list, the connection and the
    // cipher already exist by then.
    ContextoTeste(platform::database::Conexao &conexao, CSecurityPolicy::Relogio relogio)
        : m_conexao(conexao)
        , m_cifrel(modRegistry::NovoCifrel())
        , m_politica(*this, std::move(relogio))
    { }

    platform::database::Conexao &Conexao() override { return m_conexao; }
    SessaoOperador &Sessao() override { return sessao; }
    const CCifrel &Cifrel() override { return m_cifrel; }
    CSecurityPolicy &Politica() override { return m_politica; }
    // Keeps the message in memory, so a test can assert both that a failure was recorded and that
    // none was.
    void GravarFalha(const QString &mensagem) override { falhas << mensagem; }

    // Public so that tests can play a logged-on operator by writing the fields, without going
    // through a logon.
    SessaoOperador sessao;
    QStringList falhas;

private:
    // Only borrowed: the fixture has to drop the context before the base class takes the database
    // down.
    platform::database::Conexao &m_conexao;
    CCifrel m_cifrel;
    CSecurityPolicy m_politica;
};

// Gives each test its own context, a private settings folder and a clock that stands still unless
// the test moves it.
class SegurancaOperador : public TesteBanco
{
protected:
    void SetUp() override
    {
        TesteBanco::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        ASSERT_TRUE(m_pasta.isValid());
        // Both variables are redirected before the context is made, because its constructor calls
        // modRegistry::NovoCifrel and anything looked up through them should land in the temporary
        // folder.
        m_home.emplace("PORTARIS_HOME", QFile::encodeName(m_pasta.filePath(QStringLiteral("h"))));
        m_xdg.emplace("XDG_CONFIG_HOME", QFile::encodeName(m_pasta.filePath(QStringLiteral("c"))));
        // The lambda reads agora at each call instead of copying it, so a test that changes the
        // member also changes the time the policy sees.
        contexto = std::make_unique<ContextoTeste>(conexao(), [this] { return agora; });
        contexto->sessao.IPEstacao = QStringLiteral("192.168.0.10");
    }

    // Undoes SetUp in reverse: the context goes first because it refers to the connection, then
    // the variables, then the database. GoogleTest calls this after a skipped or failed SetUp too,
    // when resetting the empty members does nothing.
    void TearDown() override
    {
        contexto.reset();
        m_xdg.reset();
        m_home.reset();
        TesteBanco::TearDown();
    }

    // Stores an operator who may log on at once: the password was changed at agora and no change
    // is demanded. The person row is written first and shares its code with the employee row. A
    // null contador leaves the failure counter empty, which is not the same stored value as 0.
    void operador(int cod, const QString &login, const QVariant &senha,
        const QVariant &contador = 0, const QString &nome = {})
    {
        exec(QStringLiteral("INSERT INTO Pessoas (COD_PESSOA, Tipo) VALUES (?, 0)"), { cod });
        exec(QStringLiteral("INSERT INTO Funcionarios (COD_PESSOA, Nome, Login, Senha, "
                            "NivelDeAcesso, CountSenhaInvalida, DtUltimaAlteracaoSenha, "
                            "PrecisaAlterarSenha) VALUES (?, ?, ?, ?, 2, ?, ?, ?)"),
            { cod, nome.isEmpty() ? QStringLiteral("Op ") + login : nome, login, senha, contador,
                agora, false });
    }

    // The assignment is pasted into the statement and the values are bound. There is no WHERE, and
    // columns not named keep what an earlier call gave them, so settings add up within a test.
    void politicaCom(const QString &atribuicao, const QVariantList &valores = {})
    {
        exec(QStringLiteral("UPDATE PoliticaSeguranca SET ") + atribuicao, valores);
    }

    // Reads the counter straight from the table, so the check does not lean on the policy code
    // being tested.
    QVariant contador(int cod)
    {
        return valor(
            QStringLiteral("SELECT CountSenhaInvalida FROM Funcionarios WHERE COD_PESSOA = ?"),
            { cod });
    }

    CSecurityPolicy &politica() { return contexto->Politica(); }

    QDateTime agora { QDate(2026, 3, 7), QTime(9, 5, 0) };
    std::unique_ptr<ContextoTeste> contexto;

private:
    QTemporaryDir m_pasta;
    std::optional<VariavelDeAmbiente> m_home;
    std::optional<VariavelDeAmbiente> m_xdg;
};

// The login matches whatever its case, the password only as written. The two refused calls to
// ValidarOperador add nothing to the counter: it stands at 3 after exactly three RegistrarFalha
// calls. The right password still yields a session at that point, and the lock shows only in
// SemTentativas and Recusa, so a program has to ask for them as well.
TEST_P(SegurancaOperador, TheLoginFindsItsRowAsTheDatabaseDoesAndThePasswordMustMatchExactly)
{
    struct Caso
    {
        const char *programa;
        const PerfilLogon &perfil;
    };
    const Caso casos[] = { { "monitor", PerfilLogonMonitor }, { "cliente", PerfilLogonCliente } };
    politicaCom(QStringLiteral("BloqueioAposNMalSucedidas = 3"));
    operador(7, QStringLiteral("ana"), QStringLiteral("Segredo1"));
    for (const Caso &caso : casos) {
        // Clears what the previous program's round left behind, the counter here and the operator
        // in the session next. Without it the second round would count from 3 to 6.
        exec(QStringLiteral("UPDATE Funcionarios SET CountSenhaInvalida = 0"));
        contexto->sessao = contexto->sessao.SemOperador();
        LogonOperador logon(*contexto, caso.perfil);
        EXPECT_FALSE(logon.ValidarOperador(QStringLiteral("ANA"), QStringLiteral("SEGREDO1")))
            << caso.programa;
        EXPECT_FALSE(logon.ValidarOperador(QStringLiteral("ana"), QStringLiteral("segredo1")))
            << caso.programa;
        for (int i = 0; i < 3; ++i)
            EXPECT_TRUE(logon.RegistrarFalha(QStringLiteral("ANA")).ok());
        EXPECT_EQ(contador(7).toInt(), 3) << caso.programa;

        const auto sessao
            = logon.ValidarOperador(QStringLiteral("ana"), QStringLiteral("Segredo1"));
        ASSERT_TRUE(sessao.has_value()) << caso.programa;
        EXPECT_TRUE(logon.SemTentativas(QStringLiteral("ANA"))) << caso.programa;
        // Recusa judges the operator held in the context, so the session has to be stored before
        // it is called.
        contexto->sessao = *sessao;
        EXPECT_EQ(logon.Recusa(), caso.perfil.senhaBloqueada) << caso.programa;
    }
}

// The row is raised to level 6 after operador wrote 2, so a fixed or default level would be
// noticed. The station address is not in the row: it comes from the session the context already
// had, set in SetUp.
TEST_P(SegurancaOperador, TheSessionCarriesTheRowTheDepartmentAndTheStation)
{
    exec(QStringLiteral("INSERT INTO Empresas (COD_EMPRESA, Descricao) VALUES (1, 'Sede')"));
    exec(QStringLiteral("INSERT INTO Departamentos (COD_DEPARTAMENTO, COD_EMPRESA, Descricao) "
                        "VALUES (4, 1, 'TI')"));
    operador(7, QStringLiteral("ana"), QStringLiteral("Segredo1"), 0, QStringLiteral("Ana Lima"));
    exec(QStringLiteral("UPDATE Funcionarios SET COD_DEPARTAMENTO = 4, NivelDeAcesso = 6"));
    LogonOperador logon(*contexto, PerfilLogonCliente);
    const auto sessao = logon.ValidarOperador(QStringLiteral("Ana"), QStringLiteral("Segredo1"));
    ASSERT_TRUE(sessao.has_value());
    EXPECT_EQ(sessao->Login, QStringLiteral("ana")) << "the login as the row spells it";
    EXPECT_EQ(sessao->Nome, QStringLiteral("Ana Lima"));
    EXPECT_EQ(sessao->CodPessoa, 7);
    EXPECT_EQ(sessao->NivelDeAcesso, 6);
    EXPECT_EQ(sessao->CodDepartamento, 4);
    EXPECT_EQ(sessao->IPEstacao, QStringLiteral("192.168.0.10"));
}

// Login and password are both stored enciphered while the operator types them plain.
// RegistrarFalha is given the plain login too and must still find the row. The counter ends at 1
// because the refused logon before it is not counted by itself.
TEST_P(SegurancaOperador, EncipheredCredentialsAreComparedInTheirStoredForm)
{
    const CCifrel &cifrel = contexto->Cifrel();
    const QString login = cifrel.CriptText(QStringLiteral("ana"));
    const QString senha = cifrel.CriptText(QStringLiteral("Segredo1"));
    // An empty result would mean the cipher had produced nothing, and the comparisons below would
    // then prove nothing.
    ASSERT_FALSE(login.isEmpty());
    politicaCom(QStringLiteral("HabilitarCriptoSenhaLogin = ?"), { true });
    operador(7, login, senha);
    LogonOperador logon(*contexto, PerfilLogonMonitor);
    const auto sessao = logon.ValidarOperador(QStringLiteral("ana"), QStringLiteral("Segredo1"));
    ASSERT_TRUE(sessao.has_value());
    EXPECT_EQ(sessao->Login, QStringLiteral("ana")) << "the session keeps the plain login";
    EXPECT_FALSE(logon.ValidarOperador(QStringLiteral("ana"), QStringLiteral("segredo1")));
    EXPECT_TRUE(logon.RegistrarFalha(QStringLiteral("ana")).ok());
    EXPECT_EQ(contador(7).toInt(), 1);
}

// The block holds from its first second, as the case starting at agora shows, and a block without
// dates holds with no limit. One that ran from 1 to 6 March no longer counts on the 7th, even
// though the flag is still set. Only the client profile applies the rule.
TEST_P(SegurancaOperador, AnEmployeeBlockedForThePresentPeriodIsNoOperatorOfTheAdministration)
{
    struct Caso
    {
        const char *nome;
        QVariant bloqueado;
        QVariant inicio;
        QVariant fim;
        bool entra;
    };
    const QDateTime ontem = agora.addDays(-1);
    const QDateTime amanha = agora.addDays(1);
    const Caso casos[] = {
        { "not blocked", false, QVariant(), QVariant(), true },
        { "blocked now", true, ontem, amanha, false },
        { "blocked until yesterday", true, ontem.addDays(-5), ontem, true },
        { "blocked from the very second", true, agora, amanha, false },
        { "blocked without a period", true, QVariant(), QVariant(), false },
    };
    operador(7, QStringLiteral("ana"), QStringLiteral("Segredo1"));
    LogonOperador cliente(*contexto, PerfilLogonCliente);
    LogonOperador monitor(*contexto, PerfilLogonMonitor);
    for (const Caso &caso : casos) {
        exec(QStringLiteral(
                 "UPDATE Funcionarios SET Bloqueado = ?, InicioBloqueio = ?, FimBloqueio = ?"),
            { caso.bloqueado, caso.inicio, caso.fim });
        // The monitor is asked about the same row right after the client, so a refusal can only
        // come from the block and not from a wrong login or password.
        EXPECT_EQ(
            cliente.ValidarOperador(QStringLiteral("ana"), QStringLiteral("Segredo1")).has_value(),
            caso.entra)
            << caso.nome;
        EXPECT_TRUE(monitor.ValidarOperador(QStringLiteral("ana"), QStringLiteral("Segredo1")))
            << caso.nome << ": the monitor does not look at the employee's block";
    }
}

// Both programs report the lock first and then part ways. For a password that is expired and must
// also be changed, the monitor answers 3207, its code for expiry, while the client answers 2755,
// its code for the demanded change. The order of the checks is therefore part of each profile.
TEST_P(SegurancaOperador, RefusalsComeInEachProgramsOrderWithTheBlockFirst)
{
    struct Caso
    {
        const char *nome;
        int falhas;
        bool precisaAlterar;
        bool expirada;
        qint32 monitor;
        qint32 cliente;
    };
    const Caso casos[] = {
        { "blocked, must change and expired", 3, true, true, 3206, 2754 },
        { "must change and expired", 0, true, true, 3207, 2755 },
        { "expired", 0, false, true, 3207, 2757 },
        { "must change", 0, true, false, 3208, 2755 },
    };
    politicaCom(QStringLiteral("BloqueioAposNMalSucedidas = 3, PeriodoTrocaSenha = 30"));
    operador(7, QStringLiteral("ana"), QStringLiteral("Segredo1"));
    // No logon is made here: the person code alone is enough for Recusa to find the row.
    contexto->sessao.CodPessoa = 7;
    LogonOperador cliente(*contexto, PerfilLogonCliente);
    LogonOperador monitor(*contexto, PerfilLogonMonitor);
    for (const Caso &caso : casos) {
        // A password last changed exactly 30 days ago already counts as expired under a period of
        // 30, so the limit itself is included.
        exec(QStringLiteral("UPDATE Funcionarios SET CountSenhaInvalida = ?, "
                            "PrecisaAlterarSenha = ?, DtUltimaAlteracaoSenha = ?"),
            { caso.falhas, caso.precisaAlterar, caso.expirada ? agora.addDays(-30) : agora });
        EXPECT_EQ(monitor.Recusa(), caso.monitor) << caso.nome;
        EXPECT_EQ(cliente.Recusa(), caso.cliente) << caso.nome;
    }
    // With all three causes removed, Recusa returns no value instead of a code.
    exec(QStringLiteral("UPDATE Funcionarios SET CountSenhaInvalida = 0, "
                        "PrecisaAlterarSenha = ?, DtUltimaAlteracaoSenha = ?"),
        { false, agora });
    EXPECT_EQ(monitor.Recusa(), std::nullopt);
    // The icon follows from the code passed in and not from the operator's state, which is clean
    // by now: 2754, the lock, gives 0x10 and 2757, the expiry, gives 0x40.
    EXPECT_EQ(cliente.IconeDaRecusa(2754), 0x10);
    EXPECT_EQ(cliente.IconeDaRecusa(2757), 0x40);
}

// With a threshold of 1 the first failure already locks, and the second, at a count of 2, is
// audited again. The client adds the person's code to the text and the monitor does not. A login
// with no row is audited as well, with nothing after PESSOA:. The apostrophe has to survive both
// the lookup and the insert.
TEST_P(SegurancaOperador, TheLockAuditIsWordedForEachProgram)
{
    politicaCom(QStringLiteral("BloqueioAposNMalSucedidas = 1"));
    exec(QStringLiteral("UPDATE Auditoria SET BloqLogin = ?"), { true });
    operador(7, QStringLiteral("d'avila"), QStringLiteral("Segredo1"));
    EXPECT_TRUE(LogonOperador(*contexto, PerfilLogonMonitor)
                    .RegistrarFalha(QStringLiteral("D'AVILA"))
                    .ok());
    EXPECT_TRUE(LogonOperador(*contexto, PerfilLogonCliente)
                    .RegistrarFalha(QStringLiteral("D'AVILA"))
                    .ok());
    EXPECT_TRUE(LogonOperador(*contexto, PerfilLogonCliente)
                    .RegistrarFalha(QStringLiteral("ninguem"))
                    .ok());
    Registros r = conexao().consultar(
        QStringLiteral("SELECT TpEvento, DescAlt, COD_PESSOA FROM TrilhaAuditoria "
                       "ORDER BY IDAuditoria"));
    ASSERT_TRUE(r.ok());
    // Sorted by IDAuditoria, the entries come back as written: monitor, client, then the unknown
    // login. The text keeps the login as typed, in capitals, and not as the row spells it.
    const QStringList esperadas = { QStringLiteral("BLOQUEOU LOGIN:D'AVILA"),
        QStringLiteral("BLOQUEOU LOGIN:D'AVILA PESSOA:7"),
        QStringLiteral("BLOQUEOU LOGIN:ninguem PESSOA:") };
    QStringList lidas;
    for (r.primeiro(); !r.eof(); r.proximo()) {
        EXPECT_EQ(
            r.texto(QStringLiteral("TpEvento")), QStringLiteral("BLOQ_LOGIN_TENTATIVAS_FALHAS"));
        // Nobody is logged on in the context, so the entry's own person column holds 0 even where
        // the text names person 7.
        EXPECT_EQ(r.texto(QStringLiteral("COD_PESSOA")), QStringLiteral("0"));
        lidas << r.texto(QStringLiteral("DescAlt"));
    }
    EXPECT_EQ(lidas, esperadas);
    // The failure for the unknown login must not touch anybody's counter, which leaves the two
    // made under the known one.
    EXPECT_EQ(contador(7).toInt(), 2);
}

// A minimum of 6 also brings a maximum of 15: lengths 5 and 16 fail, 6 and 15 pass. A minimum of 0
// switches off both ends, so an empty password and one of 20 characters pass. While complexity is
// disabled, the strength check accepts whatever the table holds.
TEST_P(SegurancaOperador, LengthAndStrengthRules)
{
    struct Caso
    {
        const char *politica;
        QString senha;
        bool tamanho;
        bool forca;
    };
    const Caso casos[] = {
        { "CompMinDigitSenha = 6", QString(5, QLatin1Char('a')), false, true },
        { "CompMinDigitSenha = 6", QString(6, QLatin1Char('a')), true, true },
        { "CompMinDigitSenha = 6", QString(15, QLatin1Char('a')), true, true },
        { "CompMinDigitSenha = 6", QString(16, QLatin1Char('a')), false, true },
        { "CompMinDigitSenha = 0", QString(), true, true },
        { "CompMinDigitSenha = 0", QString(20, QLatin1Char('a')), true, true },
    };
    politicaCom(QStringLiteral("HabComplexidadeSenha = ?"), { false });
    for (const Caso &caso : casos) {
        politicaCom(QLatin1String(caso.politica));
        EXPECT_EQ(politica().VerifyPassWordLength(caso.senha), caso.tamanho)
            << caso.politica << " " << caso.senha.size();
        EXPECT_EQ(politica().VerifyPasswordStrength(caso.senha), caso.forca);
    }
    // Now a digit and something besides digits are both required. The underscore serves as that
    // other part, but ç does not, so ç1 is refused.
    politicaCom(QStringLiteral("HabComplexidadeSenha = ?"), { true });
    const std::pair<QString, bool> forcas[] = {
        { QStringLiteral("abcdef"), false },
        { QStringLiteral("123456"), false },
        { QStringLiteral("abc123"), true },
        { QStringLiteral("_1"), true },
        { QStringLiteral("ç1"), false },
    };
    for (const auto &[senha, aceita] : forcas)
        EXPECT_EQ(politica().VerifyPasswordStrength(senha), aceita) << senha.toStdString();
}

// What is left is the threshold minus the counter: 3 and 1 give 2, and 3 and 4 give -1, which is
// not cut off at zero. A threshold of 0 turns blocking off and always gives 1, even after 9
// failures. An empty counter is taken as 0. The same figure must come from the login, in either
// case, and from the person in the session.
TEST_P(SegurancaOperador, TriesLeftFollowTheThresholdAndAnEmptyCounterIsNoFailure)
{
    struct Caso
    {
        int limite;
        QVariant falhas;
        int restantes;
    };
    const Caso casos[] = {
        { 3, 0, 3 },
        { 3, 1, 2 },
        { 3, 2, 1 },
        { 3, 3, 0 },
        { 3, 4, -1 },
        { 3, QVariant(), 3 },
        { 0, 0, 1 },
        { 0, 9, 1 },
        { 0, QVariant(), 1 },
    };
    operador(7, QStringLiteral("ana"), QStringLiteral("Segredo1"));
    contexto->sessao.CodPessoa = 7;
    for (const Caso &caso : casos) {
        politicaCom(QStringLiteral("BloqueioAposNMalSucedidas = ?"), { caso.limite });
        exec(QStringLiteral("UPDATE Funcionarios SET CountSenhaInvalida = ?"), { caso.falhas });
        const std::string nome
            = std::to_string(caso.limite) + "/" + caso.falhas.toString().toStdString();
        EXPECT_EQ(politica().RemainingTries(QStringLiteral("ana")), caso.restantes) << nome;
        EXPECT_EQ(politica().RemainingTries(QStringLiteral("ANA")), caso.restantes) << nome;
        EXPECT_EQ(politica().RemainingTriesLoged(), caso.restantes) << nome;
    }
    // This relies on the last case of the table having left the threshold at 0. With blocking on,
    // an unknown login is treated as having no tries left.
    EXPECT_EQ(politica().RemainingTries(QStringLiteral("ninguem")), 1) << "blocking is off";
    politicaCom(QStringLiteral("BloqueioAposNMalSucedidas = 3"));
    EXPECT_EQ(politica().RemainingTries(QStringLiteral("ninguem")), -1);

    // In SQL, NULL plus 1 is still NULL, so a plain increment would never start counting for this
    // row.
    exec(QStringLiteral("UPDATE Funcionarios SET CountSenhaInvalida = NULL"));
    EXPECT_TRUE(politica().AddLoginFail(QStringLiteral("Ana")));
    EXPECT_EQ(contador(7).toInt(), 1) << "counting starts from an empty counter";
}

// With a limit of 2, only the last two of the three stored passwords are refused, and the oldest
// may be used again. Each row says through Cripted how its password is kept, and a null there is
// read as plain text. The comparison respects case, so SENHAC1 is accepted as new.
TEST_P(SegurancaOperador, TheNewestPasswordsAreRefusedWhetherStoredEncipheredOrPlain)
{
    operador(7, QStringLiteral("ana"), QStringLiteral("Segredo1"));
    contexto->sessao.CodPessoa = 7;
    politicaCom(QStringLiteral("NaoPermitirNSenhas = 2"));
    const QString b = contexto->Cifrel().CriptText(QStringLiteral("senhaB1"));
    ASSERT_FALSE(b.isEmpty());
    const std::pair<QString, QVariant> historico[] = {
        { QStringLiteral("senhaA1"), false },
        { b, true },
        { QStringLiteral("senhaC1"), QVariant() },
    };
    // No date is written, so the order of these inserts is what makes senhaC1 the newest and
    // senhaA1 the oldest.
    for (const auto &[senha, cifrada] : historico)
        exec(QStringLiteral(
                 "INSERT INTO HistoricoSenhas (COD_PESSOA, Senha, Cripted) VALUES ('7', ?, ?)"),
            { senha, cifrada });
    const std::pair<QString, bool> casos[] = {
        { QStringLiteral("senhaC1"), true },
        { QStringLiteral("senhaB1"), true },
        { QStringLiteral("senhaA1"), false },
        { QStringLiteral("SENHAC1"), false },
    };
    for (const auto &[senha, usada] : casos)
        EXPECT_EQ(politica().VerifyReusedPasswd(senha), usada) << senha.toStdString();
}

// The first entry is written with no operator in the session: login and name are empty and the
// code is 0, but station and time are filled in. The second follows a change of session on the
// same policy object, so the operator is looked up at each entry and not kept from the start.
TEST_P(SegurancaOperador, AuditEntriesKeepQuotesAndNameNobodyBeforeALogon)
{
    EXPECT_TRUE(
        politica().AddAuditEntry(QStringLiteral("LOGIN"), QStringLiteral("Efetou Login CLI")));
    contexto->sessao.Nome = QStringLiteral("D'Ávila");
    contexto->sessao.Login = QStringLiteral("davila");
    contexto->sessao.CodPessoa = 12;
    EXPECT_TRUE(politica().AddAuditEntry(
        QStringLiteral("FERIADOS"), QStringLiteral("INC/ALT FERIADO DESC:Dia d'Água")));
    Registros r = conexao().consultar(
        QStringLiteral("SELECT Login, NOME, COD_PESSOA, IpEstacao, DescAlt, DataHora "
                       "FROM TrilhaAuditoria ORDER BY IDAuditoria"));
    ASSERT_TRUE(r.ok());
    ASSERT_EQ(r.contagem(), 2);
    EXPECT_EQ(r.texto(QStringLiteral("Login")), QString());
    EXPECT_EQ(r.texto(QStringLiteral("NOME")), QString());
    EXPECT_EQ(r.texto(QStringLiteral("COD_PESSOA")), QStringLiteral("0"));
    EXPECT_EQ(r.texto(QStringLiteral("IpEstacao")), QStringLiteral("192.168.0.10"));
    // The time comes from the context's clock and not from the database server, which is why it
    // can be compared exactly.
    EXPECT_EQ(r.dataHora(QStringLiteral("DataHora")), agora);
    r.proximo();
    EXPECT_EQ(r.texto(QStringLiteral("NOME")), QStringLiteral("D'Ávila"));
    EXPECT_EQ(r.texto(QStringLiteral("COD_PESSOA")), QStringLiteral("12"));
    EXPECT_EQ(
        r.texto(QStringLiteral("DescAlt")), QStringLiteral("INC/ALT FERIADO DESC:Dia d'Água"));
    EXPECT_TRUE(contexto->falhas.isEmpty());

    // Makes the next insert fail. It has to stay last, since no audit entry can be written or read
    // in this test afterwards.
    exec(QStringLiteral("DROP TABLE TrilhaAuditoria"));
    EXPECT_FALSE(politica().AddAuditEntry(QStringLiteral("LOGOFF"), QStringLiteral("x")));
    ASSERT_EQ(contexto->falhas.size(), 1) << "a lost entry goes to the program's failure record";
    EXPECT_TRUE(contexto->falhas.first().contains(QStringLiteral("LOGOFF")));
}

TEST_P(SegurancaOperador, TheAuditReportSwitchIsReadFromTheSettingsRow)
{
    exec(QStringLiteral("UPDATE Configuracoes SET ExibeRelTrilhaAuditoria = ?"), { true });
    EXPECT_EQ(politica().IsAuditing_ExibeRelTrilhaAuditoria(), true);
    // Without a settings row the answer is false, so the report stays hidden instead of the check
    // failing.
    exec(QStringLiteral("DELETE FROM Configuracoes"));
    EXPECT_EQ(politica().IsAuditing_ExibeRelTrilhaAuditoria(), false);
}

// Validar returns a row count, or no value when the query fails. The two must stay distinct: a
// count of 0 is an answer, while a failed count makes ValidarCartaoProvisorio refuse the card.
TEST_P(SegurancaOperador, AProvisionalCardRuleCountsAndReportsAFailedCount)
{
    exec(QStringLiteral("INSERT INTO Pessoas (COD_PESSOA, Tipo) VALUES (7, 0)"));
    exec(QStringLiteral("INSERT INTO Cartoes (NUM_CARTAO, CodigoDeBarras, COD_PESSOA, Offline) "
                        "VALUES ('11', '0011', 7, ?), ('22', '0022', NULL, ?)"),
        { false, false });
    CCartaoProvisorio cartao;
    cartao.Create(QStringLiteral("CartoesProvisorios"), QStringLiteral("COD_CARTAOPROVISORIO"),
        QStringLiteral("NumeroCartao"), QStringLiteral("COD_PESSOA"), QStringLiteral("Inicio"),
        QStringLiteral("Fim"), conexao(), CCartaoProvisorio::SGBDServidor);
    // The rules concern cards not ended before today: the test's today.
    cartao.DefinirRelogio([this] { return agora; });
    cartao.Pessoa = 7;
    cartao.Inicio = agora;
    cartao.Fim = agora.addDays(1);
    cartao.Estado = CCartaoProvisorio::EstadoNovo;
    // ?NumeroCartao stands for the card's own field of that name. This clause compares it with the
    // barcode, so the numbers below are barcodes: 0011 has an owner and counts 1, 0022 has none
    // and 0033 does not exist, so both count 0.
    CCP_MValidacao regra { QStringLiteral("Cartoes"),
        QStringLiteral("WHERE CodigoDeBarras = ?NumeroCartao AND COD_PESSOA IS NOT NULL") };
    const std::pair<const char *, qint32> casos[] = { { "0011", 1 }, { "0022", 0 }, { "0033", 0 } };
    for (const auto &[numero, linhas] : casos) {
        cartao.NumeroCartao = QString::fromLatin1(numero);
        EXPECT_EQ(regra.Validar(conexao(), cartao), linhas) << numero;
    }

    const CCP_MValidacao recusada { QStringLiteral("TabelaQueNaoExiste"), QStringLiteral("") };
    EXPECT_EQ(recusada.Validar(conexao(), cartao), std::nullopt);
    // The loop left 0033 in the card. The check is first shown to pass, so the refusal after the
    // broken rule is added can only come from that rule.
    cartao.NumeroCartao = QStringLiteral("0022");
    EXPECT_TRUE(cartao.ValidarCartaoProvisorio());
    cartao.AdicionarMetodoValidacao(recusada.NomeTabela, recusada.ClausulaValidacao);
    EXPECT_FALSE(cartao.ValidarCartaoProvisorio()) << "a rule that cannot count refuses the card";
}

PORTARIS_AMBOS_MOTORES(SegurancaOperador);

} // namespace
