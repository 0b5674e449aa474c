// The operator's consent to an access: the queue and the authorization
// window offscreen (its buttons and timer ticks called directly), the
// consent check and its audit entry, and the terminals' states 34 to 36
// against the simulator's terminals, on databases of both engines.
#include "../Monitoramento/AplicacaoTeste.h"
#include "../terminal/AjusteConfiguracao.h"
#include "AmbienteAcesso.h"

#include "console/ConsentimentoOperador.h"
#include "motor/COLAutorizacoes.h"
#include <CCifrel.h>
#include <frmAutorizacao.h>

#include <QLabel>
#include <QLineEdit>
#include <QTimer>

namespace {

// Person codes of the two operators that SetUp inserts: Adm at level 0, which the consent check
// accepts, and Porteiro at level 2, which it refuses even with the right password.
constexpr qint32 Adm = 1700, Porteiro = 1710;

// The fixture adds two operators, turns the audit of consents on and names the session's user. A
// test brings its terminals in with carregar, calls janela for the window, types with digitar,
// presses a button's method directly and then steps the terminal so that it takes the answer up.
class Autorizacao : public Acesso
{
protected:
    void SetUp() override
    {
        teste::Aplicacao();
        Acesso::SetUp();
        // A skip or a fatal failure in the base SetUp only returns from that function, so it has
        // to be checked here before the context and the database are used.
        if (IsSkipped() || HasFatalFailure())
            return;
        // The session's user is neither of the operators below, so an audit row with O'Neil's
        // login proves that the entry names who consented and not who is logged in.
        ambiente->contexto->Sessao().Login = QStringLiteral("monitor");
        ambiente->contexto->Sessao().Nome = QStringLiteral("Operador do monitor");
        // The apostrophe is deliberate test data: a login pasted into the SQL text instead of
        // bound would break the statement or match nothing.
        operador(Adm, QStringLiteral("O'Neil"), QStringLiteral("Segredo1"), 0);
        operador(Porteiro, QStringLiteral("porteiro"), QStringLiteral("Porta22"), 2);
        exec(QStringLiteral("UPDATE Auditoria SET LibAcessoMon = ?"), { true });
    }
    void TearDown() override
    {
        // The window was built on the context and the queue, so it is destroyed while both still
        // exist, before the base class takes the environment down.
        if (colecao)
            colecao->Autorizacoes().DefinirJanela(nullptr);
        Acesso::TearDown();
    }

    // Adds one operator as two rows sharing the code. The name is derived from the login ("Op
    // O'Neil"), which the audit checks rely on, and the password is stored exactly as given, so a
    // test for enciphered credentials must pass them already enciphered.
    void operador(qint32 codigo, const QString &login, const QString &senha, qint32 nivel)
    {
        exec(QStringLiteral("INSERT INTO Pessoas (COD_PESSOA, Tipo) VALUES (?, 0)"), { codigo });
        exec(QStringLiteral("INSERT INTO Funcionarios (COD_PESSOA, Nome, Login, Senha, "
                            "NivelDeAcesso) VALUES (?, ?, ?, ?, ?)"),
            { codigo, QString(QStringLiteral("Op ") + login), login, senha, nivel });
    }
    // Reader 1's destination asks for consent.
    void consentimentoNoDestino()
    {
        // Only location A1 changes; a test that uses another reader has to set the other locations
        // itself.
        exec(QStringLiteral("UPDATE LocaisDeAcesso SET SolicitarSenha = ? WHERE COD_LOCAL = ?"),
            { true, A1 });
    }
    // The window of the collection's queue.
    frmAutorizacao &janela()
    {
        // The window is made at the first call and owned by the queue, so the reference is dead
        // once DefinirJanela(nullptr) runs or the collection is reset, and must be fetched again.
        // The cast holds because the fixture puts no other kind of window in the queue.
        COLAutorizacoes &fila = colecao->Autorizacoes();
        if (!fila.Janela())
            fila.DefinirJanela(std::make_unique<frmAutorizacao>(*ambiente->contexto, &fila));
        return static_cast<frmAutorizacao &>(*fila.Janela());
    }
    void digitar(frmAutorizacao &j, const QString &login, const QString &senha)
    {
        j.txtUsuario->setText(login);
        j.txtSenha->setText(senha);
    }
    struct LinhaAuditoria
    {
        QString login;
        QString nome;
        QString descricao;
    };
    // Reads the consent entries in the order of their ids and leaves out other kinds of audit
    // event. A failed query gives an empty list, which would look like "nothing audited"; the
    // expectation on q.ok() makes the test fail in that case.
    std::vector<LinhaAuditoria> auditoria()
    {
        std::vector<LinhaAuditoria> r;
        auto q = conexao().consultar(
            QStringLiteral("SELECT Login, NOME, DescAlt FROM TrilhaAuditoria WHERE TpEvento = ? "
                           "ORDER BY IDAUDITORIA"),
            { QStringLiteral("LIB_MONITORAMENTO") });
        EXPECT_TRUE(q.ok()) << q.erro().mensagem.toStdString();
        for (; q.ok() && !q.eof(); q.proximo())
            r.push_back({ q.texto(QStringLiteral("Login")), q.texto(QStringLiteral("NOME")),
                q.texto(QStringLiteral("DescAlt")) });
        return r;
    }
    // Moves the test's clock only; it fires no timer. A time limit that has passed is noticed when
    // the test calls tmrTimeout_Timer afterwards.
    void tick(qint64 ms) { ambiente->relogio->agoraTick += ms; }
};

// --- the consent check -------------------------------------------------------

TEST_P(Autorizacao, OnlyAnAdministratorsExactPasswordGrants)
{
    // Inserted at level 0 and then set to NULL: a NULL read as the number 0 would turn this person
    // into an administrator, which the "sem nivel" case rules out.
    operador(1720, QStringLiteral("sem nivel"), QStringLiteral("x"), 0);
    exec(QStringLiteral("UPDATE Funcionarios SET NivelDeAcesso = NULL WHERE COD_PESSOA = 1720"));
    ConsentimentoOperador c(*ambiente->contexto);
    struct Caso
    {
        const char *login;
        const char *senha;
        bool concedido;
    };
    for (const Caso caso : {
             Caso { "O'Neil", "Segredo1", true },
             Caso { "o'neil", "Segredo1", true }, // a login compares as the database does
             Caso { "O''Neil", "Segredo1", false }, // bound as typed, never doubled
             Caso { "O'Neil", "segredo1", false }, // a password letter for letter
             Caso { "O'Neil", "Segredo1 ", false },
             Caso { "porteiro", "Porta22", false }, // level 2
             Caso { "sem nivel", "x", false }, // no level is no administrator
             Caso { "", "", false },
             Caso { "x' OR '1'='1", "x' OR '1'='1", false },
         }) {
        SCOPED_TRACE(std::string(caso.login) + " / " + caso.senha);
        const auto r = c.Verificar(QString::fromUtf8(caso.login), QString::fromUtf8(caso.senha));
        EXPECT_EQ(r.concedido, caso.concedido);
        // A refusal is not an error: the error text stays empty for wrong credentials too.
        EXPECT_TRUE(r.erro.isEmpty()) << r.erro.toStdString();
        if (r.concedido) {
            EXPECT_EQ(r.operador.Login, QStringLiteral("O'Neil")) << "the row's own spelling";
            EXPECT_EQ(r.operador.CodPessoa, Adm);
        }
    }
}

// With the policy on, the stored login and password are ciphertext while the operator types plain
// text, so the check must encipher what was typed before it compares.
TEST_P(Autorizacao, EncipheredCredentialsAreEncipheredBeforeTheComparison)
{
    const CCifrel &cifrel = ambiente->contexto->Cifrel();
    const QString login = cifrel.CriptText(QStringLiteral("chefe"));
    const QString senha = cifrel.CriptText(QStringLiteral("Segredo9"));
    // An empty result would mean the cipher gave nothing, and the comparisons below would prove
    // nothing.
    ASSERT_FALSE(login.isEmpty());
    operador(1730, login, senha, 0);
    exec(QStringLiteral("UPDATE PoliticaSeguranca SET HabilitarCriptoSenhaLogin = ?"), { true });
    ConsentimentoOperador c(*ambiente->contexto);
    const auto r = c.Verificar(QStringLiteral("chefe"), QStringLiteral("Segredo9"));
    EXPECT_TRUE(r.concedido) << r.erro.toStdString();
    EXPECT_EQ(r.operador.Login, QStringLiteral("chefe")) << "the login in plain text";
    EXPECT_FALSE(c.Verificar(QStringLiteral("chefe"), QStringLiteral("segredo9")).concedido);
    // The plain credentials no longer match once the policy enciphers.
    EXPECT_FALSE(c.Verificar(QStringLiteral("O'Neil"), QStringLiteral("Segredo1")).concedido);
}

// --- the queue and the window --------------------------------------------------

TEST_P(Autorizacao, TwoTerminalsAskInTurnAndEachLimitStartsWhenItsRequestIsShown)
{
    consentimentoNoDestino();
    for (qint32 modo : { 0, 1 }) {
        SCOPED_TRACE("mode " + std::to_string(modo));
        // The previous round's engine goes before its terminals' rows are deleted and loaded again
        // in the other mode.
        colecao.reset();
        exec(QStringLiteral("DELETE FROM Zarvos"));
        exec(QStringLiteral("DELETE FROM TrilhaAuditoria"));
        carregar(modo, { { 1, {} }, { 2, {} } });
        frmAutorizacao &j = janela();
        colecao->Autorizacoes().SegundosTimeout = 10;
        CZarvo &z1 = zarvo(1);
        CZarvo &z2 = zarvo(2);
        ASSERT_TRUE(ambiente->motor.apresentarCartao(1, 1, QStringLiteral("1001"), 1));
        percorrer(z1, estVerificaSenhaOperador);
        ASSERT_EQ(z1.EstadoAtual(), estVerificaSenhaOperador);
        // Two halves of 16 characters, each padded with spaces to centre its text, sent as one
        // message.
        EXPECT_EQ(mensagens(1).constLast(),
            QStringLiteral("   Aguarde o    ") + QStringLiteral("    operador    "));
        ASSERT_TRUE(j.isVisible());
        EXPECT_EQ(j.Modo(), 0);
        EXPECT_EQ(j.lblPessoa->text(), QStringLiteral("Ana"));
        EXPECT_EQ(j.lblLocal->text(), QStringLiteral("Escritórios"));
        EXPECT_TRUE(j.tmrTimeout->isActive());
        // The window looks at the clock every 500 ms; the limit itself comes from SegundosTimeout,
        // so a refusal can only come at a tick.
        EXPECT_EQ(j.tmrTimeout->interval(), 500);

        // The second request waits unseen, long, while the first is answered.
        tick(5000);
        ASSERT_TRUE(ambiente->motor.apresentarCartao(2, 1, QStringLiteral("1005"), 1));
        percorrer(z2, estVerificaSenhaOperador);
        ASSERT_EQ(z2.EstadoAtual(), estVerificaSenhaOperador);
        // The request on show stays among the pending ones until it is answered, so Ana's and
        // Eva's both count.
        EXPECT_EQ(colecao->Autorizacoes().Pendentes().size(), 2u);
        EXPECT_EQ(j.lblPessoa->text(), QStringLiteral("Ana"));
        // 5 s after Ana's request was shown, within its 10 s, so the tick leaves the window open.
        j.tmrTimeout_Timer();
        ASSERT_TRUE(j.isVisible());
        // Ana's request is now 25 s old, past its 10 s, but no tick has run since, so the OK still
        // counts: the limit is applied by the timer's method and not by the button's.
        tick(20000);
        digitar(j, QStringLiteral("O'Neil"), QStringLiteral("Segredo1"));
        j.cmdOK_Click();
        EXPECT_FALSE(j.isVisible());
        EXPECT_TRUE(j.txtUsuario->text().isEmpty());

        // Terminal 1's next visit shows terminal 2's request, whose 10 s run
        // from there, and takes its own consent up.
        colecao->PassoDe(estVerificaSenhaOperador)(z1);
        // Closing the window does not bring up the next request; a terminal's visit in the waiting
        // state does, even when it is another terminal's visit.
        ASSERT_TRUE(j.isVisible());
        EXPECT_EQ(j.lblPessoa->text(), QStringLiteral("Eva"));
        EXPECT_EQ(z1.EstadoAtual(), estEnviaMensagemPadraoValidaAcesso);
        // Eva's request had already waited 20 s unseen, so a limit counted from its queueing would
        // refuse her at the first tick. Counted from its showing, 9999 ms is still inside and one
        // more millisecond, 10000, refuses.
        tick(9999);
        j.tmrTimeout_Timer();
        EXPECT_TRUE(j.isVisible());
        tick(1);
        j.tmrTimeout_Timer();
        EXPECT_FALSE(j.isVisible());
        EXPECT_FALSE(j.tmrTimeout->isActive());

        // percorrer returns the states passed through, the starting one first. Consent does not
        // open the door by itself: the access is validated after it.
        const std::vector<qint32> estados = percorrer(z1);
        EXPECT_EQ(estados.front(), estEnviaMensagemPadraoValidaAcesso);
        EXPECT_EQ(estados.at(1), estValidaAcesso);
        EXPECT_EQ(bilhetes(1, 10), 1);
        // The terminal removes its answer when it takes it up; one left behind could be taken for
        // a later request.
        EXPECT_TRUE(colecao->Autorizacoes().Liberadas().empty());
        EXPECT_FALSE(z1.Portas().EstaSolicitandoSenhaOperador.at(1));

        // The time limit only records the refusal in the queue; terminal 2 acts on it at its own
        // next visit.
        colecao->PassoDe(estVerificaSenhaOperador)(z2);
        EXPECT_EQ(z2.EstadoAtual(), estEnviaBipLongoAcessoNegado);
        EXPECT_EQ(gravadora.negados(2), (std::vector<qint32> { 12 }));
        EXPECT_EQ(bilhetes(2, 10), 0);
        EXPECT_TRUE(colecao->Autorizacoes().Negadas().empty());
        EXPECT_FALSE(z2.Portas().EstaSolicitandoSenhaOperador.at(1));

        // One audit entry: the OK, naming who consented; the time limit
        // writes nothing.
        const auto linhas = auditoria();
        ASSERT_EQ(linhas.size(), 1u);
        EXPECT_EQ(linhas[0].descricao, QStringLiteral("Lib. Acesso: Ana,Escritórios - MON"));
        EXPECT_EQ(linhas[0].login, QStringLiteral("O'Neil"));
        EXPECT_EQ(linhas[0].nome, QStringLiteral("Op O'Neil"));
        percorrer(z2);
        colecao->Autorizacoes().DefinirJanela(nullptr);
    }
}

// Zero seconds means no time at all, not no limit: the clock does not move here, and the first
// tick already refuses.
TEST_P(Autorizacao, WithNoSecondsARequestIsRefusedAtTheFirstTick)
{
    consentimentoNoDestino();
    carregar(0, { { 1, {} } });
    frmAutorizacao &j = janela();
    colecao->Autorizacoes().SegundosTimeout = 0;
    CZarvo &z = zarvo(1);
    ASSERT_TRUE(ambiente->motor.apresentarCartao(1, 1, QStringLiteral("1003"), 1));
    percorrer(z, estVerificaSenhaOperador);
    ASSERT_TRUE(j.isVisible());
    j.tmrTimeout_Timer();
    EXPECT_FALSE(j.isVisible());
    colecao->PassoDe(estVerificaSenhaOperador)(z);
    // Caio's request reaches the operator although he is blocked, and the refusal carries reason
    // 11 instead of the 12 that the other refusals in these tests give.
    EXPECT_EQ(gravadora.negados(1), (std::vector<qint32> { 11 })) << "Caio is blocked";
    EXPECT_TRUE(auditoria().empty());
}

TEST_P(Autorizacao, EveryOkIsAuditedAndCancelIsNot)
{
    consentimentoNoDestino();
    carregar(0, { { 1, {} } });
    frmAutorizacao &j = janela();
    CZarvo &z = zarvo(1);
    struct Caso
    {
        const char *login;
        const char *senha;
        bool cancelar;
        bool auditando;
        qint32 negado; // 0: released
        const char *loginAuditado; // nullptr: no entry
    };
    // The entry depends on the OK and on the audit setting, not on the outcome: a level 2 operator
    // and a wrong password are both refused with 12 and still audited, a cancel with the right
    // password is refused without an entry, and with the audit off the access is released and
    // nothing is written.
    for (const Caso c : {
             Caso { "porteiro", "Porta22", false, true, 12, "porteiro" },
             Caso { "O'Neil", "errada", false, true, 12, "O'Neil" },
             Caso { "O'Neil", "Segredo1", true, true, 12, nullptr },
             Caso { "O'Neil", "Segredo1", false, false, 0, nullptr },
             Caso { "O'Neil", "Segredo1", false, true, 0, "O'Neil" },
         }) {
        SCOPED_TRACE(std::string(c.login) + (c.cancelar ? " cancel" : " ok"));
        exec(QStringLiteral("DELETE FROM TrilhaAuditoria"));
        exec(QStringLiteral("UPDATE Auditoria SET LibAcessoMon = ?"), { c.auditando });
        // Cleared so that negados sees this case's events alone.
        gravadora.eventos.clear();
        ASSERT_TRUE(ambiente->motor.apresentarCartao(1, 1, QStringLiteral("1001"), 1));
        percorrer(z, estVerificaSenhaOperador);
        ASSERT_TRUE(j.isVisible());
        digitar(j, QString::fromUtf8(c.login), QString::fromUtf8(c.senha));
        if (c.cancelar)
            j.cmdCancelar_Click();
        else
            j.cmdOK_Click();
        EXPECT_FALSE(j.isVisible());
        // Takes the answer up and brings the terminal back to where it can accept the next case's
        // card.
        percorrer(z);
        EXPECT_EQ(gravadora.negados(1),
            c.negado == 0 ? std::vector<qint32> {} : std::vector<qint32> { c.negado });
        const auto linhas = auditoria();
        ASSERT_EQ(linhas.size(), c.loginAuditado ? 1u : 0u);
        if (c.loginAuditado) {
            EXPECT_EQ(linhas[0].login, QString::fromUtf8(c.loginAuditado));
            EXPECT_EQ(linhas[0].descricao, QStringLiteral("Lib. Acesso: Ana,Escritórios - MON"));
        }
    }
}

TEST_P(Autorizacao, ARequestIsDroppedWhenItsTerminalLeavesTheWaitAnotherWay)
{
    consentimentoNoDestino();
    carregar(0, { { 1, {} }, { 2, {} } });
    frmAutorizacao &j = janela();
    CZarvo &z1 = zarvo(1);
    CZarvo &z2 = zarvo(2);
    // The same card at both terminals, so the two requests differ only in their number and
    // terminal; dropping by person would remove both.
    for (quint8 n : { 1, 2 })
        ASSERT_TRUE(ambiente->motor.apresentarCartao(n, 1, QStringLiteral("1001"), 1));
    percorrer(z1, estVerificaSenhaOperador);
    percorrer(z2, estVerificaSenhaOperador);
    const quint64 primeiro = j.PedidoMostrado();
    ASSERT_NE(primeiro, 0u);
    EXPECT_TRUE(z1.Portas().EstaSolicitandoSenhaOperador.at(1));

    // Terminal 1 is sent back to its configuration (a silent terminal): at
    // its next visit its request goes, and the window with it.
    z1.setEstadoAtual(estEnviaConfiguracao);
    // Visitar works on the current terminal, so it is chosen first.
    colecao->setNumZarvoAtual(1);
    colecao->Visitar();
    EXPECT_FALSE(j.isVisible());
    EXPECT_FALSE(z1.Portas().EstaSolicitandoSenhaOperador.at(1));
    // Only terminal 1's request is removed. Terminal 2's is still pending but not shown yet, as
    // the window is hidden until that terminal's visit.
    ASSERT_EQ(colecao->Autorizacoes().Pendentes().size(), 1u);
    EXPECT_EQ(colecao->Autorizacoes().Pendentes().front().numeroZarvo, 2);
    // An answer to the dropped request changes nothing.
    EXPECT_FALSE(colecao->Autorizacoes().Responder(primeiro, true));
    // A late consent must not be kept, or terminal 1 could find it at its next request and let
    // someone in unasked.
    EXPECT_TRUE(colecao->Autorizacoes().Liberadas().empty());
    // Terminal 2's request is shown at its next visit.
    colecao->PassoDe(estVerificaSenhaOperador)(z2);
    EXPECT_TRUE(j.isVisible());
    EXPECT_NE(j.PedidoMostrado(), primeiro);
    j.cmdCancelar_Click();
    colecao->PassoDe(estVerificaSenhaOperador)(z2);
    EXPECT_EQ(gravadora.negados(2), (std::vector<qint32> { 12 }));
}

TEST_P(Autorizacao, ReaderTwoIsQueuedWithoutTheWaitMessageWhenReaderOneIsEnabled)
{
    consentimentoNoDestino();
    // Every location asks, since consentimentoNoDestino covers A1 alone and the card is presented
    // at reader 2.
    exec(QStringLiteral("UPDATE LocaisDeAcesso SET SolicitarSenha = ?"), { true });
    carregar(0, { { 1, { { QStringLiteral("Leitor2Habilitado"), true } } } });
    janela();
    CZarvo &z = zarvo(1);
    ajustarConfiguracao(z, [&](ConfiguracaoZarvo &conf) { conf.ExibirFoto = true; });
    ASSERT_TRUE(ambiente->motor.apresentarCartao(1, 2, QStringLiteral("1001"), 1));
    // Counted after the card and before the steps, so a wait message sent on the way to the
    // waiting state would show as a difference.
    const size_t antes = mensagens(1).size();
    percorrer(z, estVerificaSenhaOperador);
    ASSERT_EQ(z.EstadoAtual(), estVerificaSenhaOperador);
    EXPECT_EQ(mensagens(1).size(), antes) << "no wait message at reader 2";
    EXPECT_TRUE(z.Portas().EstaSolicitandoSenhaOperador.at(2));
    EXPECT_EQ(gravadora.fotos, (std::vector<qint32> { 1 }));
    EXPECT_EQ(colecao->Autorizacoes().Pendentes().front().NumeroLeitor, 2);
}

TEST_P(Autorizacao, AManualReleaseCallsBackTheMethodItWasOpenedFor)
{
    carregar(0, { { 1, {} } });
    struct Caso
    {
        const char *login;
        const char *senha;
        bool cancelar;
        bool libera;
    };
    for (const Caso c : {
             Caso { "O'Neil", "Segredo1", false, true },
             Caso { "porteiro", "Porta22", false, false },
             Caso { "O'Neil", "Segredo1", true, false },
         }) {
        SCOPED_TRACE(std::string(c.login) + (c.cancelar ? " cancel" : " ok"));
        exec(QStringLiteral("DELETE FROM TrilhaAuditoria"));
        // Without a queue, and owned by nobody here: the window deletes itself once it is closed,
        // which the QPointer observes.
        auto *j = new frmAutorizacao(*ambiente->contexto, nullptr);
        QPointer<frmAutorizacao> vivo(j);
        std::vector<std::tuple<MetodoLiberacao, qint32, quint8>> liberacoes;
        int encerradas = 0;
        // The lambdas hold references to this round's locals and stay connected as long as the
        // window lives, so the window has to be gone before the round ends.
        QObject::connect(j, &frmAutorizacao::Liberar,
            [&](MetodoLiberacao m, qint32 z, quint8 r) { liberacoes.emplace_back(m, z, r); });
        QObject::connect(j, &frmAutorizacao::Encerrada, [&] { ++encerradas; });
        j->SolicitarAutorizacaoSimples(MetodoLiberacao::LiberarPorta2, 1, 2);
        EXPECT_EQ(j->Modo(), 1);
        EXPECT_TRUE(j->isVisible());
        // A manual release has no person or place, so a dash stands for each, in the window as in
        // the audit entry, and no time limit runs.
        EXPECT_EQ(j->lblPessoa->text(), QStringLiteral("-"));
        EXPECT_FALSE(j->tmrTimeout->isActive());
        digitar(*j, QString::fromUtf8(c.login), QString::fromUtf8(c.senha));
        if (c.cancelar)
            j->cmdCancelar_Click();
        else
            j->cmdOK_Click();
        // Encerrada comes exactly once however the window ends; Liberar comes only with a valid
        // consent and returns the method and numbers it was opened with.
        EXPECT_EQ(encerradas, 1);
        EXPECT_EQ(liberacoes.size(), c.libera ? 1u : 0u);
        if (c.libera) {
            EXPECT_EQ(
                liberacoes.front(), std::make_tuple(MetodoLiberacao::LiberarPorta2, 1, quint8(2)));
        }
        const auto linhas = auditoria();
        ASSERT_EQ(linhas.size(), c.cancelar ? 0u : 1u);
        if (!c.cancelar) {
            EXPECT_EQ(linhas[0].descricao, QStringLiteral("Lib. Acesso: -,- - MON"));
        }
        // No event loop runs in this test, so the pending deferred deletion is delivered by hand.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(vivo.isNull()) << "a manual-release window lives for one release";
    }
}

PORTARIS_AMBOS_MOTORES(Autorizacao);

} // namespace
