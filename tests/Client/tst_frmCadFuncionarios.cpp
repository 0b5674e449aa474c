// The employee register offscreen on both engines, as the operator sees it:
// its six tabs, the row shown read-only, a new employee's defaults and save,
// the operator password that no control ever holds, and the tabs a level
// closes.
#include "../VariavelDeAmbiente.h"
#include "TesteJanelaCadastro.h"

#include "CCifrel.h"
#include "CampoNumeroCartao.h"
#include "frmCadFuncionarios.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QLineEdit>
#include <QRadioButton>
#include <QTabWidget>
#include <QTest>

namespace {

class CadFuncionarios : public teste::TesteJanelaCadastro<frmCadFuncionarios>
{
protected:
    void SetUp() override
    {
        TesteJanelaCadastro::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        departamento = departamentoDeTeste(empresa);
        zona = zonaEPerfilDeTeste(perfil);
    }

    std::unique_ptr<frmCadFuncionarios> abrir(qint32 nivel = SessaoOperador::NivelAdministrador)
    {
        return TesteJanelaCadastro::abrir(QStringLiteral("frmCadFuncionarios"), nivel);
    }

    // An operator, stored as the register writes one.
    void guardado(qint32 cod, const QString &nome, const QString &login, const QString &senha,
        const QVariant &nivel, bool cifrado)
    {
        const CCifrel &c = contexto->Cifrel();
        exec(QStringLiteral("INSERT INTO Pessoas (COD_PESSOA, Tipo) VALUES (?, 0)"), { cod });
        inserir(QStringLiteral("Funcionarios"),
            { { QStringLiteral("COD_PESSOA"), cod }, { QStringLiteral("Nome"), nome },
                { QStringLiteral("COD_DEPARTAMENTO"), departamento },
                { QStringLiteral("COD_ZT"), zona }, { QStringLiteral("COD_PERFIL"), perfil },
                { QStringLiteral("IgnorarRota"), false },
                { QStringLiteral("IgnorarAntiPassback"), false },
                { QStringLiteral("IgnorarEntradas"), false },
                { QStringLiteral("Bloqueado"), false },
                { QStringLiteral("Login"), cifrado ? c.CriptText(login) : login },
                { QStringLiteral("Senha"), cifrado ? c.CriptText(senha) : senha },
                { QStringLiteral("NivelDeAcesso"), nivel },
                { QStringLiteral("CriptedData"), cifrado } });
    }

    // Every text a control of the window holds.
    static QStringList textos(const QWidget &j)
    {
        QStringList t;
        for (const auto *e : j.findChildren<QLineEdit *>())
            t << e->text();
        for (const auto *c : j.findChildren<QComboBox *>())
            t << c->currentText();
        return t;
    }

    qint32 empresa = 0;
    qint32 departamento = 0;
    qint32 zona = 0;
    qint32 perfil = 0;
};

TEST_P(CadFuncionarios, TheRowIsShownReadOnlyOnSixTabsWithoutItsPassword)
{
    for (bool cifrado : { false, true }) {
        SCOPED_TRACE(cifrado);
        exec(QStringLiteral("DELETE FROM Pessoas"));
        exec(QStringLiteral("UPDATE PoliticaSeguranca SET HabilitarCriptoSenhaLogin = ?"),
            { cifrado });
        guardado(1, QStringLiteral("Ana"), QStringLiteral("ana"), QStringLiteral("Segredo1"), 1,
            cifrado);
        exec(QStringLiteral("DELETE FROM Cartoes"));
        exec(QStringLiteral("INSERT INTO Cartoes (NUM_CARTAO, CodigoDeBarras, COD_PESSOA, "
                            "DarBaixa, Offline) VALUES (?, ?, ?, ?, ?)"),
            { QStringLiteral("4321"), QStringLiteral("B4321"), 1, false, false });
        // An administrator, so that Ana may keep her level.
        guardado(
            9, QStringLiteral("Zeca"), QStringLiteral("zeca"), QStringLiteral("z"), 0, cifrado);
        auto j = abrir();
        ASSERT_TRUE(j);
        EXPECT_EQ(j->windowTitle(), texto(1201) + QStringLiteral(" - Ana"));
        QStringList abas;
        for (int i = 0; i < j->tabPrincipal->count(); ++i)
            abas << j->tabPrincipal->tabText(i);
        EXPECT_EQ(abas,
            (QStringList {
                texto(1202), texto(1203), texto(1312), texto(1204), texto(1205), texto(1206) }));
        EXPECT_EQ(j->tabPrincipal->currentIndex(), 0);
        EXPECT_EQ(j->txtNome->text(), QStringLiteral("Ana"));
        EXPECT_EQ(j->cboEmpresa->currentText(), QStringLiteral("Acme"));
        EXPECT_EQ(j->cboDepartamento->currentText(), QStringLiteral("Obras"));
        EXPECT_EQ(j->chkRota->text(), texto(1220));
        EXPECT_TRUE(j->chkRota->isChecked());
        EXPECT_TRUE(j->chkAntipassback->isChecked());
        EXPECT_EQ(j->optBloqueado[0]->text(), texto(1321));
        EXPECT_TRUE(j->optBloqueado[0]->isChecked());
        EXPECT_FALSE(j->txtNome->isEnabled());
        // Ana has a card and is shown, not edited: she can be enrolled.
        EXPECT_EQ(j->txtCartao->text(), QStringLiteral("4321"));
        EXPECT_EQ(j->cmdCadBiometria->text(), texto(13666));
        EXPECT_TRUE(j->cmdCadBiometria->isEnabled());
        // At the opening size every data control shows, inside the window.
        for (QWidget *w :
            std::initializer_list<QWidget *> { j->txtNome, j->cboEmpresa, j->cboDepartamento,
                j->cboZonaPerfil, j->cboPerfil, j->txtCartao, j->txtDocumento, j->txtSenhaAcesso,
                j->chkRota, j->chkAntipassback, j->chkEntradas, j->txtMatricula, j->txtObservacao,
                j->txtIDExportacao, j->optBloqueado[0], j->optBloqueado[1], j->chkBloqueadoPeriodo,
                j->dtpBloqueadoInicio, j->dtpBloqueadoFim, j->cmdCadBiometria }) {
            EXPECT_TRUE(w->isVisible()) << w->objectName().toStdString();
            const QRect r(w->mapTo(j.get(), QPoint(0, 0)), w->size());
            EXPECT_TRUE(j->rect().contains(r)) << w->objectName().toStdString();
            EXPECT_GE(w->width(), w->minimumSizeHint().width()) << w->objectName().toStdString();
        }

        j->tabPrincipal->setCurrentIndex(CadastroFuncionarios::AbaPermissoes);
        EXPECT_TRUE(j->txtSenha->isVisible());
        EXPECT_EQ(j->txtNomeUsuario->text(), QStringLiteral("ana"));
        EXPECT_EQ(j->cboNivel->currentText(), texto(1300));
        EXPECT_TRUE(j->txtSenha->text().isEmpty());
        EXPECT_EQ(j->txtSenha->echoMode(), QLineEdit::Password);
        EXPECT_TRUE(j->ckbForTrocaSenha->isVisible());

        // Edited and saved without touching the box: the password stays, and
        // no control held it on the way.
        clicar(*j, Ferramenta::Editar);
        EXPECT_FALSE(textos(*j).contains(QStringLiteral("Segredo1")));
        digitar(j->txtMatricula, QStringLiteral("M1"));
        clicar(*j, Ferramenta::Salvar);
        ASSERT_FALSE(j->lBar().Editando()) << mensagens().join(QLatin1Char('|')).toStdString();
        EXPECT_FALSE(textos(*j).contains(QStringLiteral("Segredo1")));
        const QString senha
            = valor(QStringLiteral("SELECT Senha FROM Funcionarios WHERE COD_PESSOA = 1"))
                  .toString();
        EXPECT_EQ(senha,
            cifrado ? contexto->Cifrel().CriptText(QStringLiteral("Segredo1"))
                    : QStringLiteral("Segredo1"));
        EXPECT_FALSE(textos(*j).contains(senha));
    }
}

TEST_P(CadFuncionarios, ANewEmployeeStartsFromTheDefaultsAndIsStoredFromTheControls)
{
    auto j = abrir();
    ASSERT_TRUE(j);
    EXPECT_EQ(j->windowTitle(), texto(1201));
    j->tabPrincipal->setCurrentIndex(CadastroFuncionarios::AbaMensagens);
    const QDateTime antes = QDateTime::currentDateTime();
    clicar(*j, Ferramenta::Novo);
    const QDateTime depois = QDateTime::currentDateTime();
    EXPECT_EQ(j->tabPrincipal->currentIndex(), CadastroFuncionarios::AbaDados);
    EXPECT_FALSE(j->chkRota->isChecked());
    EXPECT_TRUE(j->chkAntipassback->isChecked());
    EXPECT_TRUE(j->chkAntipassback->isEnabled());
    EXPECT_TRUE(j->chkEntradas->isChecked());
    EXPECT_TRUE(j->optBloqueado[0]->isChecked());
    EXPECT_FALSE(j->chkBloqueadoPeriodo->isChecked());
    EXPECT_FALSE(j->dtpBloqueadoInicio->isEnabled());
    for (const auto *d : { j->dtpBloqueadoInicio, j->dtpBloqueadoFim }) {
        const QDateTime v = d->dateTime();
        EXPECT_EQ(v.time().second(), 0);
        EXPECT_GE(v.secsTo(antes), 0);
        EXPECT_LT(v.secsTo(depois), 60);
    }
    EXPECT_TRUE(j->ckbForTrocaSenha->isChecked());
    EXPECT_EQ(j->cboNivel->currentIndex(), -1);
    EXPECT_TRUE(j->txtNome->hasFocus() || !j->isActiveWindow());

    digitar(j->txtNome, QStringLiteral("Bia"));
    j->cboEmpresa->setCurrentIndex(0);
    emit j->cboEmpresa->activated(0);
    EXPECT_EQ(j->cboDepartamento->count(), 1);
    EXPECT_EQ(j->cboDepartamento->currentIndex(), -1);
    j->cboDepartamento->setCurrentIndex(0);
    j->cboZonaPerfil->setCurrentIndex(0);
    j->cboPerfil->setCurrentIndex(0);
    j->chkRota->click();
    EXPECT_FALSE(j->chkAntipassback->isEnabled());
    digitar(j->txtSenhaAcesso, QStringLiteral("12a3"));
    j->tabPrincipal->setCurrentIndex(CadastroFuncionarios::AbaPermissoes);
    digitar(j->txtNomeUsuario, QStringLiteral("bia"));
    digitar(j->txtSenha, QStringLiteral("Nova1"));
    j->cboNivel->setCurrentIndex(2);
    // An administrator stored meanwhile, so that another level may be given.
    guardado(9, QStringLiteral("Zeca"), QStringLiteral("zeca"), QStringLiteral("z"), 0, false);
    clicar(*j, Ferramenta::Salvar);
    ASSERT_FALSE(j->lBar().Editando()) << mensagens().join(QLatin1Char('|')).toStdString();
    auto r = conexao().consultar(
        QStringLiteral("SELECT IgnorarRota, SenhaAcesso, Login, Senha, NivelDeAcesso, "
                       "COD_DEPARTAMENTO FROM Funcionarios WHERE Nome = ?"),
        { QStringLiteral("Bia") });
    r.primeiro();
    ASSERT_FALSE(r.eof())
        << valor(QStringLiteral("SELECT Nome FROM Funcionarios")).toString().toStdString();
    EXPECT_FALSE(r.booleano(QStringLiteral("IgnorarRota")));
    EXPECT_EQ(r.texto(QStringLiteral("SenhaAcesso")), QStringLiteral("123"));
    EXPECT_EQ(r.texto(QStringLiteral("Login")), QStringLiteral("bia"));
    EXPECT_EQ(r.texto(QStringLiteral("Senha")), QStringLiteral("Nova1"));
    EXPECT_EQ(r.inteiro(QStringLiteral("NivelDeAcesso")), 1);
    EXPECT_EQ(r.inteiro(QStringLiteral("COD_DEPARTAMENTO")), departamento);
    EXPECT_EQ(contar(QStringLiteral("SELECT COUNT(*) FROM Pessoas WHERE COD_PESSOA <> 9")), 1);
    // Shown again as stored: the box the password was typed in is empty.
    EXPECT_TRUE(j->txtSenha->text().isEmpty());
    EXPECT_EQ(j->windowTitle(), texto(1201) + QStringLiteral(" - Bia"));
}

TEST_P(CadFuncionarios, LevelsCloseTabsAndTools)
{
    guardado(1, QStringLiteral("Ana"), QStringLiteral("ana"), QStringLiteral("x"), 0, false);
    guardado(
        2, QStringLiteral("Bia"), QStringLiteral("bia"), QStringLiteral("y"), QVariant(), false);
    auto j = abrir(5);
    ASSERT_TRUE(j);
    EXPECT_FALSE(j->fraTab[0]->isEnabled());
    EXPECT_FALSE(j->ckbForTrocaSenha->isVisible());
    clicar(*j, Ferramenta::Proximo);
    EXPECT_TRUE(j->fraTab[0]->isEnabled());
    EXPECT_FALSE(j->fraTab[1]->isEnabled());
    EXPECT_TRUE(j->fraTab[2]->isEnabled());
    EXPECT_TRUE(j->Acao(Ferramenta::Novo)->isEnabled());
    clicar(*j, Ferramenta::Novo);
    EXPECT_EQ(mensagens(), QStringList { texto(1290) });
    EXPECT_FALSE(j->lBar().Editando());
    EXPECT_EQ(j->txtNome->text(), QStringLiteral("Bia"));

    for (qint32 nivel : { 2, 4, 7 }) {
        SCOPED_TRACE(nivel);
        auto k = abrir(nivel);
        EXPECT_FALSE(k->Acao(Ferramenta::Novo)->isEnabled());
        EXPECT_FALSE(k->Acao(Ferramenta::Editar)->isEnabled());
        EXPECT_FALSE(k->Acao(Ferramenta::Excluir)->isEnabled());
    }
}

TEST_P(CadFuncionarios, TheEnrolmentButtonOpensTheEnrolmentForTheEmployee)
{
    const teste::VariavelDeAmbiente leitores("PORTARIS_BIOMETRIA", "nitgen");
    guardado(1, QStringLiteral("Ana"), QStringLiteral("ana"), QStringLiteral("x"), 1, false);
    exec(QStringLiteral("INSERT INTO Cartoes (NUM_CARTAO, CodigoDeBarras, COD_PESSOA, "
                        "DarBaixa, Offline) VALUES (?, ?, ?, ?, ?)"),
        { QStringLiteral("4321"), QStringLiteral("654321"), 1, false, false });
    auto j = abrir();
    ASSERT_TRUE(j);
    ASSERT_TRUE(j->cmdCadBiometria->isEnabled());
    QTest::mouseClick(j->cmdCadBiometria, Qt::LeftButton);
    QWidget *enrolamento = nullptr;
    for (QWidget *w : QApplication::topLevelWidgets())
        if (w->objectName() == QLatin1String("frmHamster") && w->isVisible())
            enrolamento = w;
    ASSERT_NE(enrolamento, nullptr);
    // The terminals know Ana by her card's bar code.
    EXPECT_EQ(enrolamento->findChild<QLineEdit *>(QStringLiteral("txtCartao"))->text(),
        QStringLiteral("654321"));
    EXPECT_EQ(enrolamento->findChild<QLineEdit *>(QStringLiteral("txtFuncionario"))->text(),
        QStringLiteral("Ana"));
    EXPECT_TRUE(enrolamento->isWindow());
    enrolamento->close();
}

INSTANTIATE_TEST_SUITE_P(Motores, CadFuncionarios,
    testing::Values(teste::Motor::SQLite, teste::Motor::PostgreSQL), teste::nomeDoMotor);

} // namespace
