// The purge window and the connected stations window, offscreen, over a
// database of each engine: the purge with its refusals, confirmation,
// summary and failure, opened from the main window's tool; the stations
// list with its refresh.
#include "TesteJanela.h"

#include "CCifrel.h"

#include "../terminal/ZarvoPadrao.h"

#include "RegistroJanelas.h"
#include "frmListaIPConectado.h"
#include "frmMain.h"
#include "frmManutencaoBD.h"
#include "modOperador.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QDateEdit>
#include <QPointer>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <QTimer>

namespace {

// With the time left out this gives midnight, the first instant of the day, which the period
// limits below rely on.
QDateTime dh(int a, int m, int d, int h = 0, int mi = 0, int s = 0)
{
    return QDateTime(QDate(a, m, d), QTime(h, mi, s));
}

// Fixture for both windows. It fixes the clock, registers terminal 1 for the tickets, and opens
// windows through the registry. Message boxes go to roteiro, where a test queues its answers in
// respostas and reads back what was asked in pedidos.
class JanelasManutencao : public teste::TesteJanela
{
protected:
    void SetUp() override
    {
        TesteJanela::SetUp();
        // The return of a skipped or failed base SetUp does not stop this override, so it has to
        // check for itself before touching contexto.
        if (IsSkipped() || HasFatalFailure())
            return;
        // The period the window proposes depends on today, so the clock is held at 12 December
        // 2026, 10:00.
        contexto->DefinirRelogio([] { return dh(2026, 12, 12, 10); });
        // The terminal the tickets were read at.
        inserir(QStringLiteral("Zarvos"), zarvoPadrao(1));
    }

    // A window as the program opens it, through the window registry.
    template<typename Janela> std::unique_ptr<Janela> abrir(ContextoCliente &ctx, const char *nome)
    {
        const auto registro = RegistroJanelas::Programa();
        const auto *declaracao = registro.Procurar(QLatin1String(nome));
        // An ASSERT cannot be used in a function that returns a value. An unknown name is reported
        // here and gives a null pointer, which each caller must check.
        EXPECT_NE(declaracao, nullptr) << nome;
        // The window is made without a parent, so the unique_ptr is its sole owner. A window of
        // another type also comes back as null.
        std::unique_ptr<Janela> j(
            declaracao ? qobject_cast<Janela *>(declaracao->fabrica(ctx, nullptr)) : nullptr);
        if (j)
            j->show();
        return j;
    }

    std::unique_ptr<frmManutencaoBD> manutencao()
    {
        return abrir<frmManutencaoBD>(*contexto, "frmManutencaoBD");
    }

    // One event and one ticket at the same instant, so a period must remove equal numbers of both.
    // The ticket names terminal 1, inserted in SetUp.
    void eventoEBilhete(const QDateTime &quando)
    {
        exec(QStringLiteral("INSERT INTO Eventos (Tipo, DataHora) VALUES (1, ?)"), { quando });
        exec(QStringLiteral("INSERT INTO Bilhetes (COD_PESSOA, Tipo, NumZarvo, DataHora) "
                            "VALUES (1, 0, 1, ?)"),
            { quando });
    }

    qint64 auditorias()
    {
        return contar(QStringLiteral(
            "SELECT COUNT(*) FROM TrilhaAuditoria WHERE TPEVENTO = 'MANUTENCAO_DB'"));
    }
};

TEST_P(JanelasManutencao, ThePurgeIsRefusedOrAskedAndThenDeletesThePeriodAndCloses)
{
    // The four instants stand on either side of both limits. For 1 October to 12 December, the
    // first second of the period and the last are inside, while 30 September 23:59:59 and 13
    // December 00:00 are outside, so two of four go.
    for (const QDateTime &q : { dh(2026, 9, 30, 23, 59, 59), dh(2026, 10, 1),
             dh(2026, 12, 12, 23, 59, 59), dh(2026, 12, 13) })
        eventoEBilhete(q);
    auto j = manutencao();
    ASSERT_TRUE(j);
    EXPECT_EQ(j->windowTitle(), texto(3201));
    EXPECT_EQ(j->cmdExcluir->text(), QStringLiteral("E&xcluir"));
    EXPECT_EQ(j->chkVisitantes->text(), texto(3205));
    // These dates are the window's own proposal from the fixed clock: the end is today, the start
    // 1 October.
    EXPECT_EQ(j->dtpInicio->date(), QDate(2026, 10, 1));
    EXPECT_EQ(j->dtpFim->date(), QDate(2026, 12, 12));
    EXPECT_FALSE(
        j->chkEventos->isChecked() || j->chkBilhetes->isChecked() || j->chkVisitantes->isChecked());

    // Nothing ticked, then an inverted period: refused, focus on what to mend.
    j->cmdExcluir->click();
    j->chkEventos->click();
    // One day after the end date of 12 December, the smallest inversion there can be.
    j->dtpInicio->setDate(QDate(2026, 12, 13));
    j->cmdExcluir->click();
    ASSERT_EQ(roteiro->textos(), (QStringList { texto(3212), texto(3208) }));
    for (const auto &p : roteiro->pedidos) {
        EXPECT_EQ(p.titulo, texto(3201));
        EXPECT_EQ(p.botoes, modGlobal::vbExclamation);
    }
    EXPECT_EQ(j->focusWidget(), j->dtpInicio);

    // No to the question deletes nothing and keeps the window.
    j->dtpInicio->setDate(QDate(2026, 10, 1));
    j->chkBilhetes->click();
    roteiro->pedidos.clear();
    // Queues the answer to the next question; the click below uses it up.
    roteiro->respostas = { modGlobal::vbNo };
    j->cmdExcluir->click();
    ASSERT_EQ(roteiro->pedidos.size(), 1);
    EXPECT_EQ(roteiro->pedidos[0].texto, ManutencaoBD::TextoConfirmacao(j->Escolha()));
    // The second button, No, is the default, so pressing Enter without reading does not delete.
    EXPECT_EQ(roteiro->pedidos[0].botoes,
        modGlobal::vbYesNo | modGlobal::vbQuestion | modGlobal::vbDefaultButton2);
    EXPECT_TRUE(j->isVisible());
    EXPECT_EQ(contar(QStringLiteral("SELECT COUNT(*) FROM Eventos")), 4);
    EXPECT_EQ(auditorias(), 0);

    // Yes: both days whole, the summary, the entry, and the window closes.
    roteiro->pedidos.clear();
    // No answer is queued this time, and the purge goes ahead: an unscripted question counts as
    // accepted.
    j->cmdExcluir->click();
    ASSERT_EQ(roteiro->pedidos.size(), 2);
    // The summary names only the kinds that were ticked, so visitors do not appear.
    EXPECT_EQ(roteiro->pedidos[1].texto,
        QStringLiteral("Foram excluídos:\r\n\r\n2 eventos\r\n2 bilhetes"));
    EXPECT_EQ(roteiro->pedidos[1].botoes, modGlobal::vbInformation);
    EXPECT_EQ(roteiro->pedidos[1].titulo, texto(3201));
    EXPECT_FALSE(j->isVisible());
    EXPECT_EQ(j->result(), QDialog::Accepted);
    EXPECT_EQ(contar(QStringLiteral("SELECT COUNT(*) FROM Eventos")), 2);
    EXPECT_EQ(contar(QStringLiteral("SELECT COUNT(*) FROM Bilhetes")), 2);
    // The audit text, unlike the summary, names all three kinds with Sim or Não, followed by the
    // period. Exactly one entry must match it.
    EXPECT_EQ(contar(QStringLiteral("SELECT COUNT(*) FROM TrilhaAuditoria WHERE TPEVENTO = "
                                    "'MANUTENCAO_DB' AND DESCALT = ?"),
                  { QStringLiteral("DEL Bilhetes:Sim ,Eventos:Sim ,Visitantes:Não De: 01/10/2026 "
                                   "até: 12/12/2026") }),
        1);
}

TEST_P(JanelasManutencao, AFailedPurgeShowsTheFailureAndKeepsTheWindowAndItsChoices)
{
    eventoEBilhete(dh(2026, 11, 1));
    exec(QStringLiteral("INSERT INTO Pessoas (COD_PESSOA, Tipo) VALUES (70, 1)"));
    exec(QStringLiteral("INSERT INTO Visitantes (COD_PESSOA, Nome) VALUES (70, 'V')"));
    // The visit falls inside the proposed period, which brings visitor 70 into the purge.
    exec(QStringLiteral("INSERT INTO Visitas (COD_VISITANTE, VALIDADE_INICIO, VALIDADE_FIM, "
                        "PassouCartao) VALUES (70, ?, ?, 1)"),
        { dh(2026, 11, 1), dh(2026, 11, 2) });
    // A record that refers to the visitor refuses his delete.
    inserir(QStringLiteral("FuncionariosIntegracao"),
        { { QStringLiteral("COD_PESSOA"), 70 },
            { QStringLiteral("NomeExibicao"), QStringLiteral("x") },
            { QStringLiteral("PIS"), QStringLiteral("1") } });
    auto j = manutencao();
    ASSERT_TRUE(j);
    j->chkEventos->click();
    j->chkVisitantes->click();
    j->cmdExcluir->click();
    // The first request is the confirmation, the second the failure.
    ASSERT_EQ(roteiro->pedidos.size(), 2);
    EXPECT_EQ(roteiro->pedidos[1].botoes, modGlobal::vbCritical);
    // A failure carries the application's title, where the refusals and the summary carry the
    // window's own.
    EXPECT_EQ(roteiro->pedidos[1].titulo, modGlobal::TituloAplicacao());
    EXPECT_TRUE(roteiro->pedidos[1].texto.startsWith(QStringLiteral("\r\r")));
    // Override cursors are stacked for the whole application, so one left behind by the failure
    // would stay over every window.
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
    EXPECT_TRUE(j->isVisible());
    EXPECT_TRUE(j->chkEventos->isChecked() && j->chkVisitantes->isChecked());
    // The events went before the visitors failed.
    EXPECT_EQ(contar(QStringLiteral("SELECT COUNT(*) FROM Eventos")), 0);
    EXPECT_EQ(contar(QStringLiteral("SELECT COUNT(*) FROM Pessoas WHERE COD_PESSOA = 70")), 1);
    // The purge's entry, then its outcome.
    EXPECT_EQ(auditorias(), 2);
    // One of the two entries must be the interruption, so the trail shows that the purge did not
    // finish.
    EXPECT_EQ(contar(QStringLiteral("SELECT COUNT(*) FROM TrilhaAuditoria WHERE TPEVENTO = "
                                    "'MANUTENCAO_DB' AND DESCALT LIKE 'DEL interrompida%'")),
        1);
}

TEST_P(JanelasManutencao, TheMaintenanceToolOpensTheWindowModallyAndCancelWritesNothing)
{
    eventoEBilhete(dh(2026, 11, 1));
    // The operator's level is set before the main window is built and the tool dispatched.
    contexto->OperadorSessao.NivelDeAcesso = SessaoOperador::NivelAdministrador;
    const RegistroJanelas janelas = RegistroJanelas::Programa();
    frmMain principal(*contexto, janelas);
    QPointer<frmManutencaoBD> aberta;
    bool modal = false;
    // Despachar does not return while the modal window is open, so the timer is queued first and
    // fires inside that window's event loop. The locals it captures outlive the call.
    QTimer::singleShot(0, [&aberta, &modal] {
        // The cast gives null if another window, or none, is modal; modal then stays false and the
        // test fails below.
        aberta = qobject_cast<frmManutencaoBD *>(QApplication::activeModalWidget());
        if (aberta) {
            modal = true;
            aberta->chkEventos->click();
            aberta->cmdCancelar->click();
        }
    });
    principal.Despachar(QStringLiteral("tolManutencaoBD"));
    EXPECT_TRUE(modal);
    // Closed and gone once the dispatch returns.
    EXPECT_TRUE(aberta.isNull());
    // Events were ticked before the cancel, yet no question may appear.
    EXPECT_TRUE(roteiro->pedidos.isEmpty());
    EXPECT_EQ(contar(QStringLiteral("SELECT COUNT(*) FROM Eventos")), 1);
    EXPECT_EQ(auditorias(), 0);
}

TEST_P(JanelasManutencao, TheStationsWindowListsTheMachinesWithASessionNewestFirst)
{
    // The window runs over a connection opened as the program opens it,
    // which names this machine to the server.
    const QString maquina = modOperador::NomeComputador();
    ASSERT_FALSE(maquina.isEmpty());
    // Copies the fixture's connection settings and changes only the machine name. The connection
    // is declared before the context and the window that use it, so it is destroyed after them.
    platform::database::ParametrosConexao p = conexao().parametros();
    p.maquina = maquina;
    platform::database::Conexao propria;
    ASSERT_TRUE(propria.abrir(p).ok());
    ContextoCliente ctx(propria);

    auto estacao = [this](const QString &m, const QVariant &ip, const QDateTime &quando) {
        exec(QStringLiteral("INSERT INTO MaquinasConectadas (Maquina, Usuario, UltimoLogin, "
                            "IPEstacao) VALUES (?, ?, ?, ?)"),
            { m, QString(QStringLiteral("u-") + m), quando, ip });
    };
    // A null variant of string type stores NULL as the address, which the list must show as an
    // empty cell. This machine has two rows on different days, while FECHADA has the newest row
    // but no session.
    estacao(maquina, QVariant(QMetaType(QMetaType::QString)), dh(2026, 12, 1, 8));
    estacao(maquina, QStringLiteral("10.0.0.1"), dh(2026, 12, 2, 8));
    estacao(QStringLiteral("FECHADA"), QStringLiteral("10.0.0.2"), dh(2026, 12, 3, 8));

    auto j = abrir<frmListaIPConectado>(ctx, "frmListaIPConectado");
    ASSERT_TRUE(j);
    EXPECT_EQ(j->windowTitle(), QStringLiteral("Usuários conectados ao Portaris Cliente"));
    EXPECT_EQ(j->cmdAtualizar->text(), texto(1348));
    QStringList cabecalho;
    for (int c = 0; c < j->grdIps->columnCount(); ++c)
        cabecalho << j->grdIps->horizontalHeaderItem(c)->text();
    EXPECT_EQ(cabecalho,
        (QStringList { QStringLiteral("Usuário"), QStringLiteral("Endereço IP da estação"),
            QStringLiteral("Máquina"), QStringLiteral("Último Acesso") }));

    // Each row is flattened to one string with bars between its cells, so an empty address shows
    // as two bars together.
    auto linhas = [&j] {
        QStringList l;
        for (int r = 0; r < j->grdIps->rowCount(); ++r) {
            QStringList celulas;
            for (int c = 0; c < j->grdIps->columnCount(); ++c) {
                const QTableWidgetItem *item = j->grdIps->item(r, c);
                celulas << (item ? item->text() : QString());
            }
            l << celulas.join(QLatin1Char('|'));
        }
        return l;
    };
    const QString u = QStringLiteral("u-") + maquina;
    // Newest first: 2 December stands above 1 December. FECHADA, from 3 December, goes on top
    // where it is listed at all.
    QStringList esperadas { u + QStringLiteral("|10.0.0.1|") + maquina
            + QStringLiteral("|02/12/2026 08:00:00"),
        u + QStringLiteral("||") + maquina + QStringLiteral("|01/12/2026 08:00:00") };
    // Without sessions to ask, every row is listed and none deleted.
    if (!postgres())
        esperadas.prepend(QStringLiteral("u-FECHADA|10.0.0.2|FECHADA|03/12/2026 08:00:00"));
    EXPECT_EQ(linhas(), esperadas);
    // On PostgreSQL, opening the list also deletes the rows of machines without a session, so
    // reading it changes the table.
    EXPECT_EQ(contar(QStringLiteral("SELECT COUNT(*) FROM MaquinasConectadas WHERE Maquina = "
                                    "'FECHADA'")),
        postgres() ? 0 : 1);

    // A refresh with no station left keeps one empty row.
    exec(QStringLiteral("DELETE FROM MaquinasConectadas"));
    j->cmdAtualizar->click();
    // Four empty cells joined by three bars.
    EXPECT_EQ(linhas(), QStringList { QStringLiteral("|||") });
    EXPECT_TRUE(roteiro->pedidos.isEmpty());

    // Where logins are enciphered the station row holds the cipher; the
    // operator reads the login.
    exec(QStringLiteral("UPDATE PoliticaSeguranca SET HabilitarCriptoSenhaLogin = ?"), { true });
    exec(QStringLiteral("INSERT INTO MaquinasConectadas (Maquina, Usuario, UltimoLogin) VALUES "
                        "(?, ?, ?)"),
        { maquina, ctx.Cifrel().CriptText(QStringLiteral("maria")), dh(2026, 12, 4, 8) });
    j->cmdAtualizar->click();
    // A single row: the empty one appears only when there is no station to list. The address was
    // left out of the insert, hence the two bars.
    EXPECT_EQ(linhas(),
        QStringList {
            QStringLiteral("maria||") + maquina + QStringLiteral("|04/12/2026 08:00:00") });
    j->cmdCancelar->click();
    EXPECT_FALSE(j->isVisible());
}

// Instantiates the suite; the cases that differ between engines ask postgres() at run time.
PORTARIS_AMBOS_MOTORES(JanelasManutencao);

} // namespace
