// The settings dialog offscreen, over a database of each engine: its pages
// filled from the run's configuration, the checks of OK in their order, the
// save with its entries, the function keys, the rights, Cancel, and the
// buttons that open other windows.
#include "TesteJanela.h"

#include "frmConfiguracoes.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTimer>

namespace {

// Shared steps of the settings tests. A test first writes its rows with exec, then calls abrir,
// which reloads contexto->Config from the database before the dialog reads it; rows written after
// that call do not reach the open dialog. After ok, mensagens() tells what that click reported and
// entradas() what the audit trail holds so far.
class JanelaConfiguracoes : public teste::TesteJanela
{
protected:
    void SetUp() override
    {
        TesteJanela::SetUp();
        // GTEST_SKIP and the ASSERT macros return only from the function they stand in, so a skip
        // or failure inside the base SetUp has to be noticed here, before contexto is used.
        if (IsSkipped() || HasFatalFailure())
            return;
        contexto->OperadorSessao.Nome = QStringLiteral("Admin");
    }

    // The dialog as the main window opens it, over the run's configuration
    // as loaded at start.
    std::unique_ptr<frmConfiguracoes> abrir(qint32 nivel = SessaoOperador::NivelAdministrador)
    {
        // EXPECT rather than ASSERT, because ASSERT needs a function returning void. A failed load
        // is recorded and the dialog is still opened.
        EXPECT_TRUE(modConfig::CarregarConfiguracoes(conexao(), contexto->Config).ok);
        return TesteJanela::abrir<frmConfiguracoes>(QStringLiteral("frmConfiguracoes"), nivel);
    }

    void ok(frmConfiguracoes &j)
    {
        // Emptied before the click, so a check of mensagens() afterwards sees the messages of this
        // OK alone and not those of earlier steps in the same test.
        roteiro->pedidos.clear();
        QTest::mouseClick(j.cmdOk, Qt::LeftButton);
    }

    QStringList entradas()
    {
        QStringList d;
        // Ordered by the entry's number, so that tests can compare the sequence of entries and not
        // just their presence.
        auto r = conexao().consultar(
            QStringLiteral("SELECT DescAlt FROM TrilhaAuditoria ORDER BY IDAUDITORIA"));
        // The result already stands on its first row. The end is tested before reading, so an
        // empty trail gives an empty list.
        for (; !r.eof(); r.proximo())
            d << r.texto(QStringLiteral("DescAlt"));
        return d;
    }
};

TEST_P(JanelaConfiguracoes, OpensFilledAndOkWithoutChangesWritesNoEntry)
{
    // Mode 1 is the variable port and 5 is no offline list mode the page knows. Both are written
    // before abrir so that the dialog starts from them.
    exec(QStringLiteral("UPDATE Configuracoes SET Comunicacao = 1, PortaTCP = 4100, "
                        "ListaOffline = 5"));
    auto j = abrir();
    ASSERT_TRUE(j);
    EXPECT_EQ(j->windowTitle(), texto(2601));
    // The administrator, the default level of abrir, gets six tabs; the rights test below gets
    // five for levels 4 and 1.
    EXPECT_EQ(j->tabConfig->count(), 6);
    EXPECT_EQ(j->tabConfig->tabText(5), texto(13513));
    EXPECT_EQ(j->tabConfig->tabToolTip(0), texto(2605));
    // Opening in the variable-port mode shows no warning.
    EXPECT_TRUE(mensagens().isEmpty());
    EXPECT_EQ(j->cboComunicacao->currentData().toInt(), 1);
    EXPECT_EQ(j->txtPortaTCP->text(), QStringLiteral("4100"));
    EXPECT_TRUE(j->cboPorta->isHidden());
    EXPECT_TRUE(j->optListaLiberada->isChecked());
    EXPECT_EQ(j->txtNumeroDigitos->text(), QStringLiteral("14"));
    EXPECT_FALSE(j->txtTempoBuscaDigitais->isEnabled());
    EXPECT_FALSE(j->cboTamanhoLista->isEnabled());
    // The database location shown is the connection's.
    EXPECT_EQ(j->lblCaminhoBDVal->text(), conexao().parametros().local);

    ok(*j);
    EXPECT_EQ(j->result(), QDialog::Accepted);
    EXPECT_TRUE(mensagens().isEmpty());
    // The unknown offline list mode was shown as "Liberada" and stored so,
    // the one change.
    EXPECT_EQ(entradas(), QStringList { QStringLiteral("Zarvos: Lista Offline") });
    // The stored 5 became 0 by confirming the page as it was shown, without touching the control.
    EXPECT_EQ(valor(QStringLiteral("SELECT ListaOffline FROM Configuracoes")).toInt(), 0);

    // Opened again and confirmed as it is: nothing more.
    auto k = abrir();
    // This opening reads the 0 just stored, so page and database agree. The trail is not emptied
    // in between, hence one entry in total and not none.
    ok(*k);
    EXPECT_EQ(k->result(), QDialog::Accepted);
    EXPECT_EQ(entradas().size(), 1);
}

TEST_P(JanelaConfiguracoes, BothDisplayLinesOfKeyThreeGiveTwoEntriesInOrder)
{
    // Both lines start with known texts, so that typing others is a change in each. The flag is
    // bound as a parameter, which lets one statement serve each engine.
    exec(QStringLiteral("UPDATE Funcoes SET Habilitada = ?, Tempo = 5, Linha1 = 'A', "
                        "Linha2 = 'B' WHERE COD_FUNCAO = 3"),
        { true });
    auto j = abrir();
    ASSERT_TRUE(j);
    j->tabConfig->setCurrentIndex(FormularioConfiguracoes::Funcoes);
    j->tabFuncoes->setCurrentIndex(3);
    // Tab index and key number agree here. The test stops if they do not, as the typing below
    // would change another key.
    ASSERT_EQ(j->FuncaoAtual(), 3);
    EXPECT_TRUE(j->chkFuncaoHabilitada->isChecked());
    EXPECT_EQ(j->txtDisplayL1->text(), QStringLiteral("A"));
    digitar(j->txtDisplayL1, QStringLiteral("BEM VINDO"));
    digitar(j->txtDisplayL2, QStringLiteral("ENTRADA"));
    ok(*j);
    EXPECT_EQ(j->result(), QDialog::Accepted);
    EXPECT_EQ(entradas(),
        (QStringList { QStringLiteral("Funções: Função 3 - Display Linha 1"),
            QStringLiteral("Funções: Função 3 - Display Linha 2") }));
    // The configuration in memory is updated by the save itself: nothing has reloaded it since the
    // dialog was opened.
    EXPECT_EQ(contexto->Config.Funcoes[3].Linha1, QStringLiteral("BEM VINDO"));
}

TEST_P(JanelaConfiguracoes, FunctionKeysFollowTheirRulesAndDisabledKeysLeaveTheTerminals)
{
    // The terminal starts with 16 | 4 = 20 as its enabled keys. The ten parameters are that number
    // and nine false flags.
    exec(QStringLiteral("INSERT INTO Zarvos (Numero, FuncoesHabilitadas, ExibirFoto, "
                        "Leitor1NegaVisitante, Leitor2NegaVisitante, CatUnidirecional, ReleSirene, "
                        "DuracaoSirene, Leitor1BaixaAutomatica, Leitor2BaixaAutomatica, "
                        "BalcaoBidirecional, UsaBiometria, EquipamentoBiometria, HabMsgVerLeitor2) "
                        "VALUES (1, ?, ?, ?, ?, ?, 0, 0, ?, ?, ?, ?, 1, ?)"),
        QVariantList { 16 | 4 } + QVariantList(9, false));
    // Keys 1 and 3 are stored with both the route and the antipassback check on, a pair the page
    // does not show together: the route stays and antipassback is cleared, also in what is saved.
    exec(QStringLiteral("UPDATE Funcoes SET Habilitada = ?, Tempo = 5, ConsultaRota = ?, "
                        "ConsultaAntipassback = ? WHERE COD_FUNCAO IN (1, 3)"),
        { true, true, true });
    auto j = abrir();
    ASSERT_TRUE(j);
    j->tabFuncoes->setCurrentIndex(1);
    EXPECT_FALSE(j->chkConsultaAntipassback->isChecked());
    // Leaving an enabled key with a time out of range stays on it.
    for (const char *tempo : { "", "0", "16" }) {
        // The three cases are no number at all, one below the lowest time (1) and one above the
        // highest (15).
        digitar(j->txtTempoFuncao, QString::fromLatin1(tempo));
        roteiro->pedidos.clear();
        // The move to key 2 is taken back by the dialog. The tab shown and the key being edited
        // are both checked, since edits would go to the wrong key if they differed. Going back
        // must not report a second time, so exactly one message is expected.
        j->tabFuncoes->setCurrentIndex(2);
        EXPECT_EQ(j->FuncaoAtual(), 1) << tempo;
        EXPECT_EQ(j->tabFuncoes->currentIndex(), 1) << tempo;
        EXPECT_EQ(mensagens(),
            QStringList { QStringLiteral("O tempo da função deve estar entre 1 e 15!") });
    }
    // 7 lies between 1 and 15, so the move to key 2 further down is accepted.
    digitar(j->txtTempoFuncao, QStringLiteral("7"));
    // The date and time stand in line 1 as one marker character.
    j->chkFuncaoDataHora->click();
    EXPECT_FALSE(j->txtDisplayL1->isEnabled());
    // Checking "Habilitada" on a disabled key offers no turnstile release.
    j->tabFuncoes->setCurrentIndex(2);
    ASSERT_EQ(j->FuncaoAtual(), 2);
    EXPECT_FALSE(j->txtDisplayL2->isEnabled());
    j->chkFuncaoHabilitada->click();
    EXPECT_TRUE(j->txtDisplayL2->isEnabled());
    EXPECT_EQ(j->cboLiberaCatraca->currentIndex(), 0);
    EXPECT_FALSE(j->chkConsultaNumeroDeEntradas->isEnabled());
    // The number-of-entries check depends on the time zone check: ticking the latter makes the
    // former available but does not tick it.
    j->chkConsultaZonaDeTempo->click();
    EXPECT_TRUE(j->chkConsultaNumeroDeEntradas->isEnabled());
    EXPECT_FALSE(j->chkConsultaNumeroDeEntradas->isChecked());
    // Key 2 goes back to disabled, so that once key 3 is off too, key 1 is the one of the three
    // left enabled at the save.
    j->chkFuncaoHabilitada->click();
    // Key 3 switched off.
    j->tabFuncoes->setCurrentIndex(3);
    j->chkFuncaoHabilitada->click();
    EXPECT_TRUE(j->txtDisplayL1->text().isEmpty());
    ok(*j);
    EXPECT_EQ(j->result(), QDialog::Accepted);
    // From 20, switching off key 3 takes away 16 and leaves 4. The terminal's own row is rewritten
    // by the save, not only the table of keys.
    EXPECT_EQ(valor(QStringLiteral("SELECT FuncoesHabilitadas FROM Zarvos")).toInt(), 4);
    EXPECT_EQ(contexto->Config.Funcoes[1].Linha1, QString(QChar(254)));
    EXPECT_EQ(contexto->Config.Funcoes[1].Tempo, 7);
    EXPECT_FALSE(contexto->Config.Funcoes[1].ConsultaAntipassback);
    EXPECT_FALSE(contexto->Config.Funcoes[3].Habilitada);
}

TEST_P(JanelaConfiguracoes, TheFirstFailingCheckIsReportedAndTheDialogStays)
{
    // Ana's row starts with two wrong passwords counted, which the refused saves below must leave
    // alone.
    operador(10, QStringLiteral("Ana"), QStringLiteral("ana"), QStringLiteral("x1"), 1, false, 2);
    exec(QStringLiteral("UPDATE PoliticaSeguranca SET BloqueioAposNMalSucedidas = 3"));
    auto j = abrir();
    ASSERT_TRUE(j);
    // Several pages hold wrong values: the badge check comes first.
    digitar(j->txtMargemEsquerda, QStringLiteral("abc"));
    digitar(j->txbCompMinimo, QStringLiteral("0"));
    ok(*j);
    EXPECT_EQ(mensagens(), QStringList { texto(2679) });
    EXPECT_TRUE(j->isVisible());
    // The margin has to be valid before the loop, or its check would answer each OK and the
    // password checks would not be reached.
    digitar(j->txtMargemEsquerda, QStringLiteral("1"));
    // A case without a message only types its value. It puts a field right so that the check of
    // the next field can be reached.
    struct Caso
    {
        QLineEdit *campo;
        const char *valor;
        const char *mensagem;
    };
    // The values lie just outside the limits: 0 under 1, 16 over 15 and 9 over 8. The 4 makes the
    // length valid before the attempts are tried.
    const Caso casos[] = {
        { j->txbCompMinimo, "0", "Valor inválido para o tamanho da senha! (No mínimo: 1)" },
        { j->txbCompMinimo, "16", "Valor inválido para o tamanho da senha! (No máximo: 15)" },
        { j->txbCompMinimo, "4", nullptr },
        { j->txbNumBloqTentativas, "9",
            "Valor inválido para a quantidade de retentativas! (No máximo: 8)" },
    };
    for (const Caso &c : casos) {
        digitar(c.campo, QString::fromLatin1(c.valor));
        if (!c.mensagem)
            continue;
        ok(*j);
        EXPECT_EQ(mensagens(), QStringList { QString::fromUtf8(c.mensagem) });
        // A refusal also leads the operator to the place: the security page is brought forward and
        // the focus goes to the refused box.
        EXPECT_EQ(j->tabConfig->currentIndex(), FormularioConfiguracoes::Seguranca);
        EXPECT_EQ(j->focusWidget(), c.campo);
        EXPECT_TRUE(j->isVisible());
    }
    // A refused OK resets no counter; a saved new threshold does.
    EXPECT_EQ(contar(QStringLiteral("SELECT CountSenhaInvalida FROM Funcionarios")), 2);
    // The stored threshold was 3, so 5 is a real change, and it is this change that sets the
    // counter back to 0.
    digitar(j->txbNumBloqTentativas, QStringLiteral("5"));
    ok(*j);
    EXPECT_EQ(j->result(), QDialog::Accepted);
    EXPECT_EQ(contar(QStringLiteral("SELECT CountSenhaInvalida FROM Funcionarios")), 0);
    // The trail holds the two security values; the margin typed as 1 leaves no entry.
    EXPECT_EQ(entradas(),
        (QStringList { QStringLiteral("Segurança: Tamanho mínimo da senha"),
            QStringLiteral("Segurança: Bloqueio de conta após quantas tentativas") }));
}

TEST_P(JanelaConfiguracoes, RecordedEventsAreStoredAsTheirBits)
{
    for (bool primeiro : { false, true }) {
        SCOPED_TRACE(primeiro);
        auto j = abrir();
        ASSERT_TRUE(j);
        // All boxes are cleared first, so the number stored comes from the first box alone and not
        // from what was ticked at opening.
        for (QCheckBox *c : j->chkEventos)
            c->setChecked(false);
        j->chkEventos[0]->setChecked(primeiro);
        ok(*j);
        EXPECT_EQ(j->result(), QDialog::Accepted);
        // The first box is worth 2, not 1: with it alone ticked the column holds 2, with none
        // ticked 0.
        EXPECT_EQ(valor(QStringLiteral("SELECT GravaEventos FROM Configuracoes")).toInt(),
            primeiro ? 2 : 0);
    }
}

TEST_P(JanelaConfiguracoes, RightsDecideTabsAndOk)
{
    {
        // The inner block destroys this dialog before the next one is opened at another level.
        auto j = abrir(4);
        ASSERT_TRUE(j);
        EXPECT_FALSE(j->cmdOk->isEnabled());
        EXPECT_EQ(j->tabConfig->count(), 5);
        // Nor does the logic save for this level, whatever asks it.
        j->Formulario().Edicao.EtiqLinhas = 9;
        // Called directly on the logic with a changed value, past the disabled button, to show
        // that the right is checked there as well.
        EXPECT_EQ(j->Formulario().Salvar(), FormularioConfiguracoes::Resultado::Recusado);
        QTest::mouseClick(j->cmdCancelar, Qt::LeftButton);
        EXPECT_EQ(j->result(), QDialog::Rejected);
    }
    // A minimum of 0 is what the administrator's OK refuses in the test above. Level 1 has five
    // tabs, and its OK must go through and leave the 0 stored.
    exec(QStringLiteral("UPDATE PoliticaSeguranca SET CompMinDigitSenha = 0"));
    auto j = abrir(1);
    ASSERT_TRUE(j);
    EXPECT_EQ(j->tabConfig->count(), 5);
    EXPECT_TRUE(j->cmdOk->isEnabled());
    // A stored value the page would refuse does not stop another level's OK,
    // and the security values stay as they are.
    j->chkDesabilitaWebServer->setChecked(!j->chkDesabilitaWebServer->isChecked());
    ok(*j);
    EXPECT_EQ(j->result(), QDialog::Accepted);
    EXPECT_EQ(valor(QStringLiteral("SELECT CompMinDigitSenha FROM PoliticaSeguranca")).toInt(), 0);
    EXPECT_TRUE(entradas().isEmpty());
}

TEST_P(JanelaConfiguracoes, CancelUndoesEveryEditAndTheWarningComesOnlyWhenChosen)
{
    auto j = abrir();
    ASSERT_TRUE(j);
    // Kept before the edits, for the comparison after Cancel.
    const bool saida = contexto->Config.LiberaSaidaVisita;
    j->ckbLiberaSaidaVisita->setChecked(!saida);
    j->chkDesabilitaWebServer->setChecked(!contexto->Config.DesabilitaWebServer);
    j->tabFuncoes->setCurrentIndex(2);
    j->chkFuncaoHabilitada->click();
    digitar(j->txtTempoFuncao, QStringLiteral("3"));
    // The time 3 is in range, so leaving key 2 is accepted. Cancel then has to undo an edit on a
    // key that is no longer shown.
    j->tabFuncoes->setCurrentIndex(4);
    // Choosing the variable port warns; serial with no port picks COM1.
    roteiro->pedidos.clear();
    j->cboComunicacao->setCurrentIndex(1);
    EXPECT_EQ(mensagens(), QStringList { texto(2742) });
    j->cboComunicacao->setCurrentIndex(0);
    EXPECT_EQ(j->cboPorta->currentIndex(), 0);
    QTest::mouseClick(j->cmdCancelar, Qt::LeftButton);
    EXPECT_EQ(contexto->Config.LiberaSaidaVisita, saida);
    // Key 2 was ticked above, so false here means the configuration in memory did not keep the
    // edit.
    EXPECT_FALSE(contexto->Config.Funcoes[2].Habilitada);
    EXPECT_TRUE(entradas().isEmpty());
    // Reopened, it shows the stored keys.
    auto k = abrir();
    // abrir has reloaded the configuration, so this looks at the database, where the check above
    // looked at memory.
    k->tabFuncoes->setCurrentIndex(2);
    EXPECT_FALSE(k->chkFuncaoHabilitada->isChecked());
}

TEST_P(JanelaConfiguracoes, TheRenamingButtonOpensItsRegisterAndMissingWindowsAreDisabled)
{
    auto j = abrir();
    ASSERT_TRUE(j);
    EXPECT_TRUE(j->cmRenomearpalavras->isEnabled());
    EXPECT_TRUE(j->btnConfigVisitantes->isEnabled());
    EXPECT_TRUE(j->btnIntegracaoGerenciador->isEnabled());
    EXPECT_TRUE(j->cmdUsuariosConectados->isHidden());
    struct Botao
    {
        QPushButton *botao;
        const char *janela;
    };
    for (const Botao &b : { Botao { j->cmRenomearpalavras, "frmCadRenomear" },
             Botao { j->btnIntegracaoGerenciador, "frmConfigGerenciadorRep" },
             Botao { j->btnConfigVisitantes, "frmConfigVisitantes" } }) {
        QString aberta;
        // Queued before the click, because the click does not return while the modal window is
        // open. The timer runs inside that window's event loop, notes its name and closes it. If
        // no modal window is up, the name stays empty and the comparison fails.
        QTimer::singleShot(0, [&aberta] {
            if (QWidget *w = QApplication::activeModalWidget()) {
                aberta = w->objectName();
                w->close();
            }
        });
        QTest::mouseClick(b.botao, Qt::LeftButton);
        EXPECT_EQ(aberta, QLatin1String(b.janela));
    }
}

// The bodies of TEST_P run only for a suite that is instantiated, so a new fixture class needs a
// line of its own here.
PORTARIS_AMBOS_MOTORES(JanelaConfiguracoes);

} // namespace
