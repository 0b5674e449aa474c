// The word-renaming register, offscreen, over a database of each engine:
// rows added, changed and deleted through the bar's tools, the checks, the
// duplicate refusal, the closing notice and the read-only level.
#include "TesteJanelaCadastro.h"

#include "frmCadRenomear.h"

#include <QMenu>
#include <QToolBar>

namespace {

class CadRenomear : public teste::TesteJanelaCadastro<frmCadRenomear>
{
protected:
    std::unique_ptr<frmCadRenomear> abrir(qint32 nivel = SessaoOperador::NivelAdministrador)
    {
        return TesteJanelaCadastro::abrir(QStringLiteral("frmCadRenomear"), nivel);
    }

    QString par(const QString &de)
    {
        return valor(QStringLiteral("SELECT Para FROM Renomear WHERE De = ?"), { de }).toString();
    }
};

TEST_P(CadRenomear, AddsChangesAndDeletesRowsAndAsksForARestartWhenClosed)
{
    auto j = abrir();
    ASSERT_TRUE(j);
    EXPECT_EQ(j->windowTitle(), texto(13635));
    EXPECT_EQ(j->Acao(Ferramenta::Novo)->toolTip(), texto(7811));
    EXPECT_EQ(j->Acao(Ferramenta::Sair)->toolTip(), texto(7822));
    EXPECT_EQ(j->cmbProcura->currentText(), texto(13636));
    EXPECT_FALSE(j->Acao(Ferramenta::Excluir)->isEnabled());
    EXPECT_FALSE(j->txtDe->isEnabled());
    // The context menu offers the four record tools.
    EXPECT_EQ(j->MenuRegistro()->actions().size(), 4);

    clicar(*j, Ferramenta::Novo);
    ASSERT_TRUE(j->txtDe->isEnabled());
    EXPECT_FALSE(j->Acao(Ferramenta::Novo)->isEnabled());
    digitar(j->txtDe, QStringLiteral("Funcionario"));
    digitar(j->txtPara, QStringLiteral("Colaborador"));
    clicar(*j, Ferramenta::Salvar);
    EXPECT_EQ(mensagens(), QStringList { texto(7807) });
    EXPECT_EQ(par(QStringLiteral("Funcionario")), QStringLiteral("Colaborador"));
    EXPECT_FALSE(j->txtDe->isEnabled());

    // A word of blanks only is a word to replace.
    clicar(*j, Ferramenta::Novo);
    digitar(j->txtDe, QStringLiteral("   "));
    digitar(j->txtPara, QStringLiteral("Espaco"));
    clicar(*j, Ferramenta::Salvar);
    EXPECT_EQ(par(QStringLiteral("   ")), QStringLiteral("Espaco"));

    // A change of the row shown.
    clicar(*j, Ferramenta::Primeiro);
    EXPECT_EQ(j->txtDe->text(), QStringLiteral("Funcionario"));
    clicar(*j, Ferramenta::Editar);
    digitar(j->txtPara, QStringLiteral("Empregado"));
    clicar(*j, Ferramenta::Salvar);
    EXPECT_EQ(par(QStringLiteral("Funcionario")), QStringLiteral("Empregado"));

    // The search finds the row by its word.
    clicar(*j, Ferramenta::Ultimo);
    digitar(j->txtProcura, QStringLiteral("cion"));
    clicar(*j, Ferramenta::Procurar);
    EXPECT_EQ(j->txtDe->text(), QStringLiteral("Funcionario"));

    clicar(*j, Ferramenta::Excluir);
    EXPECT_EQ(mensagens().last(), texto(7809));
    EXPECT_EQ(contar(QStringLiteral("SELECT COUNT(*) FROM Renomear")), 1);
    EXPECT_EQ(j->txtDe->text(), QStringLiteral("   "));

    roteiro->pedidos.clear();
    clicar(*j, Ferramenta::Sair);
    EXPECT_FALSE(j->isVisible());
    EXPECT_EQ(mensagens(), QStringList { texto(11805) });
}

TEST_P(CadRenomear, EmptyFieldsAndADuplicateWordAreRefusedAndTheEditStays)
{
    exec(QStringLiteral("INSERT INTO Renomear (De, Para) VALUES ('Zarvo', 'Terminal')"));
    auto j = abrir();
    ASSERT_TRUE(j);
    EXPECT_EQ(j->txtDe->text(), QStringLiteral("Zarvo"));

    struct Caso
    {
        const char *de;
        const char *para;
        qint32 mensagem;
    };
    const QList<Caso> casos {
        { "", "x", 13639 },
        { "y", "", 13640 },
        { "Zarvo", "Leitor", 13638 },
    };
    for (const auto &c : casos) {
        clicar(*j, Ferramenta::Novo);
        digitar(j->txtDe, QString::fromUtf8(c.de));
        digitar(j->txtPara, QString::fromUtf8(c.para));
        roteiro->pedidos.clear();
        clicar(*j, Ferramenta::Salvar);
        ASSERT_FALSE(mensagens().isEmpty()) << c.mensagem;
        EXPECT_EQ(mensagens().last(), texto(c.mensagem)) << c.mensagem;
        EXPECT_TRUE(roteiro->pedidos.last().titulo.contains(texto(13635))) << c.mensagem;
        // The record stays in editing, its fields open for a correction.
        EXPECT_TRUE(j->lBar().Editando()) << c.mensagem;
        EXPECT_TRUE(j->txtDe->isEnabled()) << c.mensagem;
        roteiro->respostas = { modGlobal::vbYes };
        clicar(*j, Ferramenta::Cancelar);
        EXPECT_FALSE(j->lBar().Editando()) << c.mensagem;
    }
    EXPECT_EQ(contar(QStringLiteral("SELECT COUNT(*) FROM Renomear")), 1);
    EXPECT_EQ(par(QStringLiteral("Zarvo")), QStringLiteral("Terminal"));

    // The duplicate passed the checks: closing still tells of the restart.
    roteiro->pedidos.clear();
    j->close();
    EXPECT_EQ(mensagens(), QStringList { texto(11805) });
}

TEST_P(CadRenomear, ClosingWithoutASaveSaysNothingAndLevelFourOnlyReads)
{
    exec(QStringLiteral("INSERT INTO Renomear (De, Para) VALUES ('a', 'b')"));
    auto j = abrir(SessaoOperador::NivelMaisBaixo);
    ASSERT_TRUE(j);
    EXPECT_TRUE(j->lBar().SomenteConsulta());
    for (Ferramenta f :
        { Ferramenta::Novo, Ferramenta::Excluir, Ferramenta::Editar, Ferramenta::Salvar })
        EXPECT_FALSE(j->Acao(f)->isEnabled()) << NomeFerramenta(f).toStdString();
    // Not even a tool reached another way (a shortcut, code) gets past.
    j->lBar().Clicar(Ferramenta::Excluir);
    j->lBar().Clicar(Ferramenta::Novo);
    j->lBar().EditarRegistro();
    EXPECT_FALSE(j->lBar().Editando());
    EXPECT_EQ(contar(QStringLiteral("SELECT COUNT(*) FROM Renomear")), 1);
    EXPECT_TRUE(j->Acao(Ferramenta::Procurar)->isEnabled());

    // An edit abandoned by closing is offered to the save question first;
    // No is not a save (the restart is still announced: the record passed
    // the checks).
    j->close();
    auto k = abrir();
    clicar(*k, Ferramenta::Editar);
    digitar(k->txtPara, QStringLiteral("c"));
    roteiro->pedidos.clear();
    roteiro->respostas = { modGlobal::vbNo };
    k->close();
    EXPECT_EQ(mensagens(), (QStringList { texto(7807), texto(11805) }));
    EXPECT_FALSE(k->isVisible());
    EXPECT_EQ(par(QStringLiteral("a")), QStringLiteral("b"));
}

PORTARIS_AMBOS_MOTORES(CadRenomear);

} // namespace
