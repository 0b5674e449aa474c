/*
 * Checks the password, logon and audit rules against a real database, with the operator's session
 * and the clock under the test's control. A test changes the policy row, fills the session or
 * moves the clock, then asks the policy object, whose answers follow these changes without its
 * being rebuilt. Several answers are optional, so that a failed read is not taken for a no. The
 * last tests need no database: they use static helpers and a context without a connection.
 */
#include "AmbienteMonitor.h"

#include "CSecurityPolicy.h"
#include "ContextoMonitor.h"
#include "comum/RegistroDebug.h"
#include "modRegistry.h"

#include <gtest/gtest.h>

namespace {

using namespace teste;
using platform::database::Registros;

class PoliticaSeguranca : public TesteMonitor
{
protected:
    void SetUp() override
    {
        TesteMonitor::SetUp();
        // A fatal failure or a skip in the base class only leaves that function, so it has to be
        // checked here before the connection is used.
        if (IsSkipped() || HasFatalFailure())
            return;
        contexto = std::make_unique<ContextoMonitor>(conexao());
        contexto->OperadorLogado.IPEstacao = QStringLiteral("10.0.0.7");
        // The lambda reads the fixture's clock at each call, so assigning to agora moves the
        // policy's time at once.
        politica = std::make_unique<CSecurityPolicy>(*contexto, [this] { return agora; });
    }

    // The person and the employee rows share one code. Each operator made here has the password
    // segredo1, and a Null contador leaves the count of failures empty.
    void operador(int cod, const QString &login, const QVariant &contador = 0)
    {
        exec(QStringLiteral("INSERT INTO Pessoas (COD_PESSOA, Tipo) VALUES (?, 0)"), { cod });
        exec(QStringLiteral("INSERT INTO Funcionarios (COD_PESSOA, Nome, Login, Senha, "
                            "NivelDeAcesso, CountSenhaInvalida) "
                            "VALUES (?, ?, ?, 'segredo1', 1, ?)"),
            QVariantList { cod, QString(QStringLiteral("Op ") + login), login, contador });
    }

    // Fills in the session directly, with no password check and no look at the database, so a test
    // may log in a code that has no row. The login is "ana" whatever the code.
    void logar(int cod, const QString &nome = QStringLiteral("Ana"))
    {
        SessaoOperador &sessao = contexto->OperadorLogado;
        sessao.Nome = nome;
        sessao.Login = QStringLiteral("ana");
        sessao.CodPessoa = cod;
        sessao.NivelDeAcesso = 1;
    }

    // The assignment becomes part of the SQL as it stands, and only the values are bound. There is
    // no WHERE, so the change reaches whatever rows the table holds.
    void politicaCom(const QString &atribuicao, const QVariantList &valores = {})
    {
        exec(QStringLiteral("UPDATE PoliticaSeguranca SET ") + atribuicao, valores);
    }

    QDateTime agora { QDate(2024, 3, 5), QTime(7, 4, 9) };
    std::unique_ptr<ContextoMonitor> contexto;
    // Declared after the context it works on, so that it is destroyed first.
    std::unique_ptr<CSecurityPolicy> politica;
};

TEST_P(PoliticaSeguranca, WithoutAPolicyRowEveryRuleGivesItsOwnAnswer)
{
    exec(QStringLiteral("DELETE FROM PoliticaSeguranca"));
    exec(QStringLiteral("DELETE FROM Auditoria"));
    EXPECT_EQ(politica->IsUsingPassOnMon(), false);
    EXPECT_EQ(politica->UsingCriptedData(), false);
    // The one rule here that answers yes without a policy row: the password counts as expired. The
    // other yes-or-no rules say no, and the counts give -1.
    EXPECT_EQ(politica->ExpiredPasswd(), true);
    EXPECT_EQ(politica->RemainingTriesLoged(), -1);
    EXPECT_EQ(politica->RemainingTries(QStringLiteral("x")), -1);
    EXPECT_EQ(politica->VerifyPassWordLength(QStringLiteral("abc")), false);
    EXPECT_EQ(politica->VerifyPasswordStrength(QStringLiteral("abc1")), false);
    EXPECT_EQ(politica->RemainingDaysToChangePasswd(), -1);
    EXPECT_EQ(politica->VerifyReusedPasswd(QStringLiteral("x")), false);
    EXPECT_EQ(politica->IsAuditing_Login(), false);
}

TEST_P(PoliticaSeguranca, LengthRuleKeepsBetweenTheMinimumAndFifteen)
{
    politicaCom(QStringLiteral("CompMinDigitSenha = 6"));
    // With a minimum of 6 both ends are included: 6 and 15 pass, 5 and 16 fail.
    const std::pair<int, bool> casos[] = { { 5, false }, { 6, true }, { 15, true }, { 16, false } };
    for (const auto &[tamanho, aceita] : casos)
        EXPECT_EQ(politica->VerifyPassWordLength(QString(tamanho, QLatin1Char('a'))), aceita)
            << tamanho;
    // A minimum of 0 switches the whole rule off, the upper limit of 15 included, so 40 characters
    // pass.
    politicaCom(QStringLiteral("CompMinDigitSenha = 0"));
    EXPECT_EQ(politica->VerifyPassWordLength(QString(40, QLatin1Char('a'))), true);
}

TEST_P(PoliticaSeguranca, StrengthRuleWantsADigitAndALetter)
{
    politicaCom(QStringLiteral("HabComplexidadeSenha = ?"), { true });
    // The underscore counts as a letter, so "12_4" passes without a real one, while other signs
    // such as @ and # do not count. Upper and lower case are both accepted.
    const std::pair<const char *, bool> casos[] = {
        { "abcdef", false },
        { "abc1ef", true },
        { "0Z", true },
        { "123456", false },
        { "12_4", true },
        { "1@#", false },
    };
    for (const auto &[senha, aceita] : casos)
        EXPECT_EQ(politica->VerifyPasswordStrength(QLatin1String(senha)), aceita) << senha;
    politicaCom(QStringLiteral("HabComplexidadeSenha = ?"), { false });
    EXPECT_EQ(politica->VerifyPasswordStrength(QStringLiteral("aaa")), true);
}

TEST_P(PoliticaSeguranca, ExpiryCountsCalendarDays)
{
    operador(1, QStringLiteral("ana"));
    logar(1);
    politicaCom(QStringLiteral("PeriodoTrocaSenha = 0"));
    EXPECT_EQ(politica->ExpiredPasswd(), false);

    politicaCom(QStringLiteral("PeriodoTrocaSenha = 30"));
    // The question also writes: an operator without a date gets the current time stored, and the
    // period runs from there.
    EXPECT_EQ(politica->ExpiredPasswd(), false) << "a Null date starts the period";
    EXPECT_EQ(valor(QStringLiteral(
                        "SELECT DtUltimaAlteracaoSenha FROM Funcionarios WHERE COD_PESSOA = 1"))
                  .toDateTime(),
        agora);

    // Changed on 1 March at 23:59 with a period of 30 days, the password expires on 31 March at
    // 00:00, only 29 days and a minute later, because dates are compared and not hours. One second
    // before that midnight, one day is left; on 2 April the count has gone on to -2.
    exec(QStringLiteral("UPDATE Funcionarios SET DtUltimaAlteracaoSenha = ?"),
        { QDateTime(QDate(2024, 3, 1), QTime(23, 59)) });
    const std::tuple<QDateTime, bool, int> casos[] = {
        { QDateTime(QDate(2024, 3, 30), QTime(23, 59, 59)), false, 1 },
        { QDateTime(QDate(2024, 3, 31), QTime(0, 0)), true, 0 },
        { QDateTime(QDate(2024, 4, 2), QTime(12, 0)), true, -2 },
    };
    for (const auto &[momento, vencida, dias] : casos) {
        agora = momento;
        EXPECT_EQ(politica->ExpiredPasswd(), vencida) << momento.toString().toStdString();
        EXPECT_EQ(politica->RemainingDaysToChangePasswd(), dias)
            << momento.toString().toStdString();
    }
}

TEST_P(PoliticaSeguranca, RemainingTriesFollowTheCounter)
{
    politicaCom(QStringLiteral("BloqueioAposNMalSucedidas = 3"));
    // The answer is the limit of 3 less the counter: 2 leaves 1, 3 leaves 0, and 5 gives -2, as it
    // is not held at zero. An empty counter counts as 0 and leaves all 3.
    const std::pair<QVariant, int> casos[] = { { 2, 1 }, { 3, 0 }, { 5, -2 }, { QVariant(), 3 } };
    int cod = 10;
    for (const auto &[contador, restantes] : casos) {
        const QString login = QStringLiteral("op%1").arg(cod);
        operador(cod++, login, contador);
        EXPECT_EQ(politica->RemainingTries(login), restantes) << login.toStdString();
    }
    // An unknown login gives -1, which a counter of 4 would give as well, so the number alone does
    // not tell the two apart.
    EXPECT_EQ(politica->RemainingTries(QStringLiteral("ninguem")), -1);
    EXPECT_EQ(politica->RemainingTries(QStringLiteral("OP10")), 1)
        << "the login names its row as the database compares it";
    logar(10);
    EXPECT_EQ(politica->RemainingTriesLoged(), 1);
    politicaCom(QStringLiteral("BloqueioAposNMalSucedidas = 0"));
    // op13 is the operator with the empty counter. With the limit at 0 the answer is 1 and not 0 -
    // 0 = 0, which would read as no tries left.
    EXPECT_EQ(politica->RemainingTries(QStringLiteral("op13")), 1);
}

TEST_P(PoliticaSeguranca, FailedLogonsAreCountedInTheDatabase)
{
    operador(1, QStringLiteral("ana"), 2);
    operador(2, QStringLiteral("bia"), QVariant());
    EXPECT_TRUE(politica->AddLoginFail(QStringLiteral("ana")));
    EXPECT_TRUE(politica->AddLoginFail(QStringLiteral("ana")));
    // A login that matches no row is not an error: the call succeeds and the other counters stay
    // as they were.
    EXPECT_TRUE(politica->AddLoginFail(QStringLiteral("ninguem")));
    EXPECT_TRUE(politica->AddLoginFail(QStringLiteral("bia")));
    EXPECT_EQ(
        valor(QStringLiteral("SELECT CountSenhaInvalida FROM Funcionarios WHERE COD_PESSOA = 1"))
            .toInt(),
        4);
    EXPECT_EQ(
        valor(QStringLiteral("SELECT CountSenhaInvalida FROM Funcionarios WHERE COD_PESSOA = 2"))
            .toInt(),
        1)
        << "an empty counter starts from 0";
    logar(1);
    // This takes no login: it resets the counter of the operator in the session, which is why
    // logar comes first.
    politica->ClearLoginFail();
    EXPECT_EQ(
        valor(QStringLiteral("SELECT CountSenhaInvalida FROM Funcionarios WHERE COD_PESSOA = 1"))
            .toInt(),
        0);
    // The code comes back as text, and a login nobody has gives an empty string.
    EXPECT_EQ(politica->RetrievePersonByLogin(QStringLiteral("bia")), QStringLiteral("2"));
    EXPECT_EQ(politica->RetrievePersonByLogin(QStringLiteral("carla")), QString());
}

TEST_P(PoliticaSeguranca, OnlyTheNewestPasswordsCountAsReused)
{
    operador(1, QStringLiteral("ana"));
    logar(1);
    // Only the last two passwords are compared. The rows go in oldest first, so seis6 and sete7
    // are in range and cinco5 is not.
    politicaCom(QStringLiteral("NaoPermitirNSenhas = 2"));
    const QString cifrada = modRegistry::NovoCifrel().CriptText(QStringLiteral("sete7"));
    ASSERT_FALSE(cifrada.isEmpty());
    // The rows differ in how they are marked: Null, plain and enciphered. The enciphered one must
    // still be recognised from its plain text.
    for (const auto &[senha, cripted] : { std::pair { QStringLiteral("cinco5"), QVariant() },
             std::pair { QStringLiteral("seis6"), QVariant(false) },
             std::pair { cifrada, QVariant(true) } })
        exec(QStringLiteral(
                 "INSERT INTO HistoricoSenhas (COD_PESSOA, Senha, Cripted) VALUES ('1', ?, ?)"),
            { senha, cripted });
    EXPECT_EQ(politica->VerifyReusedPasswd(QStringLiteral("sete7")), true);
    EXPECT_EQ(politica->VerifyReusedPasswd(QStringLiteral("seis6")), true);
    // The comparison is exact, so a change of case makes a different password.
    EXPECT_EQ(politica->VerifyReusedPasswd(QStringLiteral("SEIS6")), false);
    EXPECT_EQ(politica->VerifyReusedPasswd(QStringLiteral("cinco5")), false);
    // A count of 0 switches the rule off, even for the newest password.
    politicaCom(QStringLiteral("NaoPermitirNSenhas = 0"));
    EXPECT_EQ(politica->VerifyReusedPasswd(QStringLiteral("sete7")), false);
}

TEST_P(PoliticaSeguranca, ANullWhereAYesNoIsNeededIsAnError)
{
    operador(1, QStringLiteral("ana"));
    logar(1);
    exec(QStringLiteral("UPDATE Funcionarios SET PrecisaAlterarSenha = NULL"));
    // No value, not false: the caller has to treat the answer as unknown, and the reason is kept
    // in UltimoErro.
    EXPECT_FALSE(politica->NeedChangePasswd().has_value());
    EXPECT_FALSE(politica->UltimoErro().ok());
    politicaCom(QStringLiteral("PedirSenhaLoginMon = NULL"));
    EXPECT_FALSE(politica->IsUsingPassOnMon().has_value());
    // The failed questions before it do not stop the object from answering this one.
    EXPECT_EQ(politica->PasswdBlocked(), false);
    exec(QStringLiteral("UPDATE Auditoria SET Login = ?"), { true });
    EXPECT_EQ(politica->IsAuditing_Login(), true);
    EXPECT_EQ(politica->IsAuditing_Logoff(), false);
}

TEST_P(PoliticaSeguranca, CredentialsAreEncipheredAndDecipheredOnce)
{
    operador(1, QStringLiteral("ana"));
    operador(2, QStringLiteral("bia"));
    // Both rows start out marked as plain. CriptPasswds relies on this mark to know which rows
    // still need enciphering; without it a second run would encipher the text twice.
    exec(QStringLiteral("UPDATE Funcionarios SET CriptedData = ?"), { false });
    exec(QStringLiteral("UPDATE Funcionarios SET Senha = NULL WHERE COD_PESSOA = 2"));
    ASSERT_TRUE(politica->CriptPasswds());
    // A cipher made anew gives the same result for the same text as the one the policy used. The
    // comparisons below depend on that.
    const auto cifrel = modRegistry::NovoCifrel();
    EXPECT_EQ(
        valor(QStringLiteral("SELECT Login FROM Funcionarios WHERE COD_PESSOA = 1")).toString(),
        cifrel.CriptText(QStringLiteral("ana")));
    EXPECT_EQ(
        valor(QStringLiteral("SELECT Senha FROM Funcionarios WHERE COD_PESSOA = 1")).toString(),
        cifrel.CriptText(QStringLiteral("segredo1")));
    // Marked although only its login was there: a second run leaves it alone.
    ASSERT_TRUE(politica->CriptPasswds());
    EXPECT_EQ(
        valor(QStringLiteral("SELECT Login FROM Funcionarios WHERE COD_PESSOA = 2")).toString(),
        cifrel.CriptText(QStringLiteral("bia")));
    ASSERT_TRUE(politica->DecriptPasswds());
    EXPECT_EQ(
        valor(QStringLiteral("SELECT Login FROM Funcionarios WHERE COD_PESSOA = 2")).toString(),
        QStringLiteral("bia"));
    EXPECT_EQ(
        valor(QStringLiteral("SELECT Senha FROM Funcionarios WHERE COD_PESSOA = 1")).toString(),
        QStringLiteral("segredo1"));
    // A missing password is still Null after the round trip and does not turn into an empty text.
    EXPECT_TRUE(
        valor(QStringLiteral("SELECT Senha FROM Funcionarios WHERE COD_PESSOA = 2")).isNull());
}

TEST_P(PoliticaSeguranca, AuditRowsCarryTheOperatorStationAndSecond)
{
    // Nobody is logged in yet, so this row is stored with an empty login and name and the code 0;
    // the station's address comes from the context all the same.
    EXPECT_TRUE(
        politica->AddAuditEntry(QStringLiteral("LOGIN"), QStringLiteral("Efetou Login MON")));
    logar(7, QStringLiteral("D'Ávila"));
    // At 300 characters the description is longer than the 255 that are kept. The name with an
    // apostrophe tests the same insert for text that could break the SQL.
    EXPECT_TRUE(politica->AddAuditEntry(
        QStringLiteral("ALTEROU_OPERADOR"), QString(300, QLatin1Char('x'))));
    // Sorted by the row's number, because both rows carry the same time: the test's clock does not
    // move between them.
    Registros r = conexao().consultar(
        QStringLiteral("SELECT TpEvento, Login, NOME, COD_PESSOA, IpEstacao, DescAlt, DataHora "
                       "FROM TrilhaAuditoria ORDER BY IDAuditoria"));
    ASSERT_TRUE(r.ok());
    ASSERT_EQ(r.contagem(), 2);
    EXPECT_EQ(r.texto(QStringLiteral("TpEvento")), QStringLiteral("LOGIN"));
    EXPECT_EQ(r.texto(QStringLiteral("Login")), QString());
    EXPECT_EQ(r.texto(QStringLiteral("NOME")), QString());
    EXPECT_EQ(r.texto(QStringLiteral("COD_PESSOA")), QStringLiteral("0"));
    EXPECT_EQ(r.texto(QStringLiteral("IpEstacao")), QStringLiteral("10.0.0.7"));
    EXPECT_EQ(r.texto(QStringLiteral("DescAlt")), QStringLiteral("Efetou Login MON"));
    EXPECT_EQ(
        r.dataHora(QStringLiteral("DataHora")).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")),
        QStringLiteral("2024-03-05 07:04:09"));
    r.proximo();
    EXPECT_EQ(r.texto(QStringLiteral("NOME")), QStringLiteral("D'Ávila")) << "apostrophes are kept";
    EXPECT_EQ(r.texto(QStringLiteral("COD_PESSOA")), QStringLiteral("7"));
    EXPECT_EQ(r.texto(QStringLiteral("DescAlt")).size(), 255) << "a long text is cut, the row kept";
}

TEST_P(PoliticaSeguranca, DeniedAccessRowsNameThePersonAndTerminal)
{
    logar(7);
    // Two people meet in this row: the name is the one passed in, but the login and the code are
    // those of the operator in the session.
    EXPECT_TRUE(politica->AddAuditEntryAcessoNegado(QStringLiteral("ZARVOS"),
        QStringLiteral("Cartão inválido 123"), QStringLiteral("Zé O'Neil"), 12));
    Registros r
        = conexao().consultar(QStringLiteral("SELECT * FROM TrilhaAuditoriaAcessosNegados"));
    ASSERT_EQ(r.contagem(), 1);
    EXPECT_EQ(r.texto(QStringLiteral("NOME")), QStringLiteral("Zé O'Neil"));
    EXPECT_EQ(r.texto(QStringLiteral("Login")), QStringLiteral("ana"));
    EXPECT_EQ(r.texto(QStringLiteral("COD_PESSOA")), QStringLiteral("7"));
    EXPECT_EQ(r.inteiro(QStringLiteral("NumZarvo")), 12);
}

TEST_P(PoliticaSeguranca, AFailedAuditInsertGoesToTheDebugFile)
{
    // Without its table the insert must fail. The call reports false, and the event's description
    // is kept in the debug file, on a line that opens with a bracket.
    exec(QStringLiteral("DROP TABLE TrilhaAuditoria"));
    EXPECT_FALSE(
        politica->AddAuditEntry(QStringLiteral("LOGOFF"), QStringLiteral("Efetou Logoff MON")));
    QFile arquivo(RegistroDebug::CaminhoArquivo());
    ASSERT_TRUE(arquivo.open(QIODevice::ReadOnly));
    const QString conteudo = QString::fromUtf8(arquivo.readAll());
    EXPECT_TRUE(conteudo.contains(QStringLiteral("Efetou Logoff MON"))) << conteudo.toStdString();
    EXPECT_TRUE(conteudo.startsWith(QLatin1Char('[')));
}

PORTARIS_AMBOS_MOTORES(PoliticaSeguranca);

TEST(PoliticaSemBanco, ApostrophesAreRemovedOnlyWhereAsked)
{
    // Apostrophes are dropped and nothing is put in their place, so a text made only of them ends
    // up empty.
    const std::pair<const char *, const char *> casos[]
        = { { "D'Ávila", "DÁvila" }, { "''", "" }, { "", "" }, { "abc", "abc" } };
    for (const auto &[entrada, saida] : casos)
        EXPECT_EQ(CSecurityPolicy::EliminaCaracterInvalido(QString::fromUtf8(entrada)),
            QString::fromUtf8(saida));
}

TEST(PoliticaSemBanco, AnEmptyLevelIsTheLowestNeverTheAdministrators)
{
    EXPECT_EQ(SessaoOperador::NivelDoValor(QVariant()), SessaoOperador::NivelMaisBaixo);
    // A Null that has a type is tested apart from an empty variant, since a plain conversion to
    // int would turn it into 0, a level of its own.
    EXPECT_EQ(SessaoOperador::NivelDoValor(QVariant(QMetaType(QMetaType::Int))),
        SessaoOperador::NivelMaisBaixo);
    EXPECT_EQ(SessaoOperador::NivelDoValor(0), 0);
    EXPECT_EQ(SessaoOperador::NivelDoValor(2), 2);
    ContextoMonitor contexto;
    CSecurityPolicy politica(contexto);
    EXPECT_TRUE(politica.IsSystemAdministrator()) << "before any logon";
    // The policy sees the context's current level and holds no copy from its construction, so this
    // assignment changes its next answer.
    contexto.OperadorLogado.NivelDeAcesso = SessaoOperador::NivelDoValor(QVariant());
    EXPECT_FALSE(politica.IsSystemAdministrator());
}

TEST(PoliticaSemBanco, TheStationAddressIsDottedIPv4OrEmpty)
{
    const QString ip = CSecurityPolicy::GetIpAddrTable();
    // A machine may have no address to report, so empty is accepted; otherwise only the four
    // dotted parts are checked, not their values.
    if (!ip.isEmpty()) {
        EXPECT_EQ(ip.split(QLatin1Char('.')).size(), 4) << ip.toStdString();
    }
}

} // namespace
