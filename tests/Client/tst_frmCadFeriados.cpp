// The holidays register offscreen on both engines: the trimmed description,
// the recurring date, the audit entries written only with the change, and
// the levels that may not change or delete.
#include "TesteJanelaCadastro.h"

#include "frmCadFeriados.h"

#include <QCheckBox>
#include <QDateEdit>

namespace {

// Tests of the holidays register, from typing to stored row and audit trail. The fixture narrows
// the base helpers to this one window, and the tests compare three things after each action: the
// messages shown, the Feriados rows and the FERIADOS trail. The message list grows until a test
// clears roteiro->pedidos, so an exact comparison covers everything since the last clear.
class CadFeriados : public teste::TesteJanelaCadastro<frmCadFeriados>
{
protected:
    // Hides the base version to fix the window's name. The level defaults to administrator, and
    // the tests on rights pass a lower one.
    std::unique_ptr<frmCadFeriados> abrir(qint32 nivel = SessaoOperador::NivelAdministrador)
    {
        return TesteJanelaCadastro::abrir(QStringLiteral("frmCadFeriados"), nivel);
    }

    // The stored row of a description: its date and whether it recurs.
    QPair<QDateTime, bool> feriado(const QString &descricao)
    {
        // Meant for a description that exactly one row holds; the count is checked before the
        // first row is read.
        auto r = conexao().consultar(
            QStringLiteral("SELECT Data, Repete FROM Feriados WHERE Descricao = ?"), { descricao });
        EXPECT_EQ(r.contagem(), 1) << descricao.toStdString();
        r.primeiro();
        return { r.dataHora(QStringLiteral("Data")), r.booleano(QStringLiteral("Repete")) };
    }

    // Clicks Salvar but does not check that the save went through, so tests also use it for
    // entries that must be refused and then look at the outcome themselves.
    void novo(frmCadFeriados &j, const QString &descricao, QDate data, bool repete = false)
    {
        clicar(j, Ferramenta::Novo);
        j.dtpData->setDate(data);
        j.chkRepete->setChecked(repete);
        digitar(j.txtDescricao, descricao);
        clicar(j, Ferramenta::Salvar);
    }

    qint64 feriados() { return contar(QStringLiteral("SELECT COUNT(*) FROM Feriados")); }
};

TEST_P(CadFeriados, ADescriptionIsStoredTrimmedAndAuditedOnlyWhenTheSaveHappens)
{
    exec(QStringLiteral("UPDATE Auditoria SET AltFeriados = ?"), { true });
    auto j = abrir();
    ASSERT_TRUE(j);
    EXPECT_EQ(j->windowTitle(), texto(1001));
    EXPECT_EQ(j->chkRepete->text(), texto(1003));
    EXPECT_EQ(j->cmbProcura->currentText(), texto(1006));

    // A new holiday starts today, not recurring, with the year shown.
    const QDate antes = QDate::currentDate();
    clicar(*j, Ferramenta::Novo);
    // The date is taken before the click and again after it, so a test that runs across midnight
    // still passes.
    EXPECT_TRUE(j->dtpData->date() == antes || j->dtpData->date() == QDate::currentDate());
    EXPECT_FALSE(j->chkRepete->isChecked());
    EXPECT_EQ(j->dtpData->displayFormat(), QStringLiteral("dd/MM/yyyy"));
    EXPECT_TRUE(j->txtDescricao->isEnabled());
    roteiro->respostas = { modGlobal::vbYes };
    clicar(*j, Ferramenta::Cancelar);

    novo(*j, QStringLiteral("  Natal  "), QDate(2026, 12, 25));
    // Nothing has cleared the list since the window opened: 7808 comes from the edit cancelled
    // above, 7807 is the save question of this one.
    EXPECT_EQ(mensagens(), (QStringList { texto(7808), texto(7807) }));
    EXPECT_EQ(j->txtDescricao->text(), QStringLiteral("Natal"));
    EXPECT_EQ(feriado(QStringLiteral("Natal")),
        qMakePair(QDateTime(QDate(2026, 12, 25), QTime(0, 0)), false));
    EXPECT_EQ(trilha(QStringLiteral("FERIADOS")),
        QStringList { QStringLiteral("INC/ALT FERIADO DESC:Natal") });

    // No to the save question, a blank description and a failed save write
    // no entry.
    clicar(*j, Ferramenta::Editar);
    digitar(j->txtDescricao, QStringLiteral("Ano Novo"));
    roteiro->respostas = { modGlobal::vbNo };
    clicar(*j, Ferramenta::Salvar);
    // Answering No ends the edit and brings the stored text back, while the blank description
    // below leaves the edit open.
    EXPECT_FALSE(j->lBar().Editando());
    EXPECT_EQ(j->txtDescricao->text(), QStringLiteral("Natal"));

    roteiro->pedidos.clear();
    novo(*j, QStringLiteral("   "), QDate(2026, 1, 1));
    // Only the refusal is shown, so the description is checked before the save question is asked.
    EXPECT_EQ(mensagens(), QStringList { texto(1005) });
    EXPECT_EQ(roteiro->pedidos.last().botoes, modGlobal::vbExclamation);
    EXPECT_EQ(roteiro->pedidos.last().titulo, texto(1001));
    EXPECT_TRUE(j->lBar().Editando());
    EXPECT_EQ(j->focusWidget(), j->txtDescricao);
    // The three spaces were trimmed in the box itself, although nothing was saved.
    EXPECT_TRUE(j->txtDescricao->text().isEmpty());
    roteiro->respostas = { modGlobal::vbYes };
    clicar(*j, Ferramenta::Cancelar);

    // A second holiday on the same date is accepted.
    novo(*j, QStringLiteral("Natal 2"), QDate(2026, 12, 25));
    EXPECT_EQ(feriados(), 2);
    EXPECT_EQ(trilha(QStringLiteral("FERIADOS")),
        (QStringList { QStringLiteral("INC/ALT FERIADO DESC:Natal"),
            QStringLiteral("INC/ALT FERIADO DESC:Natal 2") }));

    // The delete's entry names the code and the description.
    const auto cod = contar(QStringLiteral("SELECT COD_FERIADO FROM Feriados WHERE Descricao = ?"),
        { QStringLiteral("Natal 2") });
    // The delete acts on the record on screen, so the test stops if that is not the second
    // holiday.
    ASSERT_EQ(j->txtDescricao->text(), QStringLiteral("Natal 2"));
    clicar(*j, Ferramenta::Excluir);
    EXPECT_EQ(feriados(), 1);
    EXPECT_EQ(trilha(QStringLiteral("FERIADOS")).last(),
        QStringLiteral("DEL FERIADO:%1 DESC:Natal 2").arg(cod));
}

TEST_P(CadFeriados, ClosingAnOpenEditAsksTheSaveQuestionFirst)
{
    struct Caso
    {
        qint32 resposta;
        bool escape; // else the close box
        bool aberta;
        qint64 gravados;
    };
    // Cancel keeps both window and edit, by either way of closing. No closes and stores nothing;
    // Yes stores the row and then closes.
    const Caso casos[] = {
        { modGlobal::vbCancel, false, true, 0 },
        { modGlobal::vbCancel, true, true, 0 },
        { modGlobal::vbNo, false, false, 0 },
        { modGlobal::vbYes, true, false, 1 },
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(::testing::Message() << c.resposta << (c.escape ? " Escape" : " close"));
        // The expected counts are totals for the whole table, so each case starts from none.
        exec(QStringLiteral("DELETE FROM Feriados"));
        auto j = abrir();
        ASSERT_TRUE(j);
        clicar(*j, Ferramenta::Novo);
        digitar(j->txtDescricao, QStringLiteral("Natal"));
        roteiro->pedidos.clear();
        roteiro->respostas = { c.resposta };
        if (c.escape)
            QTest::keyClick(j.get(), Qt::Key_Escape);
        else
            j->close();
        EXPECT_EQ(mensagens(), QStringList { texto(7807) });
        EXPECT_EQ(j->isVisible(), c.aberta);
        EXPECT_EQ(j->lBar().Editando(), c.aberta);
        EXPECT_EQ(feriados(), c.gravados);
    }
}

TEST_P(CadFeriados, ARecurringHolidayShowsDayAndMonthAndKeepsThePickersYear)
{
    auto j = abrir();
    ASSERT_TRUE(j);
    clicar(*j, Ferramenta::Novo);
    // The year is set before the box is ticked. Ticking hides it from the display only: the stored
    // date must still be 1 May 2031.
    j->dtpData->setDate(QDate(2031, 5, 1));
    j->chkRepete->setChecked(true);
    EXPECT_EQ(j->dtpData->displayFormat(), QStringLiteral("dd/MM"));
    digitar(j->txtDescricao, QStringLiteral("Trabalho"));
    clicar(*j, Ferramenta::Salvar);
    EXPECT_EQ(feriado(QStringLiteral("Trabalho")),
        qMakePair(QDateTime(QDate(2031, 5, 1), QTime(0, 0)), true));

    // Shown again from the table: ticked, day and month only.
    j.reset();
    // Inserted last but shown first on reopening, so the window does not go by insertion order.
    // Its row does not recur, which lets the next step show the date format change from one record
    // to the other.
    exec(QStringLiteral("INSERT INTO Feriados (Descricao, Data, Repete) VALUES (?, ?, ?)"),
        { QStringLiteral("Antes"), QDateTime(QDate(2020, 1, 1), QTime(0, 0)), false });
    j = abrir();
    EXPECT_EQ(j->txtDescricao->text(), QStringLiteral("Antes"));
    EXPECT_EQ(j->dtpData->displayFormat(), QStringLiteral("dd/MM/yyyy"));
    clicar(*j, Ferramenta::Proximo);
    EXPECT_EQ(j->txtDescricao->text(), QStringLiteral("Trabalho"));
    EXPECT_TRUE(j->chkRepete->isChecked());
    EXPECT_EQ(j->dtpData->displayFormat(), QStringLiteral("dd/MM"));
    EXPECT_EQ(j->dtpData->date(), QDate(2031, 5, 1));
    EXPECT_FALSE(j->dtpData->isEnabled());
}

TEST_P(CadFeriados, LevelFiveMayChangeButNotDeleteAndLevelFourOnlyBrowses)
{
    exec(QStringLiteral("UPDATE Auditoria SET AltFeriados = ?"), { true });
    exec(QStringLiteral("INSERT INTO Feriados (Descricao, Data, Repete) VALUES (?, ?, ?)"),
        { QStringLiteral("Carnaval"), QDateTime(QDate(2027, 2, 9), QTime(0, 0)), false });

    auto j = abrir(5);
    ASSERT_TRUE(j);
    // Level five can still click the tool; the refusal, text 1007, comes only after another
    // message, and neither the row nor the trail changes.
    clicar(*j, Ferramenta::Excluir);
    EXPECT_EQ(mensagens(), (QStringList { texto(7809), texto(1007) }));
    EXPECT_EQ(roteiro->pedidos.last().botoes, modGlobal::vbCritical);
    EXPECT_EQ(roteiro->pedidos.last().titulo, texto(1001));
    EXPECT_EQ(feriados(), 1);
    EXPECT_TRUE(trilha(QStringLiteral("FERIADOS")).isEmpty());
    novo(*j, QStringLiteral("Cinzas"), QDate(2027, 2, 10));
    EXPECT_EQ(feriados(), 2);

    auto k = abrir(SessaoOperador::NivelMaisBaixo);
    for (Ferramenta f : { Ferramenta::Novo, Ferramenta::Editar, Ferramenta::Excluir })
        EXPECT_FALSE(k->Acao(f)->isEnabled()) << NomeFerramenta(f).toStdString();
    // The disabled tools are bypassed by calling the bar directly, to show that the level is
    // enforced there too and not only by greyed buttons.
    k->lBar().Clicar(Ferramenta::Excluir);
    k->lBar().EditarRegistro();
    EXPECT_FALSE(k->lBar().Editando());
    EXPECT_FALSE(k->txtDescricao->isEnabled());
    EXPECT_EQ(feriados(), 2);
    // Part of the word in lower case is enough to find "Cinzas", and searching stays open to the
    // lowest level.
    digitar(k->txtProcura, QStringLiteral("cinz"));
    clicar(*k, Ferramenta::Procurar);
    EXPECT_EQ(k->txtDescricao->text(), QStringLiteral("Cinzas"));
}

PORTARIS_AMBOS_MOTORES(CadFeriados);

} // namespace
