// The card windows offscreen on both engines, as the operator sees them:
// the card register with its holder line, bar-code lock and take-back; the
// card range; the list of cards exempt from the finger check.
#include "TesteJanelaCadastro.h"

#include "CampoNumeroCartao.h"
#include "frmCadCartoes.h"
#include "frmCadCartoesSemDigital.h"
#include "frmCadFaixaCartoes.h"
#include "frmMain.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTableWidget>

namespace {

// Tests of three card windows against one seeded database. The helpers write rows straight into
// the tables, a window is then opened and driven by clicks and typed text, and the checks read
// both its widgets and the rows it left behind. Rows are seeded before the window opens, because
// the tests expect them on show at once. Dialogs are scripted through roteiro: answers are queued
// before the click that asks for them, and mensagens() gives the texts that were shown.
class JanelasCartoes : public teste::TesteJanelaCadastro<frmCadCartoes>
{
protected:
    void SetUp() override
    {
        TesteJanelaCadastro::SetUp();
        // A skip or a fatal failure inside the base SetUp() returns only from that function, so
        // this one has to look for it before it touches the database.
        if (IsSkipped() || HasFatalFailure())
            return;
        exec(QStringLiteral("UPDATE Auditoria SET AltCartoes = ?"), { true });
    }
    // The number goes into both NUM_CARTAO and CodigoDeBarras, so tests may query by either.
    // Without codPessoa the holder is NULL and the card is free. EnviadoListaSemDigital starts at
    // 1, so a 0 found later was written by the window under test.
    void cartao(const QString &numero, const QVariant &codPessoa = {}, int semDigital = 0)
    {
        exec(QStringLiteral(
                 "INSERT INTO Cartoes (NUM_CARTAO, CodigoDeBarras, COD_PESSOA, DarBaixa, "
                 "Offline, SemDigital, EnviadoListaSemDigital) VALUES (?, ?, ?, ?, ?, ?, 1)"),
            { numero, numero, codPessoa, false, false, semDigital });
    }
    // Both rows share one COD_PESSOA, the code that cartao() takes as the holder. The name is what
    // the register shows as the card's owner.
    void funcionario(qint32 cod, const QString &nome)
    {
        exec(QStringLiteral("INSERT INTO Pessoas (COD_PESSOA, Tipo) VALUES (?, 0)"), { cod });
        exec(QStringLiteral(
                 "INSERT INTO Funcionarios (COD_PESSOA, Nome, NivelDeAcesso) VALUES (?, ?, ?)"),
            { cod, nome, 1 });
    }
    // The condition is joined to the statement as it stands, so it must be complete SQL with its
    // own quotes.
    qint64 cartoes(const QString &condicao)
    {
        return contar(QStringLiteral("SELECT COUNT(*) FROM Cartoes WHERE ") + condicao);
    }
};

TEST_P(JanelasCartoes, TheCardRegisterShowsTheHolderLocksTheBarCodeAndTakesTheCardBack)
{
    funcionario(11, QStringLiteral("Ana"));
    // Card 10 is inserted before 9 and also sorts before it as text, so a window that opens on 9
    // can only be ordering by number.
    cartao(QStringLiteral("10"), 11);
    cartao(QStringLiteral("9"));
    // This row ties a stored template to card 10. It is what locks the bar code during the edit,
    // and its Cartao must become NULL when the card is taken back.
    exec(QStringLiteral("INSERT INTO UsuariosBio (COD_PESSOA, Cartao, Template1) VALUES (?, ?, ?)"),
        { 11, QStringLiteral("10"), QByteArray(404, 'x') });

    auto j = abrir(QStringLiteral("frmCadCartoes"));
    ASSERT_TRUE(j);
    EXPECT_EQ(j->windowTitle(), texto(201));
    EXPECT_EQ(j->lblCartao->text(), texto(202));
    // No terminal reads bar codes: the second number is the card's.
    EXPECT_EQ(j->lblCodigo->text(), texto(13202));
    EXPECT_EQ(j->chkExclusivoOffline->text(), texto(220));
    EXPECT_EQ(j->chkDarBaixa->text(), texto(204));
    // Numeric order: card 9 first, free.
    EXPECT_EQ(j->txtCartao->text(), QStringLiteral("9"));
    EXPECT_FALSE(j->txtCartao->isEnabled());
    EXPECT_EQ(j->lblPosse->text(), texto(209));
    EXPECT_FALSE(j->cmdDarBaixa->isVisible());

    clicar(*j, Ferramenta::Proximo);
    EXPECT_EQ(j->txtCartao->text(), QStringLiteral("10"));
    EXPECT_EQ(j->lblPosse->text(), QStringLiteral("Em posse do funcionário: Ana"));
    EXPECT_TRUE(j->lblPosse->isVisible());
    EXPECT_TRUE(j->cmdDarBaixa->isVisible());
    EXPECT_TRUE(j->cmdDarBaixa->isEnabled());
    EXPECT_EQ(j->cmdDarBaixa->text(), texto(205));

    // Editing: the bar code of a stored Nitgen user is locked, the
    // take-back waits.
    clicar(*j, Ferramenta::Editar);
    EXPECT_TRUE(j->txtCartao->isEnabled());
    EXPECT_TRUE(j->txtCodigo->isReadOnly());
    EXPECT_FALSE(j->cmdDarBaixa->isEnabled());
    roteiro->respostas = { modGlobal::vbYes };
    clicar(*j, Ferramenta::Cancelar);

    // Emptied so that the comparison below sees only what the take-back asks, and sees that it
    // asks exactly once.
    roteiro->pedidos.clear();
    roteiro->respostas = { modGlobal::vbYes };
    j->cmdDarBaixa->click();
    EXPECT_EQ(mensagens(), QStringList { texto(208) });
    EXPECT_EQ(cartoes(QStringLiteral("NUM_CARTAO = '10' AND COD_PESSOA IS NULL")), 1);
    EXPECT_EQ(j->lblPosse->text(), texto(209));
    EXPECT_FALSE(j->cmdDarBaixa->isVisible());
    // The biometric user survives the take-back: only its link to the card is cleared, just as the
    // card row stays and loses only its holder.
    EXPECT_EQ(contar(QStringLiteral("SELECT COUNT(*) FROM UsuariosBio WHERE Cartao IS NULL")), 1);

    // A new card typed with leading zeros is stored without them.
    clicar(*j, Ferramenta::Novo);
    digitar(j->txtCartao, QStringLiteral("0042"));
    digitar(j->txtCodigo, QStringLiteral("42"));
    // Checked before Salvar, so it is the box that drops the zeros and not the save. The range
    // window differs: its boxes keep them.
    EXPECT_EQ(j->txtCartao->text(), QStringLiteral("42"));
    roteiro->respostas = { modGlobal::vbYes };
    clicar(*j, Ferramenta::Salvar);
    EXPECT_EQ(cartoes(QStringLiteral("NUM_CARTAO = '42' AND CodigoDeBarras = '42'")), 1);
    EXPECT_FALSE(j->txtCartao->isEnabled());
}

TEST_P(JanelasCartoes, TheRangeWindowCreatesTheRunAndCloses)
{
    // The qualified call reaches the template that takes the window type. The fixture's plain
    // abrir() gives a frmCadCartoes.
    auto j = TesteJanela::abrir<frmCadFaixaCartoes>(QStringLiteral("frmCadFaixaCartoes"));
    ASSERT_TRUE(j);
    EXPECT_EQ(j->windowTitle(), texto(801));
    EXPECT_EQ(j->Frame1->title(), texto(802));
    EXPECT_EQ(j->Label1->text(), texto(803));
    EXPECT_EQ(j->cmdCadastrar->text(), texto(805));
    // With both boxes empty the click is refused with text 806 and the window stays open for the
    // typing that follows.
    j->cmdCadastrar->click();
    EXPECT_EQ(mensagens(), QStringList { texto(806) });
    digitar(j->txtInicio, QStringLiteral("0050"));
    digitar(j->txtFim, QStringLiteral("0052"));
    EXPECT_EQ(j->txtInicio->text(), QStringLiteral("0050"));
    j->cmdCadastrar->click();
    EXPECT_EQ(mensagens().last(), texto(809));
    // Both ends belong to the run and the zeros are gone from the stored numbers: 0050 to 0052
    // gives 50, 51 and 52, three cards.
    EXPECT_EQ(cartoes(QStringLiteral("NUM_CARTAO IN ('50', '51', '52')")), 3);
    EXPECT_FALSE(j->isVisible());
}

// Opened from the menu, the range window sits in a frame of the main window;
// however it ends, no empty frame stays behind.
TEST_P(JanelasCartoes, TheRangeWindowTakesItsFrameAlongHoweverItEnds)
{
    enum class Fim { Criada, Cancelar, Escape };
    const struct
    {
        Fim fim;
        const char *nome;
    } casos[] = {
        { Fim::Criada, "a run made" },
        { Fim::Cancelar, "Cancelar" },
        { Fim::Escape, "Escape" },
    };
    contexto->OperadorSessao.NivelDeAcesso = SessaoOperador::NivelAdministrador;
    // Declared before the main window so that it is destroyed after it, since principal is built
    // on it.
    const RegistroJanelas registro = RegistroJanelas::Programa();
    frmMain principal(*contexto, registro);
    principal.show();
    for (const auto &c : casos) {
        SCOPED_TRACE(c.nome);
        principal.Despachar(QStringLiteral("tolCadFaixaCartoes"));
        // The cast gives null for a missing window and for one of another type, so the assertion
        // below covers both.
        auto *j = qobject_cast<frmCadFaixaCartoes *>(
            principal.JanelaAberta(QStringLiteral("frmCadFaixaCartoes")));
        ASSERT_NE(j, nullptr);
        ASSERT_EQ(principal.Area()->subWindowList().size(), 1);
        switch (c.fim) {
        case Fim::Criada:
            digitar(j->txtInicio, QStringLiteral("70"));
            digitar(j->txtFim, QStringLiteral("71"));
            j->cmdCadastrar->click();
            ASSERT_EQ(mensagens().last(), texto(809));
            break;
        case Fim::Cancelar:
            j->cmdCancelar->click();
            break;
        case Fim::Escape:
            QTest::keyClick(j, Qt::Key_Escape);
            break;
        }
        // deleteLater() only posts an event, and no event loop runs here to deliver it. Sending
        // the deferred deletes now lets the closed window and its frame really go; j must not be
        // used after this.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(principal.Area()->subWindowList().isEmpty());
        EXPECT_EQ(principal.JanelaAberta(QStringLiteral("frmCadFaixaCartoes")), nullptr);
        // Does nothing when the checks above hold. If a frame was left, it is removed here so that
        // the next case still starts from an empty area.
        qDeleteAll(principal.Area()->subWindowList());
    }
    // Only the first case writes cards, so the two cancelled ones must add nothing to 70 and 71.
    EXPECT_EQ(cartoes(QStringLiteral("NUM_CARTAO IN ('70', '71')")), 2);
}

TEST_P(JanelasCartoes, TheExemptListShowsItsTotalLimitAndOrder)
{
    // Cards 10 to 120 in tens, of which 120 is not exempt: eleven exempt cards. Card 9 below makes
    // twelve, while 7 stays out until the test includes it.
    for (int n = 1; n <= 12; ++n)
        cartao(QString::number(n * 10), {}, n == 12 ? 0 : 1);
    cartao(QStringLiteral("7"));
    cartao(QStringLiteral("9"), {}, 1);
    auto j = TesteJanela::abrir<frmCadCartoesSemDigital>(QStringLiteral("frmCadCartoesSemDigital"));
    ASSERT_TRUE(j);
    EXPECT_EQ(j->windowTitle(), texto(6300));
    EXPECT_EQ(j->grdCartoes->horizontalHeaderItem(0)->text(), texto(6301));
    EXPECT_EQ(j->lblTotal->text(), QStringLiteral("Total: 12 / 250"));
    EXPECT_TRUE(j->lblLimite->text().isEmpty());
    EXPECT_FALSE(j->cmdIncluir->isEnabled());
    const QStringList listados = linhas(j->grdCartoes);
    // Twelve cards and one blank row, which closes the list.
    ASSERT_EQ(listados.size(), 13);
    EXPECT_EQ(listados.first(), QStringLiteral("9"));
    EXPECT_EQ(listados.at(1), QStringLiteral("10"));
    EXPECT_TRUE(listados.last().isEmpty());

    digitar(j->txtCartao, QStringLiteral("007"));
    EXPECT_TRUE(j->cmdIncluir->isEnabled());
    j->cmdIncluir->click();
    EXPECT_EQ(linhas(j->grdCartoes).first(), QStringLiteral("7"));
    EXPECT_EQ(j->lblTotal->text(), QStringLiteral("Total: 13 / 250"));
    // Including a card sets SemDigital to 1 and turns EnviadoListaSemDigital from the seeded 1
    // back to 0.
    EXPECT_EQ(cartoes(QStringLiteral("CodigoDeBarras = '7' AND SemDigital = 1 AND "
                                     "EnviadoListaSemDigital = 0")),
        1);

    // Removing the selected card.
    j->grdCartoes->selectRow(1);
    // The rows now begin 7, 9, 10, so row 1 is card 9.
    EXPECT_TRUE(j->cmdExcluir->isEnabled());
    j->cmdExcluir->click();
    // A removed card is marked 2, not put back to 0, and no longer counts in the total: 13 becomes
    // 12.
    EXPECT_EQ(cartoes(QStringLiteral("CodigoDeBarras = '9' AND SemDigital = 2 AND "
                                     "EnviadoListaSemDigital = 0")),
        1);
    EXPECT_EQ(j->lblTotal->text(), QStringLiteral("Total: 12 / 250"));
}

TEST_P(JanelasCartoes, AtTheLimitTheBoxIsDisabled)
{
    for (int n = 1; n <= 250; ++n)
        cartao(QString::number(n), {}, 1);
    auto j = TesteJanela::abrir<frmCadCartoesSemDigital>(QStringLiteral("frmCadCartoesSemDigital"));
    ASSERT_TRUE(j);
    EXPECT_EQ(j->lblTotal->text(), QStringLiteral("Total: 250 / 250"));
    EXPECT_EQ(j->lblLimite->text(), texto(6305));
    EXPECT_FALSE(j->txtCartao->isEnabled());
    // Removing one card leaves 249, and the same open window must enable the box and clear the
    // limit text at once.
    j->grdCartoes->selectRow(0);
    j->cmdExcluir->click();
    EXPECT_TRUE(j->txtCartao->isEnabled());
    EXPECT_TRUE(j->lblLimite->text().isEmpty());
}

// A TEST_P body runs only when its suite is instantiated; without this line none of the tests
// above would run.
PORTARIS_AMBOS_MOTORES(JanelasCartoes);

} // namespace
