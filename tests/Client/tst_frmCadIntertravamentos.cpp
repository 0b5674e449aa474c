// The interlock model and the interlocks register offscreen, on both
// engines: doors written only as they changed, inside the interlock's save,
// repeated doors and descriptions refused, the levels that may not change or
// delete.
#include "TesteJanelaCadastro.h"

#include "frmCadIntertravamentos.h"

#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QItemSelectionModel>
#include <QListView>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>

#include <set>

namespace {

using Porta = std::pair<int, int>;

class CadIntertravamentos : public teste::TesteJanelaCadastro<frmCadIntertravamentos>
{
protected:
    void SetUp() override
    {
        TesteJanelaCadastro::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        for (const auto &[numero, nome] : { std::pair { 1, "Catraca A" },
                 std::pair { 2, "Catraca B" }, std::pair { 3, "Portao" } })
            exec(QStringLiteral(
                     "INSERT INTO Zarvos (Numero, Descricao, ExibirFoto, Leitor1NegaVisitante, "
                     "Leitor2NegaVisitante, CatUnidirecional, ReleSirene, DuracaoSirene, "
                     "Leitor1BaixaAutomatica, Leitor2BaixaAutomatica, BalcaoBidirecional, "
                     "UsaBiometria, EquipamentoBiometria, HabMsgVerLeitor2) "
                     "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                { numero, QString::fromLatin1(nome), false, false, false, false, 0, 0, false, false,
                    false, false, 0, false });
    }

    std::unique_ptr<frmCadIntertravamentos> abrir(qint32 nivel = SessaoOperador::NivelAdministrador)
    {
        return TesteJanelaCadastro::abrir(QStringLiteral("frmCadIntertravamentos"), nivel);
    }

    qint64 intertravamento(const QString &descricao, const std::vector<Porta> &portas)
    {
        exec(QStringLiteral("INSERT INTO Intertravamentos (Descricao) VALUES (?)"), { descricao });
        const qint64 codigo = contar(
            QStringLiteral("SELECT COD_INTERTRAVAMENTO FROM Intertravamentos WHERE Descricao = ?"),
            { descricao });
        for (const auto &[numero, porta] : portas)
            exec(QStringLiteral("INSERT INTO IntertravamentosDados (COD_INTERTRAVAMENTO, "
                                "NumZarvo, Porta) VALUES (?, ?, ?)"),
                { codigo, numero, porta });
        return codigo;
    }

    // The stored doors of an interlock.
    std::multiset<Porta> portas(const QString &descricao)
    {
        std::multiset<Porta> p;
        auto r = conexao().consultar(
            QStringLiteral("SELECT D.NumZarvo, D.Porta FROM IntertravamentosDados D INNER JOIN "
                           "Intertravamentos I ON I.COD_INTERTRAVAMENTO = D.COD_INTERTRAVAMENTO "
                           "WHERE I.Descricao = ?"),
            { descricao });
        for (r.primeiro(); !r.eof(); r.proximo())
            p.insert({ int(r.inteiro(QStringLiteral("NumZarvo"))),
                int(r.inteiro(QStringLiteral("Porta"))) });
        return p;
    }

    static QStringList lista(frmCadIntertravamentos &j)
    {
        QStringList l;
        for (const auto &linha : j.Portas().Linhas())
            l << linha.value(QStringLiteral("Texto")).toString();
        return l;
    }

    // The door dialog, answered as the test says once it is open.
    static void incluir(frmCadIntertravamentos &j, const QString &zarvo, int porta)
    {
        QTimer::singleShot(0, &j, [zarvo, porta] {
            auto *d = qobject_cast<frmIncluirPorta *>(QApplication::activeModalWidget());
            ASSERT_NE(d, nullptr);
            d->cboZarvo->setCurrentIndex(d->cboZarvo->findText(zarvo));
            (porta == 1 ? d->optPorta1 : d->optPorta2)->setChecked(true);
            d->cmdIncluir->click();
            if (d->isVisible())
                d->cmdCancelar->click();
        });
        j.cmdIncluir->click();
    }

    static void excluir(frmCadIntertravamentos &j, const QString &texto)
    {
        for (int i = 0; i < j.Portas().Quantidade(); ++i) {
            if (j.Portas().Linha(i).value(QStringLiteral("Texto")).toString() == texto) {
                j.lstPortas->selectionModel()->select(
                    j.Portas().index(i, 0), QItemSelectionModel::ClearAndSelect);
                j.cmdExcluir->click();
                return;
            }
        }
        ADD_FAILURE() << "no door " << texto.toStdString();
    }

    qint64 dados() { return contar(QStringLiteral("SELECT COUNT(*) FROM IntertravamentosDados")); }
};

TEST_P(CadIntertravamentos, TheModelLoadsValidatesAndWritesOnlyTheChangedDoors)
{
    const auto cod = intertravamento(QStringLiteral("Eclusa"), { { 1, 1 }, { 2, 1 } });
    CIntertravamento i;
    i.Create(conexao());
    bool encontrado = true;
    ASSERT_TRUE(i.Carregar(999, encontrado).ok());
    EXPECT_FALSE(encontrado);
    EXPECT_EQ(i.Codigo, 0);
    ASSERT_TRUE(i.Carregar(qint32(cod), encontrado).ok());
    ASSERT_TRUE(encontrado);
    EXPECT_EQ(i.descricao, QStringLiteral("Eclusa"));
    ASSERT_EQ(i.Portas().size(), 2u);
    // A failed load leaves the object as it was.
    ASSERT_TRUE(i.Carregar(998, encontrado).ok());
    EXPECT_EQ(i.Portas().size(), 2u);

    // Door 1 of terminal 3 twice is a repetition; door 2 of it is not.
    EXPECT_EQ(i.AdicionarPorta(3, QStringLiteral("Portao"), 1), 3);
    EXPECT_EQ(i.AdicionarPorta(3, QStringLiteral("Portao"), 2), 4);
    EXPECT_TRUE(i.ValidarPortas());
    EXPECT_EQ(i.AdicionarPorta(3, QStringLiteral("Portao"), 1), 5);
    EXPECT_FALSE(i.ValidarPortas());
    EXPECT_TRUE(i.RemoverPorta(5));
    EXPECT_TRUE(i.ValidarPortas());
    EXPECT_TRUE(i.RemoverPorta(1));

    ASSERT_TRUE(i.SalvarPortas().ok());
    i.PortasGravadas();
    EXPECT_EQ(
        portas(QStringLiteral("Eclusa")), (std::multiset<Porta> { { 2, 1 }, { 3, 1 }, { 3, 2 } }));
    ASSERT_EQ(i.Portas().size(), 3u);
    for (const auto &p : i.Portas())
        EXPECT_EQ(p.Estado, CIntertravamentoPorta::EstadoGravada);
}

TEST_P(CadIntertravamentos, ARepeatedDoorIsRefusedAndNothingIsWritten)
{
    auto j = abrir();
    ASSERT_TRUE(j);
    EXPECT_EQ(j->windowTitle(), texto(12401));
    EXPECT_EQ(j->Frame1->title(), texto(12403));
    clicar(*j, Ferramenta::Novo);
    digitar(j->txtDescricao, QStringLiteral("  Eclusa "));
    incluir(*j, QStringLiteral("Catraca A"), 2);
    incluir(*j, QStringLiteral("Catraca A"), 2);
    EXPECT_EQ(lista(*j),
        (QStringList { QStringLiteral("Catraca A - ") + texto(12604),
            QStringLiteral("Catraca A - ") + texto(12604) }));
    roteiro->pedidos.clear();
    clicar(*j, Ferramenta::Salvar);
    EXPECT_EQ(mensagens(), QStringList { texto(12406) });
    EXPECT_EQ(roteiro->pedidos.last().botoes, modGlobal::vbExclamation);
    EXPECT_EQ(roteiro->pedidos.last().titulo, texto(12401));
    EXPECT_TRUE(j->lBar().Editando());
    EXPECT_TRUE(j->Frame1->isEnabled());
    EXPECT_EQ(contar(QStringLiteral("SELECT COUNT(*) FROM Intertravamentos")), 0);
    EXPECT_EQ(dados(), 0);

    // One of the two removed, the save stores one door under the trimmed
    // description, listed as stored doors are.
    excluir(*j, QStringLiteral("Catraca A - ") + texto(12604));
    clicar(*j, Ferramenta::Salvar);
    EXPECT_FALSE(j->lBar().Editando());
    EXPECT_EQ(portas(QStringLiteral("Eclusa")), (std::multiset<Porta> { { 1, 2 } }));
    EXPECT_EQ(lista(*j), QStringList { QStringLiteral("Catraca A - Porta 2") });
    EXPECT_FALSE(j->Frame1->isEnabled());

    // The dialog without a terminal chosen says so and adds nothing.
    clicar(*j, Ferramenta::Editar);
    roteiro->pedidos.clear();
    incluir(*j, QStringLiteral("nenhum"), 1);
    EXPECT_EQ(mensagens(), QStringList { texto(12605) });
    EXPECT_EQ(roteiro->pedidos.last().titulo, texto(12601));
    EXPECT_EQ(j->Portas().Quantidade(), 1);
}

TEST_P(CadIntertravamentos, ADoorAddedAndRemovedInOneEditIsNeverWritten)
{
    intertravamento(QStringLiteral("Eclusa"), { { 1, 1 }, { 2, 1 } });
    auto j = abrir();
    ASSERT_TRUE(j);
    EXPECT_EQ(lista(*j).size(), 2);

    // Removing a stored door and cancelling keeps it.
    clicar(*j, Ferramenta::Editar);
    excluir(*j, QStringLiteral("Catraca A - Porta 1"));
    roteiro->respostas = { modGlobal::vbYes };
    clicar(*j, Ferramenta::Cancelar);
    EXPECT_EQ(lista(*j).size(), 2);
    EXPECT_EQ(portas(QStringLiteral("Eclusa")), (std::multiset<Porta> { { 1, 1 }, { 2, 1 } }));

    clicar(*j, Ferramenta::Editar);
    incluir(*j, QStringLiteral("Portao"), 2);
    excluir(*j, QStringLiteral("Portao - ") + texto(12604));
    incluir(*j, QStringLiteral("Portao"), 1);
    excluir(*j, QStringLiteral("Catraca A - Porta 1"));
    // The discarded door is held, unwritten, until the save.
    ASSERT_EQ(j->Intertravamento().Portas().size(), 4u);
    EXPECT_EQ(j->Intertravamento().Portas()[2].Estado, CIntertravamentoPorta::EstadoDescartada);
    clicar(*j, Ferramenta::Salvar);
    EXPECT_EQ(portas(QStringLiteral("Eclusa")), (std::multiset<Porta> { { 2, 1 }, { 3, 1 } }));
    EXPECT_EQ(j->Intertravamento().Portas().size(), 2u);
    EXPECT_EQ(lista(*j).size(), 2);

    // The monitor's question sees the new door.
    CIntertravamento monitor;
    monitor.Create(conexao());
    ASSERT_TRUE(monitor.CarregarIntertravamentos(3, 1).ok());
    ASSERT_EQ(monitor.Portas().size(), 1u);
    EXPECT_EQ(monitor.Portas()[0].NumeroZarvo, 2);
}

TEST_P(CadIntertravamentos, ARepeatedDescriptionIsRefusedWithItsMessageAndNoDoorWritten)
{
    intertravamento(QStringLiteral("Eclusa"), {});
    auto j = abrir();
    ASSERT_TRUE(j);
    clicar(*j, Ferramenta::Novo);
    digitar(j->txtDescricao, QStringLiteral("Eclusa"));
    incluir(*j, QStringLiteral("Catraca B"), 1);
    roteiro->pedidos.clear();
    clicar(*j, Ferramenta::Salvar);
    EXPECT_EQ(mensagens(), (QStringList { texto(7807), texto(12408) }));
    EXPECT_EQ(roteiro->pedidos.last().botoes, modGlobal::vbExclamation);
    EXPECT_TRUE(j->lBar().Editando());
    // Only saving again or cancelling is left.
    EXPECT_FALSE(j->txtDescricao->isEnabled());
    EXPECT_EQ(dados(), 0);
    EXPECT_EQ(contar(QStringLiteral("SELECT COUNT(*) FROM Intertravamentos")), 1);
    roteiro->respostas = { modGlobal::vbYes };
    clicar(*j, Ferramenta::Cancelar);
    EXPECT_EQ(j->txtDescricao->text(), QStringLiteral("Eclusa"));
    EXPECT_TRUE(lista(*j).isEmpty());

    // A blank description has its own message, and the edit stays open.
    clicar(*j, Ferramenta::Novo);
    digitar(j->txtDescricao, QStringLiteral("   "));
    roteiro->pedidos.clear();
    clicar(*j, Ferramenta::Salvar);
    EXPECT_EQ(mensagens(), QStringList { texto(12405) });
    EXPECT_TRUE(j->txtDescricao->isEnabled());
}

TEST_P(CadIntertravamentos, LevelFiveMayNotDeleteLevelFourOnlyBrowsesAndDeletingTakesTheDoors)
{
    intertravamento(QStringLiteral("Eclusa"), { { 1, 1 }, { 2, 1 } });
    auto j = abrir(5);
    ASSERT_TRUE(j);
    clicar(*j, Ferramenta::Excluir);
    EXPECT_EQ(mensagens(), (QStringList { texto(7809), texto(12409) }));
    EXPECT_EQ(roteiro->pedidos.last().botoes, modGlobal::vbCritical);
    EXPECT_EQ(dados(), 2);

    auto k = abrir(SessaoOperador::NivelMaisBaixo);
    EXPECT_FALSE(k->Acao(Ferramenta::Editar)->isEnabled());
    k->lBar().EditarRegistro();
    EXPECT_FALSE(k->Frame1->isEnabled());

    auto a = abrir();
    clicar(*a, Ferramenta::Excluir);
    EXPECT_EQ(contar(QStringLiteral("SELECT COUNT(*) FROM Intertravamentos")), 0);
    EXPECT_EQ(dados(), 0);
}

PORTARIS_AMBOS_MOTORES(CadIntertravamentos);

} // namespace
