// The audit-trail and denied-access report dialogs offscreen, opened as the
// menu opens them, on both engines: their texts and defaults as the operator
// sees them, the refusals of OK, and runs whose previews are read back as
// PDFs.
#include "TesteDialogoRelatorio.h"

#include "SeletorDataHora.h"
#include "frmSelRelAcessosNegados.h"
#include "frmSelRelTrilhaAuditoria.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>

namespace {

// Each test inserts its rows, opens a dialog by its name, drives it with mouse and keys, and then
// reads the messages and the preview. mensagens() grows over a test and is not emptied by a check,
// so the expectations name the whole list so far, its last entry or its size.
class SelRelAuditoriaJanela : public teste::TesteDialogoRelatorio
{
protected:
    // The one preview open, as a PDF read back, with its caption first.
    QStringList previaPdf() { return TesteDialogoRelatorio::previaPdf(true); }

    // Fixed days of March 2024, so that periods and rows can be compared with literal text in the
    // PDF. The seconds matter where a row has to fall inside a minute, as 08:00:30 does below.
    static QDateTime mar(int dia, int hora, int minuto, int segundo = 0)
    {
        return QDateTime(QDate(2024, 3, dia), QTime(hora, minuto, segundo));
    }

    void auditoria(const char *tabela, const QString &tipo, const QString &nome,
        const QString &descricao, const QDateTime &quando)
    {
        exec(QStringLiteral("INSERT INTO ") + QString::fromLatin1(tabela)
                + QStringLiteral(" (TpEvento, Login, NOME, COD_PESSOA, IpEstacao, DescAlt, "
                                 "DataHora) VALUES (?, 'oscar', ?, '1', '10.0.0.5', ?, ?)"),
            { tipo, nome, descricao, quando });
    }

    // A template because it reaches the controls by member name in both dialog classes. The width
    // floor of 120 catches a control that is visible but squeezed by its layout, and the object
    // name tells which one failed.
    template<typename Janela> void visiveisComLargura(Janela *j, const QList<QWidget *> &ws)
    {
        for (QWidget *w : ws) {
            EXPECT_TRUE(w->isVisible()) << w->objectName().toStdString();
            EXPECT_GE(w->width(), 120) << w->objectName().toStdString();
        }
        EXPECT_TRUE(j->cmdOk->isDefault());
        EXPECT_EQ(j->cmdOk->text(), texto(8));
        EXPECT_EQ(j->cmdCancelar->text(), texto(9));
        EXPECT_EQ(j->Frame1->title(), texto(4602));
        EXPECT_EQ(j->Label2->text(), texto(4603));
        EXPECT_EQ(j->Label3->text(), texto(4604));
        EXPECT_EQ(j->fraLista->title(), texto(1330));
    }
};

TEST_P(SelRelAuditoriaJanela, AuditDialogOpensWithItsKindsTheMonthAndNoChoice)
{
    const QDateTime antes = QDateTime::currentDateTime();
    auto j = abrir<frmSelRelTrilhaAuditoria>(QStringLiteral("frmSelRelTrilhaAuditoria"));
    ASSERT_TRUE(j);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(j.get()));
    EXPECT_EQ(j->windowTitle(), texto(1324));
    visiveisComLargura(j.get(), { j->dtpInicio, j->dtpFim, j->cboTipoRelatorio });
    ASSERT_EQ(j->cboTipoRelatorio->count(), 5);
    // In the order of the box. The text numbers have a gap but the item data has none: each item
    // carries its position plus one, so 1331 carries 1 and 1351 carries 5.
    const qint32 ids[] = { 1331, 1333, 1334, 1335, 1351 };
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(j->cboTipoRelatorio->itemText(i), texto(ids[i]));
        EXPECT_EQ(j->cboTipoRelatorio->itemData(i).toInt(), i + 1);
    }
    EXPECT_EQ(j->cboTipoRelatorio->currentIndex(), -1);
    // The longest kind is shown whole.
    EXPECT_GE(j->cboTipoRelatorio->width(),
        j->cboTipoRelatorio->fontMetrics().horizontalAdvance(texto(1351)));
    EXPECT_EQ(j->dtpInicio->Valor(),
        QDateTime(QDate(antes.date().year(), antes.date().month(), 1), QTime(0, 0)));
    // The date alone is compared: the clock moves on between taking antes and the dialog filling
    // its end, so an exact time could differ.
    EXPECT_EQ(j->dtpFim->Valor().date(), antes.date());
    EXPECT_EQ(j->dtpFim->displayFormat(), u"dd/MM/yyyy HH:mm"_qs);
}

TEST_P(SelRelAuditoriaJanela, AuditDialogRefusesThenReportsTheSettingsWithoutTheEmployee)
{
    // Two rows of different kinds, with the second an hour away from the minute reported below.
    // The settings row at 08:00:30 is the one the last run must find.
    auditoria("TrilhaAuditoria", u"CONFIGURACOES"_qs, u"Oscar"_qs, u"Alterou Configurações"_qs,
        mar(5, 8, 0, 30));
    auditoria("TrilhaAuditoria", u"FUNCIONARIOS"_qs, u"Oscar"_qs,
        u"INC/ALT FUNCIONARIO:1 - (Perfil de Acesso)"_qs, mar(5, 9, 0));
    auto j = abrir<frmSelRelTrilhaAuditoria>(QStringLiteral("frmSelRelTrilhaAuditoria"));
    ASSERT_TRUE(j);
    ASSERT_TRUE(QTest::qWaitForWindowActive(j.get()));
    // Start one minute after the end, and no kind chosen yet. With both faults present, the single
    // message shows which check comes first.
    j->dtpInicio->DefinirValor(mar(5, 8, 1));
    j->dtpFim->DefinirValor(mar(5, 8, 0));
    // The period first, then the kind.
    QTest::mouseClick(j->cmdOk, Qt::LeftButton);
    EXPECT_EQ(mensagens(), QStringList { texto(4605) });
    EXPECT_EQ(roteiro->pedidos.last().titulo, texto(1));
    // The mask 0x70 keeps the icon part of the message box style and drops the low bits with the
    // button set, so the check holds whatever buttons are shown.
    EXPECT_EQ(roteiro->pedidos.last().botoes & 0x70, modGlobal::vbCritical);
    EXPECT_TRUE(j->dtpInicio->hasFocus());
    j->dtpInicio->DefinirValor(mar(5, 8, 0));
    QTest::mouseClick(j->cmdOk, Qt::LeftButton);
    // The period is now a valid one of equal ends, so the check moves on to the missing kind. This
    // refusal carries the dialog's own caption and the milder icon.
    EXPECT_EQ(mensagens(), (QStringList { texto(4605), texto(4818) }));
    EXPECT_EQ(roteiro->pedidos.last().titulo, j->windowTitle());
    EXPECT_EQ(roteiro->pedidos.last().botoes & 0x70, modGlobal::vbExclamation);
    // Override cursors are stacked for the whole application; one left behind by a refused OK
    // would go on showing over every window.
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);

    // Nothing of that kind in the minute: the dialog stays.
    j->cboTipoRelatorio->setCurrentIndex(2);
    // Return is sent to the dialog itself and reaches OK as its default button, which
    // visiveisComLargura() checks in the opening test.
    QTest::keyClick(j.get(), Qt::Key_Return);
    EXPECT_EQ(mensagens().last(), texto(4606));
    EXPECT_EQ(roteiro->pedidos.last().titulo, texto(1));
    EXPECT_TRUE(j->isVisible());
    EXPECT_TRUE(previas().isEmpty());

    // The same minute as start and end takes its 30th second.
    j->cboTipoRelatorio->setCurrentIndex(3);
    QTest::keyClick(j.get(), Qt::Key_Return);
    // Still the three messages from before: the successful run added none.
    EXPECT_EQ(mensagens().size(), 3);
    EXPECT_FALSE(j->isVisible());
    EXPECT_EQ(j->result(), QDialog::Accepted);
    // The caption comes first because this class's previaPdf() asks for it. Both sides are joined
    // into one std::string, so a mismatch prints the whole page as readable text.
    EXPECT_EQ(previaPdf().join(u'\n').toStdString(),
        (QStringList { texto(1324),
             u"Portaris - Relatório de Trilha de Auditoria de Configurações "
             u"Avançadas"_qs,
             u"Período: 05/03/2024 08:00 a 05/03/2024 08:00"_qs,
             u"ID Data/Hora IP Operador Descrição"_qs,
             u"1 05/03/2024 08:00:30 10.0.0.5 Oscar Alterou Configurações"_qs, u"Página: 1"_qs })
            .join(u'\n')
            .toStdString());
}

TEST_P(SelRelAuditoriaJanela, AuditDialogsLastKindListsTheProfileChanges)
{
    // The audit row carries code 1 and the operator's name, but not the employee's. Ana in the
    // report therefore proves that the name was looked up in Funcionarios.
    exec(QStringLiteral("INSERT INTO Pessoas (COD_PESSOA, Tipo) VALUES (1, 0)"));
    exec(QStringLiteral("INSERT INTO Funcionarios (COD_PESSOA, Nome) VALUES (1, 'Ana')"));
    auditoria("TrilhaAuditoria", u"FUNCIONARIOS"_qs, u"Oscar"_qs,
        u"INC/ALT FUNCIONARIO:1 - (Perfil de Acesso)"_qs, mar(5, 9, 0));
    // A row that must stay out: it lies in the period and mentions the access profile, but belongs
    // to the settings. The expected report has a single numbered line.
    auditoria("TrilhaAuditoria", u"CONFIGURACOES"_qs, u"Oscar"_qs,
        u"Configuração Visitantes: Perfil de Acesso"_qs, mar(5, 9, 1));
    auto j = abrir<frmSelRelTrilhaAuditoria>(QStringLiteral("frmSelRelTrilhaAuditoria"));
    ASSERT_TRUE(j);
    ASSERT_TRUE(QTest::qWaitForWindowActive(j.get()));
    j->dtpInicio->DefinirValor(mar(1, 0, 0));
    j->dtpFim->DefinirValor(mar(31, 23, 59));
    // Index 4 is the fifth kind, text 1351, whose name also ends the report's title below.
    j->cboTipoRelatorio->setCurrentIndex(4);
    QTest::mouseClick(j->cmdOk, Qt::LeftButton);
    EXPECT_TRUE(mensagens().isEmpty());
    EXPECT_FALSE(j->isVisible());
    // This kind has a column for the employee where the settings report has the description, so
    // the stored description does not appear.
    EXPECT_EQ(previaPdf().join(u'\n').toStdString(),
        (QStringList { texto(1324), texto(1325) + u" de "_qs + texto(1351),
             u"Período: 01/03/2024 00:00 a 31/03/2024 23:59"_qs,
             u"ID Data/Hora IP Operador Funcionário"_qs,
             u"1 05/03/2024 09:00:00 10.0.0.5 Oscar Ana"_qs, u"Página: 1"_qs })
            .join(u'\n')
            .toStdString());
}

TEST_P(SelRelAuditoriaJanela, DeniedDialogTicksReasonsAndFindsTheTimeZoneDenialsByTheirText)
{
    // The stored text has two spaces before (1), while the line expected from the PDF has one.
    // Keep that difference in mind when copying one into the other.
    auditoria("TrilhaAuditoriaAcessosNegados", u"ZARVOS"_qs, u"Ana"_qs,
        u"ACESSO_NEG: Fora da faixa de Horário ou Local sem permissão  (1)"_qs, mar(5, 8, 0));
    // Inside the period too, but denied for another reason, so the report of the reason ticked
    // below must leave Bruno out.
    auditoria("TrilhaAuditoriaAcessosNegados", u"ZARVOS"_qs, u"Bruno"_qs,
        u"ACESSO_NEG: Rota inválida. (2)"_qs, mar(5, 8, 1));
    // The list's own text names no denial the monitor writes.
    auditoria("TrilhaAuditoriaAcessosNegados", u"ZARVOS"_qs, u"Carla"_qs,
        u"Local sem permissão e Fora da faixa de horário"_qs, mar(5, 8, 2));
    // auditoria() does not fill NumZarvo, so it is set for all three rows once they are in. The 3
    // comes back in the Zarvo column.
    exec(QStringLiteral("UPDATE TrilhaAuditoriaAcessosNegados SET NumZarvo = 3"));
    const QDateTime antes = QDateTime::currentDateTime();
    auto j = abrir<frmSelRelAcessosNegados>(QStringLiteral("frmSelRelAcessosNegados"));
    ASSERT_TRUE(j);
    ASSERT_TRUE(QTest::qWaitForWindowActive(j.get()));
    EXPECT_EQ(j->windowTitle(), texto(1341));
    visiveisComLargura(j.get(), { j->dtpInicio, j->dtpFim, j->lstTiposRel });
    ASSERT_EQ(j->lstTiposRel->count(), 4);
    // In list order; the numbers skip 1339, so they cannot be counted up from the first.
    const qint32 ids[] = { 1336, 1337, 1338, 1340 };
    for (int i = 0; i < 4; ++i) {
        QListWidgetItem *item = j->lstTiposRel->item(i);
        EXPECT_EQ(item->text(), texto(ids[i]));
        EXPECT_EQ(item->checkState(), Qt::Unchecked);
        // Each reason shown whole, without scrolling.
        EXPECT_TRUE(
            j->lstTiposRel->viewport()->rect().contains(j->lstTiposRel->visualItemRect(item)))
            << i;
    }
    EXPECT_EQ(j->dtpInicio->Valor(),
        QDateTime(QDate(antes.date().year(), antes.date().month(), 1), QTime(0, 0)));

    j->dtpInicio->DefinirValor(mar(5, 0, 0));
    j->dtpFim->DefinirValor(mar(5, 12, 0));
    // The period is valid here, so the one message left is for having no reason ticked.
    QTest::mouseClick(j->cmdOk, Qt::LeftButton);
    EXPECT_EQ(mensagens(), QStringList { texto(4818) });
    EXPECT_EQ(roteiro->pedidos.last().titulo, j->windowTitle());

    // Item 2 is text 1338. All three rows lie between 00:00 and 12:00, at 08:00, 08:01 and 08:02,
    // and Ana's alone is expected, which shows that the reason does the filtering.
    j->lstTiposRel->item(2)->setCheckState(Qt::Checked);
    QTest::keyClick(j.get(), Qt::Key_Return);
    EXPECT_EQ(mensagens().size(), 1);
    EXPECT_FALSE(j->isVisible());
    EXPECT_EQ(previaPdf().join(u'\n').toStdString(),
        (QStringList { texto(1341), texto(1342), u"Período: 05/03/2024 00:00 a 05/03/2024 12:00"_qs,
             u"ID Data/Hora Zarvo Funcionário Descrição"_qs,
             u"1 05/03/2024 08:00:00 3 Ana ACESSO_NEG: Fora da faixa de Horário ou Local sem "
             u"permissão (1)"_qs,
             u"Página: 1"_qs })
            .join(u'\n')
            .toStdString());
}

// TEST_P bodies run only when the fixture is instantiated; this line does it for both engines.
PORTARIS_AMBOS_MOTORES(SelRelAuditoriaJanela);

} // namespace
