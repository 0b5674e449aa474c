// The presence, location and access-right selection dialogs offscreen,
// opened as the menu opens them, on both engines: their texts, lists and
// default periods as the operator sees them, the ticks that enable OK, the
// refusals, the empty result that keeps the dialog open, and a run that
// opens the preview and closes the dialog.
#include "TesteDialogoRelatorio.h"

#include "../VariavelDeAmbiente.h"
#include "JanelaLocais.h"
#include "PaginasGuardadas.h"
#include "SeletorDataHora.h"
#include "frmSelRelatorioAcessosLocalFuncionario.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>

namespace {

class SelLocaisJanela : public teste::TesteDialogoRelatorio
{
protected:
    void preencher() override
    {
        teste::inserirZarvo(conexao(), 3);
        exec(QStringLiteral("INSERT INTO LocaisDeAcesso (COD_LOCAL, Descricao, SolicitarSenha) "
                            "VALUES (1, 'Portaria', ?), (2, 'Garagem', ?)"),
            { false, false });
        exec(QStringLiteral("INSERT INTO Pessoas (COD_PESSOA, Tipo) VALUES (1, 0)"));
        exec(QStringLiteral("INSERT INTO Funcionarios (COD_PESSOA, Nome) VALUES (1, 'Ana Souza')"));
        // Now, so that the default periods hold it.
        exec(QStringLiteral("INSERT INTO Bilhetes (COD_PESSOA, COD_LOCAL, Tipo, NumZarvo, "
                            "DataHora, Ordem) VALUES (1, 1, 1, 3, ?, 1)"),
            { QDateTime(QDate::currentDate(), QTime(0, 0)) });
    }
};

TEST_P(SelLocaisJanela, OpensWithItsTextsListAndPeriod)
{
    struct Caso
    {
        const char *janela;
        qint32 caption;
        bool lista;
        bool todosMarcado;
        int periodo; // 0 none, 1 month to now, 2 today
    };
    const Caso casos[] = {
        { "frmSelRelatorioPresencas", 13540, true, true, 0 },
        { "frmSelRelatorioPresencasEmpresa", 11009, true, true, 0 },
        { "frmSelRelatorioAcessos", 4601, true, false, 1 },
        { "frmSelRelLocaisTotalizado", 13643, false, false, 1 },
        { "frmSelRelAcessosInativos", 4201, false, false, 2 },
        { "frmSelRelatorioAcessosFuncionarioLocal", 8812, true, false, 0 },
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.janela);
        const QDateTime antes = QDateTime::currentDateTime();
        auto j = abrir<JanelaLocais>(QLatin1String(c.janela));
        ASSERT_TRUE(j);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(j.get()));
        EXPECT_EQ(j->objectName(), QLatin1String(c.janela));
        EXPECT_EQ(j->windowTitle(), texto(c.caption));
        EXPECT_TRUE(j->cmdOk->isVisible());
        EXPECT_TRUE(j->cmdCancelar->isVisible());
        ASSERT_EQ(j->lstLocais != nullptr, c.lista);
        if (c.lista) {
            EXPECT_EQ(j->fraLista->title(), texto(4402));
            EXPECT_TRUE(j->lstLocais->isVisible());
            EXPECT_GE(j->lstLocais->width(), 200);
            EXPECT_GE(j->lstLocais->height(), 150);
            ASSERT_EQ(j->lstLocais->count(), 3);
            EXPECT_EQ(j->lstLocais->item(0)->text(), texto(4607));
            EXPECT_EQ(j->lstLocais->item(1)->text(), QStringLiteral("Garagem"));
            // "Todos" opens ticked with every location under it, or
            // nothing opens ticked; OK follows what is shown.
            const Qt::CheckState marca = c.todosMarcado ? Qt::Checked : Qt::Unchecked;
            for (int i = 0; i < j->lstLocais->count(); ++i)
                EXPECT_EQ(j->lstLocais->item(i)->checkState(), marca) << i;
            EXPECT_EQ(j->cmdOk->isEnabled(), c.todosMarcado);
            EXPECT_EQ(j->cmdOk->text(), texto(8));
        } else {
            EXPECT_TRUE(j->cmdOk->isEnabled());
        }
        ASSERT_EQ(j->dtpInicio != nullptr, c.periodo != 0);
        if (c.periodo == 0)
            continue;
        EXPECT_TRUE(j->dtpInicio->isVisible());
        EXPECT_TRUE(j->dtpFim->isVisible());
        EXPECT_GE(j->dtpFim->width(), 100);
        if (c.periodo == 1) {
            EXPECT_EQ(j->fraPeriodo->title(), texto(4602));
            EXPECT_EQ(j->lblInicio->text(), texto(4603));
            EXPECT_EQ(j->lblFim->text(), texto(4604));
            EXPECT_EQ(j->dtpInicio->Valor(),
                QDateTime(QDate(antes.date().year(), antes.date().month(), 1), QTime(0, 0)));
            EXPECT_EQ(j->dtpFim->Valor().time().second(), 0);
            EXPECT_EQ(j->dtpFim->Valor().time().minute(), antes.time().minute());
        } else {
            EXPECT_EQ(j->fraPeriodo->title(), texto(4202));
            EXPECT_EQ(j->lblFim->text(), QStringLiteral("a"));
            EXPECT_EQ(j->dtpInicio->Valor(), QDateTime(antes.date(), QTime(0, 0)));
            EXPECT_EQ(j->dtpFim->Valor(), QDateTime(antes.date(), QTime(23, 59)));
            // Captions as drawn; the texts in the tooltips.
            EXPECT_EQ(j->cmdOk->text(), QStringLiteral("&OK"));
            EXPECT_EQ(j->cmdCancelar->text(), QStringLiteral("&Cancelar"));
            EXPECT_EQ(j->cmdOk->toolTip(), texto(8));
            EXPECT_EQ(j->cmdCancelar->toolTip(), texto(9));
        }
    }
}

// Presence: a ticked location enables OK; a location nobody is at gives
// 13541 and keeps the dialog; the Portaria opens the preview and closes it.
TEST_P(SelLocaisJanela, PresenceRunsOverTheTickedLocationsOnly)
{
    auto j = abrir<JanelaLocais>(QStringLiteral("frmSelRelatorioPresencas"));
    ASSERT_TRUE(j);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(j.get()));
    desmarcar(j->lstLocais, 0);
    EXPECT_FALSE(j->cmdOk->isEnabled());
    marcar(j->lstLocais, 1);
    EXPECT_TRUE(j->cmdOk->isEnabled());
    QTest::mouseClick(j->cmdOk, Qt::LeftButton);
    EXPECT_EQ(mensagens(), QStringList { texto(13541) });
    EXPECT_TRUE(j->isVisible());
    EXPECT_EQ(previasAbertas(), 0);

    marcar(j->lstLocais, 2);
    // Both locations ticked: "Todos" follows.
    EXPECT_EQ(j->lstLocais->item(0)->checkState(), Qt::Checked);
    QTest::mouseClick(j->cmdOk, Qt::LeftButton);
    EXPECT_EQ(mensagens().size(), 1);
    EXPECT_FALSE(j->isVisible());
    EXPECT_EQ(j->result(), QDialog::Accepted);
    EXPECT_EQ(previasAbertas(), 1);
}

// A run whose pages find no temporary folder, in each language: the box
// says so in the run's language from its first word to its last (the
// folder's name aside), not in Portuguese and then in English.
TEST_P(SelLocaisJanela, ARunWithoutATemporaryFolderSaysSoInTheLanguageOfTheRun)
{
    using platform::relatorio::PaginasGuardadas;
    const PaginasGuardadas::Limites antes = PaginasGuardadas::limitesPadrao();
    PaginasGuardadas::Limites semMemoria = antes;
    semMemoria.naMemoria = 0;
    PaginasGuardadas::definirLimitesPadrao(semMemoria);
    const QString falta = QStringLiteral("/sem-pasta-portaris/tmp");
    const teste::VariavelDeAmbiente tmpdir("TMPDIR", QFile::encodeName(falta));
    for (qint32 idioma : { 0, 20000, 35000, 50000 }) {
        SCOPED_TRACE(idioma);
        modInternacional::DefinirDeslocamento(idioma);
        roteiro->pedidos.clear();
        auto j = abrir<JanelaLocais>(QStringLiteral("frmSelRelatorioPresencas"));
        ASSERT_TRUE(j);
        QTest::mouseClick(j->cmdOk, Qt::LeftButton);
        const QString esperada = texto(3612) + u' '
            + texto(13840).replace(
                QStringLiteral("|1"), texto(13841).replace(QStringLiteral("|1"), falta));
        EXPECT_EQ(mensagens(), QStringList { esperada });
        if (idioma != 35000) {
            EXPECT_FALSE(mensagens().join(u' ').contains(QStringLiteral("temporary")))
                << mensagens().join(u' ').toStdString();
        }
        EXPECT_EQ(previasAbertas(), 0);
    }
    modInternacional::DefinirDeslocamento(0);
    PaginasGuardadas::definirLimitesPadrao(antes);
}

// Accesses by location refuses an end before the start with 4605 and the
// focus on the start; the employees without accesses take it.
TEST_P(SelLocaisJanela, PeriodRefusalsAndRuns)
{
    auto j = abrir<JanelaLocais>(QStringLiteral("frmSelRelatorioAcessos"));
    ASSERT_TRUE(j);
    ASSERT_TRUE(QTest::qWaitForWindowActive(j.get()));
    marcar(j->lstLocais, 0);
    EXPECT_TRUE(j->cmdOk->isEnabled());
    j->dtpFim->DefinirValor(j->dtpInicio->Valor().addSecs(-60));
    QTest::mouseClick(j->cmdOk, Qt::LeftButton);
    EXPECT_EQ(mensagens(), QStringList { texto(4605) });
    EXPECT_TRUE(j->dtpInicio->hasFocus());
    EXPECT_TRUE(j->isVisible());

    auto inativos = abrir<JanelaLocais>(QStringLiteral("frmSelRelAcessosInativos"));
    ASSERT_TRUE(inativos);
    // Ana's record of today at 00:00 counts: nobody is without accesses.
    QTest::mouseClick(inativos->cmdOk, Qt::LeftButton);
    EXPECT_EQ(mensagens().last(), texto(4203));
    EXPECT_EQ(roteiro->pedidos.last().titulo, texto(4201));
    // The end before the start: nobody has a record in it.
    inativos->dtpFim->DefinirValor(inativos->dtpInicio->Valor().addSecs(-60));
    QTest::mouseClick(inativos->cmdOk, Qt::LeftButton);
    EXPECT_EQ(mensagens().size(), 2);
    EXPECT_FALSE(inativos->isVisible());
    EXPECT_EQ(previasAbertas(), 1);
}

TEST_P(SelLocaisJanela, LocationsPerEmployeeRefusesNoChoiceAndRunsForEveryone)
{
    auto j = abrir<frmSelRelatorioAcessosLocalFuncionario>(
        QStringLiteral("frmSelRelatorioAcessosLocalFuncionario"));
    ASSERT_TRUE(j);
    ASSERT_TRUE(QTest::qWaitForWindowActive(j.get()));
    EXPECT_EQ(j->windowTitle(), texto(8813));
    EXPECT_TRUE(j->painel->txtProcura->hasFocus());
    ASSERT_TRUE(j->painel->chkTodos);
    EXPECT_EQ(j->painel->opcoes.size(), 1);
    QTest::mouseClick(j->cmdOK, Qt::LeftButton);
    EXPECT_EQ(mensagens(), QStringList { texto(4019) });
    EXPECT_EQ(roteiro->pedidos.last().titulo, j->windowTitle());
    EXPECT_TRUE(j->isVisible());

    exec(QStringLiteral("INSERT INTO ZonasDeTempo (COD_ZT, Descricao) VALUES (1, 'Dia')"));
    exec(QStringLiteral("INSERT INTO ZonasDeTempoDados (COD_ZT, Inicio, Fim, Seg, Ter, Qua, Qui, "
                        "Sex, Sab, Dom, Fer) VALUES (1, '08:00:00', '18:00:00', ?, ?, ?, ?, ?, ?, "
                        "?, ?)"),
        { true, true, true, true, true, false, false, false });
    exec(QStringLiteral("INSERT INTO PerfisDeAcesso (COD_PERFIL, Descricao) VALUES (1, 'Geral')"));
    exec(QStringLiteral("INSERT INTO PerfisDeAcessoDados (COD_PERFIL, COD_LOCAL, COD_ZT) VALUES "
                        "(1, 1, 1)"));
    exec(QStringLiteral("UPDATE Funcionarios SET COD_PERFIL = 1"));
    QTest::mouseClick(j->painel->chkTodos, Qt::LeftButton);
    EXPECT_FALSE(j->painel->opcoes.first()->isEnabled());
    QTest::mouseClick(j->cmdOK, Qt::LeftButton);
    EXPECT_EQ(mensagens().size(), 1);
    EXPECT_FALSE(j->isVisible());
    EXPECT_EQ(previasAbertas(), 1);
}

PORTARIS_AMBOS_MOTORES(SelLocaisJanela);

} // namespace
