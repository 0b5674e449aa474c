// The access-location, time-zone and access-profile registers offscreen, on
// both engines: the windows opened as the program opens them, their grids,
// editors and lists, and what their saves and deletes leave in the database.
#include "TesteJanelaCadastro.h"

#include "frmCadLocaisDeAcesso.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGroupBox>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>

namespace {

class CadLocais : public teste::TesteJanelaCadastro<frmCadLocaisDeAcesso>
{
protected:
    void SetUp() override
    {
        TesteJanelaCadastro::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        operador(11, QStringLiteral("Ana"), QStringLiteral("ana"), QStringLiteral("x"), 3);
        operador(12, QStringLiteral("Bruno"), QStringLiteral("bruno"), QStringLiteral("x"), 5);
        // Never offered: a user, a consultation operator, and a level 3
        // without a password.
        operador(13, QStringLiteral("Caio"), QStringLiteral("caio"), QStringLiteral("x"), 1);
        operador(14, QStringLiteral("Dora"), QStringLiteral("dora"), QStringLiteral("x"), 4);
        exec(QStringLiteral("INSERT INTO Pessoas (COD_PESSOA, Tipo) VALUES (15, 0)"));
        exec(QStringLiteral("INSERT INTO Funcionarios (COD_PESSOA, Nome, Login, NivelDeAcesso) "
                            "VALUES (15, 'Eva', 'eva', 3)"));
    }

    std::unique_ptr<frmCadLocaisDeAcesso> abrir(qint32 nivel = SessaoOperador::NivelAdministrador)
    {
        return TesteJanelaCadastro::abrir(QStringLiteral("frmCadLocaisDeAcesso"), nivel);
    }

    static QStringList itens(const QComboBox &c)
    {
        QStringList l;
        for (int i = 0; i < c.count(); ++i)
            l << c.itemText(i);
        return l;
    }
    static QStringList enderecos(const QListWidget &l)
    {
        QStringList t;
        for (int i = 0; i < l.count(); ++i)
            t << l.item(i)->text();
        return t;
    }
    static void escolherOperador(frmCadLocaisDeAcesso &j, const QString &nome)
    {
        j.cboOperadores->setCurrentIndex(j.cboOperadores->findText(nome));
        j.cmdOk->click();
    }
    void incluirEmail(frmCadLocaisDeAcesso &j, const QString &email)
    {
        j.PedirEmail = [email] { return std::optional<QString>(email); };
        j.cmdIncluirEmail->click();
    }
};

TEST_P(CadLocais, ALocationIsEnteredWithOperatorsAndAddressesAndStored)
{
    auto j = abrir();
    ASSERT_TRUE(j);
    EXPECT_EQ(j->windowTitle(), texto(1601));
    EXPECT_EQ(j->tabPrincipal->tabText(1), texto(1613));
    EXPECT_EQ(itens(*j->cboOperadores), (QStringList { QStringLiteral("Ana"), QStringLiteral("Bruno") }));
    EXPECT_FALSE(j->fraTab[0]->isEnabled());

    clicar(*j, Ferramenta::Novo);
    EXPECT_TRUE(j->fraTab[0]->isEnabled());
    EXPECT_FALSE(j->cmdEditar->isEnabled());
    digitar(j->txtDescricao, QStringLiteral("Recepcao"));
    j->cmdIncluir->click();
    EXPECT_TRUE(j->fraEditaPermissoes->isVisible());
    EXPECT_FALSE(j->grdOperadores->isEnabled());
    roteiro->pedidos.clear();
    j->cmdOk->click();
    EXPECT_EQ(mensagens(), QStringList { texto(1605) });
    EXPECT_TRUE(j->fraEditaPermissoes->isVisible());
    escolherOperador(*j, QStringLiteral("Bruno"));
    EXPECT_FALSE(j->fraEditaPermissoes->isVisible());
    EXPECT_TRUE(j->cmdEditar->isEnabled());
    j->cmdIncluir->click();
    escolherOperador(*j, QStringLiteral("Ana"));
    ASSERT_EQ(j->Cadastro().Operadores().Quantidade(), 2);
    // Removing leaves the insertion row current.
    j->grdOperadores->selectRow(0);
    j->cmdExcluir->click();
    EXPECT_EQ(j->Cadastro().Operadores().Quantidade(), 1);
    EXPECT_FALSE(j->cmdEditar->isEnabled());

    j->tabPrincipal->setCurrentIndex(1);
    EXPECT_FALSE(j->fraListaEmails->isEnabled());
    j->chkSolicitarSenha->setChecked(true);
    j->chkEnviarEmail->setChecked(true);
    EXPECT_TRUE(j->fraListaEmails->isEnabled());
    incluirEmail(*j, QStringLiteral(" portaria@empresa.com.br "));
    incluirEmail(*j, QStringLiteral("Portaria@empresa.com.br"));
    roteiro->pedidos.clear();
    incluirEmail(*j, QStringLiteral("portaria@empresa.com.br"));
    EXPECT_EQ(mensagens(), QStringList { texto(1618) });
    EXPECT_EQ(roteiro->pedidos.last().titulo, texto(1601));
    EXPECT_EQ(enderecos(*j->lstEmails),
        (QStringList { QStringLiteral("portaria@empresa.com.br"),
            QStringLiteral("Portaria@empresa.com.br") }));
    j->lstEmails->setCurrentRow(1);
    j->cmdExcluirEmail->click();
    EXPECT_EQ(enderecos(*j->lstEmails), QStringList { QStringLiteral("portaria@empresa.com.br") });

    clicar(*j, Ferramenta::Salvar);
    ASSERT_FALSE(j->lBar().Editando()) << mensagens().join(QLatin1Char('|')).toStdString();
    const qint64 cod = contar(
        QStringLiteral("SELECT COD_LOCAL FROM LocaisDeAcesso WHERE Descricao = ?"),
        { QStringLiteral("Recepcao") });
    EXPECT_TRUE(valor(QStringLiteral("SELECT SolicitarSenha FROM LocaisDeAcesso WHERE COD_LOCAL = ?"),
        { cod })
                    .toBool());
    EXPECT_EQ(contar(QStringLiteral("SELECT COD_PESSOA FROM LocaisDeAcessoPermissoes WHERE "
                                    "COD_LOCAL = ?"),
                  { cod }),
        11);
    EXPECT_EQ(valor(QStringLiteral("SELECT Email FROM LocaisDeAcessoEmails WHERE COD_LOCAL = ?"),
                  { cod })
                  .toString(),
        QStringLiteral("portaria@empresa.com.br"));
    EXPECT_FALSE(j->fraTab[1]->isEnabled());

    // Shown again: the box follows the stored addresses.
    clicar(*j, Ferramenta::Editar);
    j->chkEnviarEmail->setChecked(false);
    clicar(*j, Ferramenta::Salvar);
    EXPECT_EQ(contar(QStringLiteral("SELECT COUNT(*) FROM LocaisDeAcessoEmails")), 0);
    clicar(*j, Ferramenta::Primeiro);
    EXPECT_FALSE(j->chkEnviarEmail->isChecked());
    EXPECT_EQ(j->lstEmails->count(), 0);
}

TEST_P(CadLocais, RefusedDeletionsAndTheReadOnlyLevel)
{
    inserir(QStringLiteral("LocaisDeAcesso"),
        { { QStringLiteral("Descricao"), QStringLiteral("Hall") },
            { QStringLiteral("SolicitarSenha"), false } });
    const qint64 hall = contar(QStringLiteral("SELECT COD_LOCAL FROM LocaisDeAcesso"));
    inserir(QStringLiteral("PerfisDeAcesso"), { { QStringLiteral("Descricao"), QStringLiteral("P") } });
    exec(QStringLiteral("INSERT INTO PerfisDeAcessoDados (COD_PERFIL, COD_LOCAL) SELECT "
                        "COD_PERFIL, ? FROM PerfisDeAcesso"),
        { hall });
    {
        auto j = abrir(5);
        ASSERT_TRUE(j);
        roteiro->pedidos.clear();
        clicar(*j, Ferramenta::Excluir);
        EXPECT_EQ(mensagens(), (QStringList { texto(7809), texto(1608) }));
        EXPECT_EQ(roteiro->pedidos.last().botoes, modGlobal::vbCritical);
        EXPECT_EQ(j->txtDescricao->text(), QStringLiteral("Hall"));
    }
    auto j = abrir(4);
    ASSERT_TRUE(j);
    EXPECT_FALSE(j->Acao(Ferramenta::Editar)->isEnabled());
    EXPECT_FALSE(j->Acao(Ferramenta::Excluir)->isEnabled());
    EXPECT_FALSE(j->fraTab[0]->isEnabled());
}

INSTANTIATE_TEST_SUITE_P(Motores, CadLocais,
    testing::Values(teste::Motor::SQLite, teste::Motor::PostgreSQL), teste::nomeDoMotor);

} // namespace
