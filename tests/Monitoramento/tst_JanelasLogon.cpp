/*
 * Tests the three credential windows (logon, logoff and operator change) together with the main
 * window, against a real database. Tests set the policy, audit switches and operator rows with
 * SQL, type credentials through digitar, and then look at four places: the failure counter, the
 * audit trail, the recorded messages and contexto.OperadorLogado. The windows share contexto, so
 * an accepted change shows up both there and in the main window's caption. The logon window
 * receives a factory for the main window, which makes a null principal the sign that a logon was
 * refused.
 */
#include "AmbienteInicio.h"
#include "AplicacaoTeste.h"

#include "CSecurityPolicy.h"
#include "LogonOperador.h"
#include "frmLogoff.h"
#include "frmLogon.h"
#include "frmMain.h"
#include "frmTrocaUser.h"
#include "modRegistry.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>

#include <memory>

namespace {

using namespace teste;

// Holds the state shared by the tests: two operators, 7 (ana) and 8 (bruno), whose codes the
// queries rely on, the main window if one was opened, and a count of shutdowns.
class JanelasLogon : public TesteInicio
{
protected:
    void SetUp() override
    {
        Aplicacao("tst_MonitorLogon");
        TesteInicio::SetUp();
        // A skip or a fatal assertion inside the base SetUp returns only from that function.
        // Without this check the lines below would go on with an environment that was never
        // completed.
        if (IsSkipped() || HasFatalFailure())
            return;
        ASSERT_TRUE(modDataBase::AbrirBanco(contexto));
        logon = &contexto.Logon();
        // Replaces the real end of the program with a counter, so tests can close the main window
        // and see how often the shutdown ran.
        contexto.Encerramento = [this] {
            ++encerramentos;
        };
        operador(7, QStringLiteral("Ana"), QStringLiteral("ana"), QStringLiteral("segredo1"), 0);
        operador(
            8, QStringLiteral("Bruno"), QStringLiteral("bruno"), QStringLiteral("segredo2"), 2);
    }

    void TearDown() override
    {
        // The main window refers to contexto, so it goes before the base class takes the
        // environment down. Left to the destructor, it would outlive that teardown.
        principal.reset();
        TesteInicio::TearDown();
    }

    // Works for any of the three windows through their common base. click() runs the handler
    // before it returns, so callers can check the outcome on the next line, and the window need
    // not be shown.
    void digitar(JanelaCredenciais &janela, const QString &nome, const QString &senha)
    {
        janela.txtNomeUsuario->setText(nome);
        janela.txtSenha->setText(senha);
        janela.cmdOk->click();
    }

    // The fixture keeps ownership and callers get a borrowed pointer. A second call destroys the
    // earlier window, leaving old pointers dangling.
    frmMain *abrirPrincipal()
    {
        principal = std::make_unique<frmMain>(contexto);
        return principal.get();
    }

    // Reads the failure counter of one operator. toInt() turns a NULL into 0, so a test that
    // expects 0 cannot tell the two apart.
    QVariant contador(int cod)
    {
        return valor(
            QStringLiteral("SELECT CountSenhaInvalida FROM Funcionarios WHERE COD_PESSOA = ?"),
            { cod });
    }
    // Counts the trail entries of one event type, so entries of other types do not disturb the
    // result.
    qint64 entradas(const QString &tipo)
    {
        return contar(
            QStringLiteral("SELECT COUNT(*) FROM TrilhaAuditoria WHERE TpEvento = ?"), { tipo });
    }

    LogonOperador *logon = nullptr;
    std::unique_ptr<frmMain> principal;
    int encerramentos = 0;
};

// With a limit of 3 the counter goes 1, 2, 3 and the lock entry appears only on the third failure.
// The fourth try has the right password and still gets 3206, because the counter alone decides the
// lock.
TEST_P(JanelasLogon, WrongPasswordsCountUpToTheLockAndTheRightOneIsThenRefused)
{
    exec(QStringLiteral("UPDATE PoliticaSeguranca SET BloqueioAposNMalSucedidas = 3"));
    exec(QStringLiteral("UPDATE Auditoria SET BloqLogin = ?"), { true });
    frmLogon janela(contexto, [this] { return abrirPrincipal(); });
    for (int tentativa = 1; tentativa <= 3; ++tentativa) {
        digitar(janela, QStringLiteral("ana"), QStringLiteral("errada"));
        EXPECT_EQ(contador(7).toInt(), tentativa);
        EXPECT_EQ(entradas(QStringLiteral("BLOQ_LOGIN_TENTATIVAS_FALHAS")), tentativa == 3 ? 1 : 0);
    }
    EXPECT_EQ(mensagens({ 3204 }).size(), 3);
    EXPECT_EQ(valor(QStringLiteral("SELECT DescAlt FROM TrilhaAuditoria")).toString(),
        QStringLiteral("BLOQUEOU LOGIN:ana"));
    EXPECT_EQ(valor(QStringLiteral("SELECT COD_PESSOA FROM TrilhaAuditoria")).toString(),
        QStringLiteral("0"));

    digitar(janela, QStringLiteral("ana"), QStringLiteral("segredo1"));
    EXPECT_EQ(mensagens({ 3206 }), QList<qint32> { 3206 });
    EXPECT_FALSE(janela.AbriuPrincipal());
    EXPECT_EQ(principal, nullptr);
}

// A name that matches no row has no counter to raise, so operator 7 stays at 0. The lock entry is
// nevertheless written on the first try, not on the third.
TEST_P(JanelasLogon, AnUnknownNameCountsNothingAndLocksAtOnceWhenALimitIsSet)
{
    exec(QStringLiteral("UPDATE PoliticaSeguranca SET BloqueioAposNMalSucedidas = 3"));
    exec(QStringLiteral("UPDATE Auditoria SET BloqLogin = ?"), { true });
    frmLogon janela(contexto, [this] { return abrirPrincipal(); });
    digitar(janela, QStringLiteral("ninguem"), QStringLiteral("x"));
    EXPECT_EQ(contador(7).toInt(), 0);
    EXPECT_EQ(entradas(QStringLiteral("BLOQ_LOGIN_TENTATIVAS_FALHAS")), 1);
    EXPECT_TRUE(contexto.OperadorLogado.Nome.isEmpty());
}

TEST_P(JanelasLogon, ExpiredBlockedAndMustChangePasswordsAreRefusedWithTheirMessages)
{
    // One refusal: the SET clause that causes it, the values bound to its placeholders, and the
    // message and icon expected. The clause is pasted into the SQL, the values are not.
    struct Caso
    {
        const char *atribuicao;
        QVariantList valores;
        qint32 mensagem;
        qint32 icone;
    };
    // Each case breaks one rule: a password 40 days old against a period of 30, a pending change,
    // and a counter of 3 that reaches the limit of 3.
    const Caso casos[] = {
        { "DtUltimaAlteracaoSenha = ?", { QDateTime::currentDateTime().addDays(-40) }, 3207,
            modGlobal::vbInformation },
        { "PrecisaAlterarSenha = ?", { true }, 3208, modGlobal::vbInformation },
        { "CountSenhaInvalida = 3", {}, 3206, modGlobal::vbCritical },
    };
    exec(QStringLiteral(
        "UPDATE PoliticaSeguranca SET PeriodoTrocaSenha = 30, BloqueioAposNMalSucedidas = 3"));
    for (const Caso &caso : casos) {
        // Puts the rows back into an acceptable state first, so that a case is refused for its own
        // reason and not for one left by the case before.
        exec(QStringLiteral(
                 "UPDATE Funcionarios SET DtUltimaAlteracaoSenha = ?, PrecisaAlterarSenha = ?, "
                 "CountSenhaInvalida = 0"),
            { QDateTime::currentDateTime(), false });
        exec(QStringLiteral("UPDATE Funcionarios SET ") + QLatin1String(caso.atribuicao),
            caso.valores);
        // The recorder keeps adding up, and the checks below expect only the message of this case,
        // at position 0.
        caixa->pedidos.clear();
        frmLogon janela(contexto, [this] { return abrirPrincipal(); });
        digitar(janela, QStringLiteral("ana"), QStringLiteral("segredo1"));
        EXPECT_EQ(mensagens({ 3206, 3207, 3208 }), QList<qint32> { caso.mensagem })
            << caso.atribuicao;
        // The mask keeps the icon bits, so the choice of buttons does not matter here. value(0)
        // yields a default entry if nothing was recorded, which fails the check instead of
        // crashing.
        EXPECT_EQ(caixa->pedidos.value(0).botoes & 0x70, caso.icone) << caso.atribuicao;
        EXPECT_FALSE(janela.AbriuPrincipal());
        EXPECT_EQ(principal, nullptr);
    }
}

TEST_P(JanelasLogon, TheLoginIgnoresLetterCaseButThePasswordDoesNot)
{
    exec(QStringLiteral("UPDATE PoliticaSeguranca SET BloqueioAposNMalSucedidas = 3"));
    // The stored password gets mixed case, so the all-capitals attempt below differs from it in
    // case only.
    exec(QStringLiteral("UPDATE Funcionarios SET Senha = 'Segredo1' WHERE COD_PESSOA = 7"));
    frmLogon janela(contexto, [this] { return abrirPrincipal(); });
    for (int tentativa = 1; tentativa <= 3; ++tentativa) {
        digitar(janela, QStringLiteral("ANA"), QStringLiteral("SEGREDO1"));
        EXPECT_EQ(contador(7).toInt(), tentativa) << "counted under the row the name finds";
    }
    EXPECT_EQ(mensagens({ 3204 }).size(), 3);
    EXPECT_EQ(principal, nullptr);
    // The exact password now meets the lock left by the three failures: 3206, where a mismatch had
    // given 3204.
    digitar(janela, QStringLiteral("ANA"), QStringLiteral("Segredo1"));
    EXPECT_EQ(mensagens({ 3206 }), QList<qint32> { 3206 });
    EXPECT_EQ(principal, nullptr);
}

// In SQL, NULL + 1 is still NULL, so the first failure has to treat an empty counter as 0 to
// arrive at 1. One failure is below the limit of 3, and the right password then gets in.
TEST_P(JanelasLogon, AnEmptyFailureCounterIsNoLock)
{
    exec(QStringLiteral("UPDATE PoliticaSeguranca SET BloqueioAposNMalSucedidas = 3"));
    exec(QStringLiteral("UPDATE Funcionarios SET CountSenhaInvalida = NULL"));
    frmLogon janela(contexto, [this] { return abrirPrincipal(); });
    digitar(janela, QStringLiteral("ana"), QStringLiteral("errada"));
    EXPECT_EQ(contador(7).toInt(), 1);
    digitar(janela, QStringLiteral("ana"), QStringLiteral("segredo1"));
    EXPECT_TRUE(janela.AbriuPrincipal());
}

TEST_P(JanelasLogon, ASuccessfulLogonClearsTheFailuresAndNamesTheOperatorInTheCaption)
{
    exec(QStringLiteral("UPDATE PoliticaSeguranca SET BloqueioAposNMalSucedidas = 3"));
    // Two failures are the most a limit of 3 allows, so the logon is accepted and must bring the
    // counter back to 0.
    exec(QStringLiteral("UPDATE Funcionarios SET CountSenhaInvalida = 2 WHERE COD_PESSOA = 7"));
    frmLogon janela(contexto, [this] { return abrirPrincipal(); });
    EXPECT_EQ(janela.windowTitle(), QStringLiteral("Portaris Logon"));
    digitar(janela, QStringLiteral("ana"), QStringLiteral("segredo1"));
    ASSERT_TRUE(janela.AbriuPrincipal());
    ASSERT_NE(principal, nullptr);
    EXPECT_EQ(contador(7).toInt(), 0);
    EXPECT_EQ(contexto.OperadorLogado.CodPessoa, 7);
    EXPECT_EQ(contexto.OperadorLogado.Login, QStringLiteral("ana"));
    EXPECT_EQ(principal->windowTitle(),
        QStringLiteral("Portaris - Monitoramento Versão: 6.3.7  Operador:  Ana"));
}

TEST_P(JanelasLogon, AnOperatorWithoutALevelGetsTheLowestOne)
{
    exec(QStringLiteral("UPDATE Funcionarios SET NivelDeAcesso = NULL WHERE COD_PESSOA = 7"));
    // Asks the validation directly, with no window in between, since the level is only visible in
    // the returned operator.
    const auto operador = logon->ValidarOperador(QStringLiteral("ana"), QStringLiteral("segredo1"));
    ASSERT_TRUE(operador.has_value());
    EXPECT_EQ(operador->NivelDeAcesso, SessaoOperador::NivelMaisBaixo);
}

// The apostrophe has to count as an ordinary character in both fields. The second call passes a
// whole SQL condition as the login, and it must be looked up as a name that nobody has.
TEST_P(JanelasLogon, CredentialsWithAnApostropheAreComparedAsTyped)
{
    operador(9, QStringLiteral("D'Ávila"), QStringLiteral("d'avila"), QStringLiteral("it's"));
    const auto achado = logon->ValidarOperador(QStringLiteral("d'avila"), QStringLiteral("it's"));
    ASSERT_TRUE(achado.has_value());
    EXPECT_EQ(achado->CodPessoa, 9);
    EXPECT_FALSE(logon->ValidarOperador(QStringLiteral("d'avila' OR '1'='1"), QStringLiteral("x"))
                     .has_value());
}

// The person confirming may be someone other than the operator logged on. quit() stays false until
// valid credentials are accepted, and failures count against the name typed, here operator 8,
// while operator 7 remains logged on.
TEST_P(JanelasLogon, LogoffCountsWrongPasswordsAndRefusesABlockedOperator)
{
    exec(QStringLiteral("UPDATE PoliticaSeguranca SET BloqueioAposNMalSucedidas = 3"));
    exec(QStringLiteral("UPDATE Auditoria SET BloqLogin = ?"), { true });
    contexto.OperadorLogado = { QStringLiteral("Ana"), QStringLiteral("ana"), 7, 0 };
    // The station address is written to the trail, and it must also survive the failed attempts
    // unchanged.
    contexto.OperadorLogado.IPEstacao = QStringLiteral("10.1.2.3");
    frmLogoff janela(*logon);
    EXPECT_FALSE(janela.quit());
    for (int tentativa = 1; tentativa <= 3; ++tentativa) {
        digitar(janela, QStringLiteral("BRUNO"), QStringLiteral("errada"));
        EXPECT_EQ(contador(8).toInt(), tentativa);
    }
    // This window reports a wrong password with 1004, where the logon and the operator change use
    // 3204.
    EXPECT_EQ(mensagens({ 1004 }).size(), 3);
    EXPECT_FALSE(janela.quit());
    EXPECT_EQ(contexto.OperadorLogado.CodPessoa, 7);
    EXPECT_EQ(contexto.OperadorLogado.IPEstacao, QStringLiteral("10.1.2.3"));
    EXPECT_EQ(entradas(QStringLiteral("BLOQ_LOGIN_TENTATIVAS_FALHAS")), 1);
    // The entry repeats the login as typed, in capitals, although the row found holds it in lower
    // case.
    EXPECT_EQ(valor(QStringLiteral("SELECT DescAlt FROM TrilhaAuditoria")).toString(),
        QStringLiteral("BLOQUEOU LOGIN:BRUNO"));
    EXPECT_EQ(valor(QStringLiteral("SELECT COD_PESSOA FROM TrilhaAuditoria")).toString(),
        QStringLiteral("0"))
        << "the entry names nobody, as at the logon";
    EXPECT_EQ(valor(QStringLiteral("SELECT IpEstacao FROM TrilhaAuditoria")).toString(),
        QStringLiteral("10.1.2.3"));

    digitar(janela, QStringLiteral("bruno"), QStringLiteral("segredo2"));
    EXPECT_EQ(mensagens({ 3206 }), QList<qint32> { 3206 });
    EXPECT_FALSE(janela.quit()) << "a blocked operator cannot confirm";
    EXPECT_EQ(contexto.OperadorLogado.CodPessoa, 7);

    // Moves the counter from 3 to 2, just under the limit. The same credentials that were refused
    // above are now accepted, which makes operator 8 the current one and clears the counter.
    exec(QStringLiteral("UPDATE Funcionarios SET CountSenhaInvalida = 2 WHERE COD_PESSOA = 8"));
    digitar(janela, QStringLiteral("bruno"), QStringLiteral("segredo2"));
    EXPECT_TRUE(janela.quit());
    EXPECT_EQ(contexto.OperadorLogado.CodPessoa, 8);
    EXPECT_EQ(contador(8).toInt(), 0);
}

TEST_P(JanelasLogon, AFailedOrRefusedChangeKeepsThePreviousOperator)
{
    abrirPrincipal();
    contexto.OperadorLogado = { QStringLiteral("Ana"), QStringLiteral("ana"), 7, 0 };
    const QString titulo = principal->windowTitle();
    // Control comes back while the change window is still open, so the test can go on typing into
    // it.
    principal->TrocarOperador();
    frmTrocaUser *janela = principal->JanelaTrocaUser();
    ASSERT_NE(janela, nullptr);
    EXPECT_EQ(janela->windowTitle(), QStringLiteral("Trocar Operador"));

    digitar(*janela, QStringLiteral("bruno"), QStringLiteral("errada"));
    EXPECT_EQ(mensagens({ 3204 }).size(), 1);
    EXPECT_EQ(contador(8).toInt(), 1);
    EXPECT_EQ(contexto.OperadorLogado.CodPessoa, 7);
    // A failed attempt empties the name field but leaves the window usable for the next try.
    EXPECT_TRUE(janela->txtNomeUsuario->text().isEmpty());

    exec(QStringLiteral("UPDATE PoliticaSeguranca SET PeriodoTrocaSenha = 30"));
    // 31 days against a period of 30 is just past expiry. The password is right this time, so the
    // refusal comes from its age, and neither the operator, the caption nor the trail may change.
    exec(QStringLiteral("UPDATE Funcionarios SET DtUltimaAlteracaoSenha = ? WHERE COD_PESSOA = 8"),
        { QDateTime::currentDateTime().addDays(-31) });
    digitar(*janela, QStringLiteral("bruno"), QStringLiteral("segredo2"));
    EXPECT_EQ(mensagens({ 3207 }).size(), 1);
    EXPECT_EQ(contexto.OperadorLogado.CodPessoa, 7);
    EXPECT_EQ(principal->windowTitle(), titulo);
    EXPECT_EQ(entradas(QStringLiteral("ALTEROU_OPERADOR")), 0);
}

// No audit switch is turned on here, unlike in the lock and logoff tests, and the change is
// recorded all the same. The entry carries the new operator's name, with the previous one in the
// description.
TEST_P(JanelasLogon, ASuccessfulChangeIsAuditedWhateverTheSwitchesAndRenamesTheCaption)
{
    abrirPrincipal();
    contexto.OperadorLogado = { QStringLiteral("Ana"), QStringLiteral("ana"), 7, 0 };
    principal->TrocarOperador();
    frmTrocaUser *janela = principal->JanelaTrocaUser();
    digitar(*janela, QStringLiteral("bruno"), QStringLiteral("segredo2"));
    EXPECT_EQ(contexto.OperadorLogado.CodPessoa, 8);
    EXPECT_EQ(entradas(QStringLiteral("ALTEROU_OPERADOR")), 1);
    EXPECT_EQ(valor(QStringLiteral("SELECT DescAlt FROM TrilhaAuditoria")).toString(),
        QStringLiteral("Operador Anterior: Ana Operador Atual:Bruno - MON"));
    EXPECT_EQ(valor(QStringLiteral("SELECT NOME FROM TrilhaAuditoria")).toString(),
        QStringLiteral("Bruno"));
    EXPECT_EQ(principal->windowTitle(),
        QStringLiteral("Portaris - Monitoramento Versão: 6.3.7  Operador:  Bruno"));

    // The pointer fetched earlier is used again: the main window keeps one change window and
    // reopens it.
    principal->TrocarOperador();
    digitar(*janela, QStringLiteral("ana"), QStringLiteral("segredo1"));
    EXPECT_EQ(principal->windowTitle(),
        QStringLiteral("Portaris - Monitoramento Versão: 6.3.7  Operador:  Ana"));
}

// Cancel only hides the window, so the typed name is there when it reopens. Closing it by its
// frame clears the field.
TEST_P(JanelasLogon, CancelInTheChangeWindowKeepsWhatWasTyped)
{
    abrirPrincipal();
    principal->TrocarOperador();
    frmTrocaUser *janela = principal->JanelaTrocaUser();
    janela->txtNomeUsuario->setText(QStringLiteral("bruno"));
    janela->cmdCancelar->click();
    EXPECT_FALSE(janela->isVisible());
    principal->TrocarOperador();
    EXPECT_EQ(janela->txtNomeUsuario->text(), QStringLiteral("bruno"));
    janela->close();
    EXPECT_TRUE(janela->txtNomeUsuario->text().isEmpty());
}

TEST_P(JanelasLogon, WithoutOperatorsTheMainWindowClosesAtOnceAndWritesTheLogoffEntry)
{
    // With no login left nobody could confirm a logoff, so close() must succeed without asking for
    // credentials.
    exec(QStringLiteral("UPDATE Funcionarios SET Login = NULL"));
    exec(QStringLiteral("UPDATE Auditoria SET Logoff = ?"), { true });
    abrirPrincipal();
    principal->show();
    EXPECT_TRUE(principal->close());
    EXPECT_EQ(encerramentos, 1);
    EXPECT_EQ(entradas(QStringLiteral("LOGOFF")), 1);
    EXPECT_EQ(valor(QStringLiteral("SELECT DescAlt FROM TrilhaAuditoria")).toString(),
        QStringLiteral("Efetou Logoff MON"));

    // Closing has already run the shutdown. A second, direct call must not run the callback again.
    principal->Encerrar();
    EXPECT_EQ(encerramentos, 1) << "the shutdown runs once";
}

// A lock or a logoff the trail cannot take is shown, not only logged.
TEST_P(JanelasLogon, ALockOrALogoffThatCannotBeAuditedIsShown)
{
    // A limit of 1 makes the first wrong password lock, so a single attempt reaches the audit
    // write.
    exec(QStringLiteral("UPDATE PoliticaSeguranca SET BloqueioAposNMalSucedidas = 1"));
    exec(QStringLiteral("UPDATE Auditoria SET BloqLogin = ?, Logoff = ?"), { true, true });
    // Renaming the table makes only the trail insert fail; the operator and policy tables still
    // answer.
    exec(QStringLiteral("ALTER TABLE TrilhaAuditoria RENAME TO TrilhaFora"));
    const QString erro = modInternacional::CarregarTexto(2006);
    {
        frmLogon janela(contexto, [this] { return abrirPrincipal(); });
        digitar(janela, QStringLiteral("ana"), QStringLiteral("errada"));
        // Expects the wrong password message first and the audit failure second. Fatal, because
        // at(1) needs both entries.
        ASSERT_EQ(caixa->pedidos.size(), 2);
        EXPECT_EQ(mensagens({ 3204 }).size(), 1);
        EXPECT_TRUE(caixa->pedidos.at(1).texto.startsWith(erro))
            << caixa->pedidos.at(1).texto.toStdString();
        // The fixed text alone would not help anyone find the cause, so at least eleven more
        // characters must follow it.
        EXPECT_GT(caixa->pedidos.at(1).texto.size(), erro.size() + 10) << "the engine's words";
    }
    exec(QStringLiteral("UPDATE Funcionarios SET Login = NULL"));
    // Drops the two messages of the logon half, so the one counted below belongs to the logoff.
    caixa->pedidos.clear();
    abrirPrincipal();
    principal->show();
    EXPECT_TRUE(principal->close());
    EXPECT_EQ(encerramentos, 1);
    ASSERT_EQ(caixa->pedidos.size(), 1);
    EXPECT_TRUE(caixa->pedidos.first().texto.startsWith(erro));
    EXPECT_GT(caixa->pedidos.first().texto.size(), erro.size() + 10);
}

// TEST_P bodies run only for the parameters an instantiation supplies, so the fixture has to be
// named here for the tests above to run at all.
PORTARIS_AMBOS_MOTORES(JanelasLogon);

} // namespace
