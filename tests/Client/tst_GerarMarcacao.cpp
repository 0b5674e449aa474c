// Manual markings: the window offscreen as the operator sees it, with the
// person picker scripted, and the marking's writes on both engines: the
// record and its number, the visit and the visitor's card, the audit entry
// only for a stored marking, a failure that keeps nothing, and the policy
// that forbids markings.
#include "TesteJanela.h"

#include "LinhasBilhetes.h"

#include "../terminal/ZarvoPadrao.h"

#include "CFormSelecaoRegistros.h"
#include "ContextoCliente.h"
#include "FormularioSelecaoRegistro.h"
#include "GeradorMarcacao.h"
#include "frmGerarMarcacao.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QDateTimeEdit>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

namespace {

// All times derive from this fixed instant, so results do not depend on the day the tests run.
// kMarcacao falls at 08:30:15 the day before, while the current visit seeded in SetUp starts at
// 14:00 that same day. That visit is therefore valid at kAgora but not at the marking's own time,
// which tells the two apart.
const QDateTime kAgora(QDate(2024, 6, 10), QTime(14, 0, 0));
const QDateTime kMarcacao(QDate(2024, 6, 9), QTime(8, 30, 15));

// The picker as the operator uses it: searches the name and takes the
// first row found; with nothing to search it is cancelled.
class PickerRoteiro : public IJanelaSelecaoRegistro
{
public:
    // modos is optional and not owned. When given, the list must still exist when Mostrar runs.
    explicit PickerRoteiro(QString procura, QStringList *modos = nullptr)
        : m_procura(std::move(procura))
        , m_modos(modos)
    { }
    // Plays the whole dialog synchronously, so the choice is already made or declined when the
    // call returns to the window. The expectations on dono check how the caller configured the
    // picker before showing it.
    void Mostrar(CFormSelecaoRegistros &dono, bool modal) override
    {
        EXPECT_TRUE(modal);
        EXPECT_EQ(dono.Captions(1), QStringLiteral("Selecionar a pessoa"));
        EXPECT_EQ(dono.MaxRegistrosSelecionados, 1);
        EXPECT_FALSE(dono.PeriodoVisivel);
        EXPECT_FALSE(dono.PermiteSelecionarTodos);
        FormularioSelecaoRegistro f(dono);
        f.Iniciar(kAgora);
        // Recorded before the early return below, so a cancelled pick still reports which
        // registers it offered.
        if (m_modos)
            *m_modos << f.Modos();
        // Leaving without Selecionar and Confirmar is what counts as cancelling here.
        if (m_procura.isEmpty())
            return;
        f.DefinirTextoProcura(m_procura);
        // A failed ASSERT returns from Mostrar only. It keeps Selecionar(0) from running on an
        // empty result, but the calling test carries on.
        ASSERT_TRUE(f.Procurar()->encontrou());
        (void)f.Selecionar(0);
        (void)f.Confirmar();
    }

private:
    QString m_procura;
    QStringList *m_modos;
};

class GerarMarcacao : public teste::TesteJanela
{
protected:
    void SetUp() override
    {
        // A skip or fatal failure in the base SetUp ends only that function, so it has to be
        // checked here before contexto or the database is used.
        TesteJanela::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        contexto->DefinirRelogio([] { return kAgora; });
        // Inserted as Portaria, then Garagem, while the window is expected to list Garagem first.
        // Combo index 2 is therefore Portaria, code 5.
        for (auto [cod, nome] : { std::pair { 5, "Portaria" }, std::pair { 6, "Garagem" } })
            inserir(QStringLiteral("LocaisDeAcesso"),
                { { QStringLiteral("COD_LOCAL"), cod },
                    { QStringLiteral("Descricao"), QString::fromLatin1(nome) },
                    { QStringLiteral("SolicitarSenha"), false } });
        inserir(QStringLiteral("Zarvos"), zarvoPadrao(4));
        pessoa(1, QStringLiteral("Ana Souza"), false, QStringLiteral("100"));
        pessoa(2, QStringLiteral("Vera Visita"), true, QStringLiteral("200"));
        // The current visit runs from 9 June 14:00 to 11 June 14:00 and its card has not passed
        // yet.
        exec(QStringLiteral("INSERT INTO Visitas (COD_VISITANTE, VALIDADE_INICIO, VALIDADE_FIM, "
                            "PassouCartao) VALUES (2, ?, ?, 0)"),
            { kAgora.addDays(-1), kAgora.addDays(1) });
        // The old visit ran from 11 to 21 May and is already flagged as passed. It is the control
        // row: a marking made at kAgora must leave it alone.
        exec(QStringLiteral("INSERT INTO Visitas (COD_VISITANTE, VALIDADE_INICIO, VALIDADE_FIM, "
                            "PassouCartao) VALUES (2, ?, ?, 1)"),
            { kAgora.addDays(-30), kAgora.addDays(-20) });
    }

    // Seeds a person in Pessoas, then in the register for the category, then one card whose number
    // doubles as its bar code. Tipo is 1 for a visitor and 0 for an employee.
    void pessoa(int cod, const QString &nome, bool visitante, const QString &cartao)
    {
        exec(QStringLiteral("INSERT INTO Pessoas (COD_PESSOA, Tipo) VALUES (?, ?)"),
            { cod, visitante ? 1 : 0 });
        exec(visitante
                ? QStringLiteral("INSERT INTO Visitantes (COD_PESSOA, Nome) VALUES (?, ?)")
                : QStringLiteral("INSERT INTO Funcionarios (COD_PESSOA, Nome) VALUES (?, ?)"),
            { cod, nome });
        exec(QStringLiteral("INSERT INTO Cartoes (NUM_CARTAO, CodigoDeBarras, COD_PESSOA, "
                            "Offline) VALUES (?, ?, ?, ?)"),
            { cartao, cartao, cod, false });
    }

    void auditar(bool ligado)
    {
        exec(QStringLiteral("UPDATE Auditoria SET Marcacoes = ?"), { ligado });
    }

    // Each line reads person, kind, place, Zarvo and number. "1 10 5 4 1" is person 1 entering
    // place 5 through Zarvo 4 with number 1; kind 11 with a null place is an exit.
    QStringList bilhetes() { return teste::LinhasBilhetes(conexao(), false); }
    int trilhas()
    {
        return valor(QStringLiteral("SELECT COUNT(*) FROM TrilhaAuditoria WHERE TpEvento = "
                                    "'MARCACOES'"))
            .toInt();
    }

    // Builds a complete choice for calling the generator without the window. A local of -1 means
    // outside the controlled area, which makes the marking an exit. Zarvo 4 matches the one seeded
    // in SetUp.
    GeradorMarcacao::Escolha escolha(qint32 pessoa, qint32 local)
    {
        GeradorMarcacao::Escolha e;
        e.codPessoa = pessoa;
        e.nome = QStringLiteral("P");
        e.local = local;
        e.textoLocal = QStringLiteral("L");
        e.zarvo = 4;
        e.textoZarvo = QStringLiteral("Porta 4");
        e.dataHora = kMarcacao;
        return e;
    }
};

TEST_P(GerarMarcacao, TheWindowAsTheOperatorSeesItAndAMarkingThroughIt)
{
    auditar(true);
    auto w = abrir<frmGerarMarcacao>(QStringLiteral("frmGerarMarcacao"));
    ASSERT_TRUE(w);
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Gerar Marcação"));
    EXPECT_EQ(w->Frame1->title(), QStringLiteral("Categoria:"));
    EXPECT_TRUE(w->optFuncionario->isChecked());
    EXPECT_EQ(w->optVisitante->text(), QStringLiteral("Visitante"));
    EXPECT_EQ(w->cmdGerar->text(), QStringLiteral("&Gerar"));
    EXPECT_TRUE(w->txtNome->isReadOnly());
    EXPECT_EQ(w->dtpDataHora->displayFormat(), QStringLiteral("dd/MM/yyyy HH:mm:ss"));
    // Two seeded places plus the fixed outside entry, which carries -1 as its data.
    ASSERT_EQ(w->cboLocal->count(), 3);
    EXPECT_EQ(w->cboLocal->itemText(0), QStringLiteral("(fora da área de controle de acesso)"));
    EXPECT_EQ(w->cboLocal->itemData(0).toInt(), -1);
    EXPECT_EQ(w->cboLocal->itemText(1), QStringLiteral("Garagem"));
    // Nothing is preselected, so the operator has to choose and the missing-choice messages below
    // can be reached.
    EXPECT_EQ(w->cboLocal->currentIndex(), -1);
    EXPECT_EQ(w->cboZarvo->currentIndex(), -1);
    for (QWidget *c : std::initializer_list<QWidget *> { w->txtNome, w->cmdLocalizar, w->cboLocal,
             w->cboZarvo, w->dtpDataHora, w->cmdGerar, w->cmdFechar }) {
        EXPECT_TRUE(c->isVisible()) << c->objectName().toStdString();
        EXPECT_GT(c->width(), 0);
    }

    // The checks in their order, nothing written.
    w->cmdGerar->click();
    // Seletor is a factory: it hands over a new picker with each call, here one that finds Ana.
    w->Seletor = [] {
        return std::make_unique<PickerRoteiro>(QStringLiteral("Ana"));
    };
    w->cmdLocalizar->click();
    EXPECT_EQ(w->txtNome->text(), QStringLiteral("Ana Souza"));
    EXPECT_EQ(w->CodPessoa(), 1);
    w->cmdGerar->click();
    // Each click adds one more choice than the last, so each stops at the next missing item:
    // person, then place, then Zarvo.
    w->cboLocal->setCurrentIndex(2);
    w->cmdGerar->click();
    EXPECT_EQ(mensagens(),
        (QStringList { QStringLiteral("Escolha uma pessoa para realizar a marcação!"),
            QStringLiteral("Escolha o local dessa marcação!"),
            QStringLiteral("Escolha um Zarvo para gerar essa marcação!") }));
    EXPECT_TRUE(bilhetes().isEmpty());

    // A No writes nothing, not even the audit entry.
    w->cboZarvo->setCurrentIndex(0);
    w->dtpDataHora->setDateTime(kMarcacao);
    // Drops the three earlier messages so that the confirmation is at index 0.
    roteiro->pedidos.clear();
    roteiro->respostas = { modGlobal::vbNo };
    w->cmdGerar->click();
    ASSERT_EQ(roteiro->pedidos.size(), 1);
    EXPECT_TRUE(roteiro->pedidos[0].texto.startsWith(
        QStringLiteral("Confirma a geração da marcação abaixo?\r\n\r\nPessoa: Ana Souza\r\nLocal: "
                       "Portaria\r\nZarvo: Porta 4")));
    EXPECT_EQ(roteiro->pedidos[0].titulo, QStringLiteral("Gerar Marcação"));
    EXPECT_TRUE(bilhetes().isEmpty());
    EXPECT_EQ(trilhas(), 0);

    // Yes: the entry, its audit entry, and the choices stay for the next.
    roteiro->pedidos.clear();
    // No answer is scripted for this click, and the marking goes through as confirmed.
    w->cmdGerar->click();
    EXPECT_EQ(bilhetes(), QStringList { QStringLiteral("1 10 5 4 1") });
    // The confirmation comes first and the success message second.
    ASSERT_EQ(roteiro->pedidos.size(), 2);
    EXPECT_EQ(roteiro->pedidos[1].texto, QStringLiteral("Marcação gerada com sucesso!"));
    EXPECT_EQ(trilhas(), 1);
    EXPECT_EQ(w->txtNome->text(), QStringLiteral("Ana Souza"));
    EXPECT_EQ(w->cboLocal->currentText(), QStringLiteral("Portaria"));

    // The category only picks the register searched; a cancelled pick keeps
    // the person.
    QStringList modos;
    w->optVisitante->setChecked(true);
    w->Seletor = [&modos] {
        return std::make_unique<PickerRoteiro>(QString(), &modos);
    };
    w->cmdLocalizar->click();
    EXPECT_EQ(modos, QStringList { QStringLiteral("Visitante") });
    EXPECT_EQ(w->CodPessoa(), 1);
}

TEST_P(GerarMarcacao, NumbersKindsVisitsAndCards)
{
    GeradorMarcacao g(conexao(), contexto->Politica(), false);
    // The first marking of a person is 1; after 41, 42.
    ASSERT_TRUE(g.Gerar(escolha(1, 6), kAgora).ok());
    // Only one record exists at this point, so the update without a WHERE touches just that one.
    // The next number has to follow the stored 41 rather than a count of records, which would give
    // 2.
    exec(QStringLiteral("UPDATE Bilhetes SET Ordem = 41"));
    ASSERT_TRUE(g.Gerar(escolha(1, -1), kAgora).ok());
    // An employee's exit frees nothing.
    EXPECT_EQ(
        valor(QStringLiteral("SELECT COD_PESSOA FROM Cartoes WHERE NUM_CARTAO = '100'")).toInt(),
        1);
    // The visitor starts at 1 although person 1 has reached 42, because numbers run per person.
    ASSERT_TRUE(g.Gerar(escolha(2, 5), kAgora).ok());
    EXPECT_EQ(
        valor(QStringLiteral("SELECT COUNT(*) FROM Visitas WHERE PassouCartao = 1")).toInt(), 2)
        << "the entry marks the visit valid now, and the old one already was";
    ASSERT_TRUE(g.Gerar(escolha(2, -1), kAgora).ok());
    EXPECT_EQ(bilhetes(),
        (QStringList { QStringLiteral("1 10 6 4 41"), QStringLiteral("1 11 null 4 42"),
            QStringLiteral("2 10 5 4 1"), QStringLiteral("2 11 null 4 2") }));
    // A visitor's exit releases the card by clearing its owner, unlike the employee's exit above.
    EXPECT_TRUE(
        valor(QStringLiteral("SELECT COD_PESSOA FROM Cartoes WHERE NUM_CARTAO = '200'")).isNull());
    EXPECT_EQ(
        valor(QStringLiteral("SELECT COUNT(*) FROM Visitas WHERE PassouCartao = 1")).toInt(), 1)
        << "the exit ends the visit valid now and leaves the old one";
}

TEST_P(GerarMarcacao, AFailedStepKeepsNothingOfTheMarking)
{
    // Auditing is on so that the zero audit entries checked at the end come from the failure and
    // not from the setting.
    auditar(true);
    // The visit's update fails after the record is in.
    if (postgres()) {
        // PostgreSQL needs a separate function for the trigger to call. The trigger fires per row,
        // so it depends on the current visit seeded in SetUp being there to update.
        exec(QStringLiteral("CREATE FUNCTION sem_visitas() RETURNS trigger LANGUAGE plpgsql AS $$ "
                            "BEGIN RAISE EXCEPTION 'no visits'; END $$"));
        exec(QStringLiteral("CREATE TRIGGER sem_visitas BEFORE UPDATE ON Visitas FOR EACH ROW "
                            "EXECUTE FUNCTION sem_visitas()"));
    } else {
        // ABORT undoes only the failing statement in SQLite and leaves the transaction open, so
        // the record written earlier disappears only if the generator rolls back itself.
        exec(QStringLiteral("CREATE TRIGGER sem_visitas BEFORE UPDATE ON Visitas BEGIN SELECT "
                            "RAISE(ABORT, 'no visits'); END"));
    }
    GeradorMarcacao g(conexao(), contexto->Politica(), false);
    const auto erro = g.Gerar(escolha(2, -1), kAgora);
    EXPECT_FALSE(erro.ok());
    EXPECT_TRUE(bilhetes().isEmpty());
    EXPECT_EQ(
        valor(QStringLiteral("SELECT COD_PESSOA FROM Cartoes WHERE NUM_CARTAO = '200'")).toInt(), 2)
        << "the card stays with the visitor when the marking failed";
    EXPECT_EQ(trilhas(), 0);
    // An open transaction would leave the connection unfit for the next marking, even with nothing
    // stored.
    EXPECT_FALSE(conexao().emTransacao());
}

TEST_P(GerarMarcacao, ThePolicyForbidsMarkingsInTheLogicToo)
{
    // The last argument is the prohibition. The other tests pass false; with true, Gerar refuses a
    // choice that is otherwise complete, without relying on the window to block it.
    GeradorMarcacao g(conexao(), contexto->Politica(), true);
    const auto erro = g.Gerar(escolha(1, 5), kAgora);
    EXPECT_FALSE(erro.ok());
    EXPECT_EQ(erro.mensagem, QStringLiteral("Operador não gera marcação"));
    EXPECT_TRUE(bilhetes().isEmpty());
}

// Instantiates the parameterised tests for both engines. The name must match the fixture used in
// TEST_P.
PORTARIS_AMBOS_MOTORES(GerarMarcacao);

} // namespace
