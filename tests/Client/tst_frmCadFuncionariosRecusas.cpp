// The employee register's refused saves offscreen on both engines, as the
// operator sees them: the message, the tab in front, the control holding
// the focus, the controls still open for the correction; and a store the
// database refuses.
#include "TesteJanelaFuncionarios.h"

#include "CampoNumeroCartao.h"

#include <QComboBox>
#include <QTabWidget>

#include <functional>

namespace {

class CadFuncionariosRecusas : public teste::TesteJanelaFuncionarios
{
protected:
    void SetUp() override
    {
        TesteJanelaFuncionarios::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        departamento = departamentoDeTeste(empresa);
        qint32 perfil = 0;
        zonaEPerfilDeTeste(perfil);
        // Another person's provisional card 700, lent until tomorrow.
        exec(QStringLiteral("INSERT INTO Pessoas (COD_PESSOA, Tipo) VALUES (?, 0)"), { 41 });
        exec(QStringLiteral("INSERT INTO CartoesProvisorios (NumeroCartao, COD_PESSOA, Inicio, "
                            "Fim) VALUES (?, ?, ?, ?)"),
            { QStringLiteral("700"), 41, QDateTime::currentDateTime().addDays(-1),
                QDateTime::currentDateTime().addDays(1) });
        exec(QStringLiteral("INSERT INTO Cartoes (NUM_CARTAO, CodigoDeBarras, DarBaixa, Offline) "
                            "VALUES (?, ?, ?, ?)"),
            { QStringLiteral("700"), QStringLiteral("00700"), false, false });
    }

    qint32 empresa = 0;
    qint32 departamento = 0;
};

struct CasoJanela
{
    const char *nome;
    std::function<void(frmCadFuncionarios &)> digitar;
    // The message, with "|1" replaced by numero.
    qint32 texto;
    const char *numero;
    int aba;
    // The control holding the focus; none: not the name, where the old
    // refusal put it.
    std::function<QWidget *(frmCadFuncionarios &)> foco;
    // The card the message names after its text.
    const char *cartao = nullptr;
};

TEST_P(CadFuncionariosRecusas, EachRefusalShowsItsTabAndFocusWithTheControlsOpen)
{
    using J = frmCadFuncionarios;
    const int dados = CadastroFuncionarios::AbaDados;
    const CasoJanela casos[] = {
        { "empty name", [](J &j) { digitar(j.txtNome, QString()); }, 1271, "", dados,
            [](J &j) -> QWidget * {
                return j.txtNome;
            } },
        { "no profile", [](J &j) { j.cboPerfil->setCurrentIndex(-1); }, 1274, "", dados,
            [](J &j) -> QWidget * {
                return j.cboPerfil;
            } },
        { "login without a password",
            [](J &j) {
                j.tabPrincipal->setCurrentIndex(CadastroFuncionarios::AbaPermissoes);
                digitar(j.txtNomeUsuario, QStringLiteral("bia"));
            },
            1279, "", CadastroFuncionarios::AbaPermissoes,
            [](J &j) -> QWidget * {
                return j.txtSenha;
            } },
        { "card lent as a provisional card",
            [](J &j) { j.txtCartao->setText(QStringLiteral("700")); }, 1316, "700", dados,
            [](J &j) -> QWidget * {
                return j.txtCartao;
            } },
        // Named, and the operator taken to it.
        { "card nobody has", [](J &j) { j.txtCartao->setText(QStringLiteral("999")); }, 1284, "",
            dados, [](J &j) -> QWidget * { return j.txtCartao; }, "999" },
        { "keypad password of zeros",
            [](J &j) { digitar(j.txtSenhaAcesso, QStringLiteral("000")); }, 13552, "", dados,
            nullptr },
    };
    for (const auto &caso : casos) {
        SCOPED_TRACE(caso.nome);
        auto j = novoFuncionario();
        ASSERT_TRUE(j);
        caso.digitar(*j);
        // The save pressed from the messages tab, unless the case went
        // elsewhere.
        if (j->tabPrincipal->currentIndex() == CadastroFuncionarios::AbaDados)
            j->tabPrincipal->setCurrentIndex(CadastroFuncionarios::AbaMensagens);
        const int antes = j->tabPrincipal->currentIndex();
        roteiro->pedidos.clear();
        clicar(*j, Ferramenta::Salvar);

        ASSERT_TRUE(j->lBar().Editando());
        ASSERT_EQ(roteiro->pedidos.size(), 1);
        QString esperado
            = texto(caso.texto).replace(QStringLiteral("|1"), QString::fromLatin1(caso.numero));
        if (caso.cartao)
            esperado += QStringLiteral("\r\r") + texto(202) + QLatin1Char(' ')
                + QString::fromLatin1(caso.cartao);
        EXPECT_EQ(roteiro->pedidos.first().texto, esperado);
        const int aba = caso.aba == CadastroFuncionarios::AbaMensagens ? antes : caso.aba;
        EXPECT_EQ(j->tabPrincipal->currentIndex(), aba);
        EXPECT_TRUE(j->fraTab.at(static_cast<size_t>(aba))->isVisible());
        if (caso.foco) {
            EXPECT_EQ(j->focusWidget(), caso.foco(*j))
                << (j->focusWidget() ? j->focusWidget()->objectName().toStdString() : "none");
        } else {
            EXPECT_NE(j->focusWidget(), j->txtNome);
        }
        EXPECT_TRUE(j->txtNome->isEnabled());
        EXPECT_TRUE(j->txtCartao->isEnabled());
        EXPECT_EQ(contar(QStringLiteral("SELECT COUNT(*) FROM Funcionarios")), 0);
    }
}

TEST_P(CadFuncionariosRecusas, TheExportIdentificationTakesTheCardEvenWhenTheSaveIsRefused)
{
    auto j = novoFuncionario();
    ASSERT_TRUE(j);
    j->txtCartao->setText(QStringLiteral("999"));
    roteiro->pedidos.clear();
    clicar(*j, Ferramenta::Salvar);
    ASSERT_TRUE(j->lBar().Editando());
    EXPECT_EQ(mensagens(),
        QStringList { texto(1284) + QStringLiteral("\r\r") + texto(202) + QStringLiteral(" 999") });
    EXPECT_EQ(j->txtCartao->text(), QStringLiteral("999"));
    EXPECT_EQ(j->txtIDExportacao->text(), QStringLiteral("999"));

    // The card corrected: the identification follows it, as the operator
    // did not type it.
    exec(QStringLiteral("INSERT INTO Cartoes (NUM_CARTAO, CodigoDeBarras, DarBaixa, Offline) "
                        "VALUES (?, ?, ?, ?)"),
        { QStringLiteral("5006"), QStringLiteral("5006"), false, false });
    j->tabPrincipal->setCurrentIndex(CadastroFuncionarios::AbaDados);
    j->txtCartao->selectAll();
    QTest::keyClicks(j->txtCartao, QStringLiteral("5006"));
    ASSERT_EQ(j->txtCartao->text(), QStringLiteral("5006"));
    roteiro->pedidos.clear();
    clicar(*j, Ferramenta::Salvar);
    ASSERT_FALSE(j->lBar().Editando()) << mensagens().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(valor(QStringLiteral("SELECT IDExportacao FROM Funcionarios WHERE Nome = ?"),
                  { QStringLiteral("Bia") })
                  .toString(),
        QStringLiteral("5006"));
}

TEST_P(CadFuncionariosRecusas, AStoreTheDatabaseRefusesKeepsTheEditOnTheDataTab)
{
    auto j = novoFuncionario();
    ASSERT_TRUE(j);
    // Another station deleted the chosen department meanwhile.
    exec(QStringLiteral("DELETE FROM Departamentos WHERE COD_DEPARTAMENTO = ?"), { departamento });
    j->tabPrincipal->setCurrentIndex(CadastroFuncionarios::AbaPermissoes);
    roteiro->pedidos.clear();
    clicar(*j, Ferramenta::Salvar);
    ASSERT_TRUE(j->lBar().Editando());
    // The bar's confirmation, then the refusal.
    ASSERT_EQ(roteiro->pedidos.size(), 2) << mensagens().join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(roteiro->pedidos.last().texto.startsWith(texto(1291) + QStringLiteral("\r\n")));
    EXPECT_EQ(j->tabPrincipal->currentIndex(), CadastroFuncionarios::AbaDados);
    EXPECT_TRUE(j->txtNome->isEnabled());
    EXPECT_TRUE(j->cboEmpresa->isEnabled());
    EXPECT_EQ(j->focusWidget(), j->txtNome);
    EXPECT_EQ(j->txtNome->text(), QStringLiteral("Bia"));
}

INSTANTIATE_TEST_SUITE_P(Motores, CadFuncionariosRecusas,
    testing::Values(teste::Motor::SQLite, teste::Motor::PostgreSQL), teste::nomeDoMotor);

} // namespace
