// The terminal register window offscreen, over a database of each engine:
// its tabs, a terminal entered through the widgets and saved with a siren
// schedule, a refused save showing its tab, the read-only level and the
// delete with its two questions.

#include "TesteJanela.h"

#include "frmCadZarvos.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>
#include <QTimeEdit>
#include <QTimer>

namespace {

using Z = FormularioZarvo;

class CadZarvos : public teste::TesteJanela
{
protected:
    void SetUp() override
    {
        TesteJanela::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        inserir(QStringLiteral("LocaisDeAcesso"),
            { { QStringLiteral("Descricao"), QStringLiteral("Sala") },
                { QStringLiteral("SolicitarSenha"), false } });
        sala = valor(QStringLiteral("SELECT COD_LOCAL FROM LocaisDeAcesso")).toInt();
        exec(QStringLiteral("UPDATE Auditoria SET AltCadZarvos = ?"), { true });
    }

    std::unique_ptr<frmCadZarvos> abrir(qint32 nivel = SessaoOperador::NivelAdministrador)
    {
        return TesteJanela::abrir<frmCadZarvos>(QStringLiteral("frmCadZarvos"), nivel);
    }

    template<typename W> W *w(frmCadZarvos &j, Z::Controle c)
    {
        auto *widget = qobject_cast<W *>(j.Controle(c));
        EXPECT_NE(widget, nullptr) << c;
        return widget;
    }
    void digitar(frmCadZarvos &j, Z::Controle c, const QString &texto)
    {
        auto *campo = w<QLineEdit>(j, c);
        campo->selectAll();
        QTest::keyClick(campo, Qt::Key_Delete);
        QTest::keyClicks(campo, texto);
    }
    void escolher(frmCadZarvos &j, Z::Controle c, qint32 dado)
    {
        auto *cbo = w<QComboBox>(j, c);
        const int i = cbo->findData(dado);
        ASSERT_GE(i, 0) << dado;
        cbo->setCurrentIndex(i);
        emit cbo->activated(i);
    }
    // Novo, and a terminal the checks accept.
    void novo(frmCadZarvos &j, int numero)
    {
        j.Acao(Ferramenta::Novo)->trigger();
        digitar(j, Z::txtNumero, QString::number(numero));
        digitar(j, Z::txtDescricao, QStringLiteral("Portaria"));
        j.Abas()->setCurrentIndex(static_cast<int>(AbaZarvo::Leitor1));
        w<QCheckBox>(j, Z::chkLeitorHabilitadoGeral)->click();
        escolher(j, Z::cboLeitorLocal, -1);
        escolher(j, Z::cboLeitorAcessoA, sala);
    }
    QList<qint32> mostradas(std::initializer_list<qint32> ids) const
    {
        QList<qint32> achados;
        for (const auto &p : roteiro->pedidos) {
            for (qint32 id : ids) {
                if (p.texto == modInternacional::CarregarTexto(id))
                    achados << id;
            }
        }
        return achados;
    }

    qint32 sala = 0;
};

TEST_P(CadZarvos, ThirteenTabsAndAnEmptyRegister)
{
    auto j = abrir();
    ASSERT_TRUE(j);
    ASSERT_EQ(j->Abas()->count(), 13);
    EXPECT_EQ(j->Abas()->tabText(0), QStringLiteral("&Geral"));
    EXPECT_EQ(j->Abas()->tabText(12), QStringLiteral("S&irene"));
    EXPECT_EQ(j->Abas()->tabBar()->tabData(3).toString(), QStringLiteral("TAB_LEITOR1"));
    EXPECT_FALSE(j->lBar().Editando());
    EXPECT_FALSE(j->Controle(Z::txtNumero)->isEnabled()) << "browsing";
    EXPECT_EQ(w<QComboBox>(*j, Z::cboLeitorLocal)->itemText(0),
        QStringLiteral("(fora da área de controle de acesso)"));

    auto consulta = abrir(SessaoOperador::NivelMaisBaixo);
    EXPECT_FALSE(consulta->Acao(Ferramenta::Novo)->isEnabled());
}

TEST_P(CadZarvos, TheAdmittedAddressIsOnTheGeneralTabAndOpenOnlyWhileEditing)
{
    auto j = abrir();
    ASSERT_TRUE(j);
    j->show();
    j->Abas()->setCurrentIndex(static_cast<int>(AbaZarvo::Geral));
    auto *endereco = w<QLineEdit>(*j, Z::txtEnderecoIP);
    auto *verificar = w<QCheckBox>(*j, Z::chkVerificarEnderecoIP);
    ASSERT_TRUE(endereco && verificar);
    auto *rotulo = j->findChild<QLabel *>(QStringLiteral("lblEnderecoIP"));
    ASSERT_TRUE(rotulo);
    for (QWidget *widget : { static_cast<QWidget *>(endereco), static_cast<QWidget *>(verificar),
             static_cast<QWidget *>(rotulo) })
        EXPECT_TRUE(widget->isVisible()) << widget->objectName().toStdString();
    EXPECT_EQ(rotulo->text(), QStringLiteral("Endereço IP:"));
    EXPECT_EQ(verificar->text(), QStringLiteral("Verificar o endereço IP"));
    EXPECT_FALSE(endereco->isEnabled()) << "browsing";
    EXPECT_FALSE(verificar->isEnabled());

    novo(*j, 7);
    j->Abas()->setCurrentIndex(static_cast<int>(AbaZarvo::Geral));
    EXPECT_TRUE(endereco->isEnabled());
    EXPECT_TRUE(verificar->isEnabled());
    EXPECT_TRUE(verificar->isChecked()) << "a new terminal's address is checked";
    EXPECT_EQ(endereco->maxLength(), 15);
    digitar(*j, Z::txtEnderecoIP, QStringLiteral("10.1.2.x3"));
    EXPECT_EQ(endereco->text(), QStringLiteral("10.1.2.3")) << "digits and dots only";
    verificar->click();
    j->Acao(Ferramenta::Salvar)->trigger();
    ASSERT_FALSE(j->lBar().Editando()) << roteiro->textos().join(u'\n').toStdString();
    EXPECT_EQ(contar(QStringLiteral("SELECT COUNT(*) FROM Zarvos WHERE Numero = 7 AND "
                                    "EnderecoIP = '10.1.2.3' AND VerificarEnderecoIP = ?"),
                  { false }),
        1);
    EXPECT_FALSE(endereco->isEnabled()) << "locked after the save";
    EXPECT_FALSE(verificar->isChecked());
}

TEST_P(CadZarvos, ATerminalEnteredThroughTheTabsIsSavedWithItsSchedule)
{
    auto j = abrir();
    ASSERT_TRUE(j);
    novo(*j, 7);
    EXPECT_TRUE(j->Controle(Z::txtNumero)->isEnabled());

    j->Abas()->setCurrentIndex(static_cast<int>(AbaZarvo::Sirene));
    QTest::mouseClick(j->cmdIncluirSirene, Qt::LeftButton);
    ASSERT_TRUE(j->cmdConfirmarSirene->isVisibleTo(j.get()));
    j->dtpHoraSirene->setTime(QTime(18, 5));
    j->chkSireneDia[5]->click();
    j->chkSireneDia[6]->click();
    j->chkDesativarSirene->click();
    QTest::mouseClick(j->cmdConfirmarSirene, Qt::LeftButton);
    ASSERT_EQ(j->lstHorariosSirene->count(), 1);
    EXPECT_EQ(
        j->lstHorariosSirene->item(0)->text(), QStringLiteral("18:05 - Sáb/Dom - Desativada"));

    j->Acao(Ferramenta::Salvar)->trigger();
    EXPECT_FALSE(j->lBar().Editando()) << roteiro->textos().join(u'|').toStdString();
    EXPECT_EQ(contar(QStringLiteral("SELECT COUNT(*) FROM Zarvos WHERE Numero = 7 AND "
                                    "Leitor1Local IS NULL AND Leitor1AcessoA = ?"),
                  { sala }),
        1);
    EXPECT_EQ(contar(QStringLiteral("SELECT COUNT(*) FROM HorariosSirene WHERE NumZarvo = 7 AND "
                                    "DiasHabilitados = 96 AND Desativada = ?"),
                  { true }),
        1);
    EXPECT_EQ(contar(QStringLiteral("SELECT COUNT(*) FROM TrilhaAuditoria WHERE DescAlt = "
                                    "'INC/ALT ZARVO:7'")),
        1);
    EXPECT_FALSE(j->Controle(Z::txtDescricao)->isEnabled()) << "locked after the save";

    // Editing keeps the number of a stored terminal.
    j->Acao(Ferramenta::Editar)->trigger();
    EXPECT_FALSE(j->Controle(Z::txtNumero)->isEnabled());
    EXPECT_TRUE(j->Controle(Z::txtDescricao)->isEnabled());
}

TEST_P(CadZarvos, AReaderShowsOnlyTheFramesItHasAndStoresNoCipherItCannotHave)
{
    auto j = abrir();
    ASSERT_TRUE(j);
    novo(*j, 7);
    j->Abas()->setCurrentIndex(static_cast<int>(AbaZarvo::TipoLeitor));
    const auto mostrado = [&](Z::Controle c) {
        return j->Controle(c)->isVisibleTo(j.get());
    };
    struct Caso
    {
        qint32 leitor;
        bool variaveis; // the variable lengths ticked
        bool listaDeTamanhos;
        bool cifra;
    };
    const Caso casos[] = {
        { 0, false, false, true },
        { 0, true, true, false },
        { 1, false, false, false },
        { 4, false, false, false },
        { 7, false, false, false },
        { 8, false, false, false },
        { 8, true, true, false },
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(::testing::Message() << "reader " << c.leitor << " variable " << c.variaveis);
        escolher(*j, Z::cboLeitor, c.leitor);
        auto *variaveis = w<QCheckBox>(*j, Z::chkDigitosVariaveis);
        if (variaveis->isVisibleTo(j.get()) && variaveis->isChecked() != c.variaveis)
            variaveis->click();
        EXPECT_EQ(mostrado(Z::lstDigitosVariaveis), c.listaDeTamanhos);
        EXPECT_EQ(mostrado(Z::cboCripto), c.cifra);
        // The file cipher's path and company show only where the cipher does.
        if (!c.cifra) {
            for (Z::Controle arquivo : { Z::txtCaminho, Z::cmdEscolheArquivo, Z::txtNomeEmpresa })
                EXPECT_FALSE(mostrado(arquivo)) << arquivo;
        }
        if (variaveis->isVisibleTo(j.get()) && variaveis->isChecked())
            variaveis->click();
    }

    // A cipher chosen for the bar code stays behind when the reader changes:
    // it is not stored for a magnetic stripe.
    escolher(*j, Z::cboLeitor, 0);
    auto *cripto = w<QComboBox>(*j, Z::cboCripto);
    cripto->setCurrentIndex(2);
    emit cripto->activated(2);
    escolher(*j, Z::cboLeitor, 1);
    cripto->setCurrentIndex(2);
    emit cripto->activated(2);
    j->Acao(Ferramenta::Salvar)->trigger();
    EXPECT_FALSE(j->lBar().Editando()) << roteiro->textos().join(u'|').toStdString();
    EXPECT_EQ(contar(QStringLiteral("SELECT COUNT(*) FROM Zarvos WHERE Numero = 7 AND "
                                    "TipoLeitor = 1 AND TipoCriptografia = 0")),
        1);
}

TEST_P(CadZarvos, TheAlignmentButtonsShowTheAlignmentTheyStepThrough)
{
    auto j = abrir();
    ASSERT_TRUE(j);
    novo(*j, 7);
    j->Abas()->setCurrentIndex(static_cast<int>(AbaZarvo::Mensagens));
    auto *botao = w<QPushButton>(*j, Z::cmdAlinhamento1);
    ASSERT_TRUE(botao->isVisibleTo(j.get()));
    const auto figura = [botao] {
        return botao->icon().pixmap(botao->iconSize()).toImage();
    };
    QList<QImage> vistas;
    for (int passo = 0; passo < 3; ++passo) {
        EXPECT_FALSE(botao->icon().isNull()) << passo;
        EXPECT_GE(botao->width(), botao->iconSize().width()) << passo;
        vistas << figura();
        botao->click();
    }
    // Three different pictures, and the cycle comes back to the first.
    EXPECT_NE(vistas.at(0), vistas.at(1));
    EXPECT_NE(vistas.at(1), vistas.at(2));
    EXPECT_NE(vistas.at(0), vistas.at(2));
    EXPECT_EQ(figura(), vistas.at(0));
}

TEST_P(CadZarvos, TheCipherFilePickerListsTheCipherFiles)
{
    auto j = abrir();
    ASSERT_TRUE(j);
    novo(*j, 7);
    j->Abas()->setCurrentIndex(static_cast<int>(AbaZarvo::TipoLeitor));
    escolher(*j, Z::cboLeitor, 0);
    escolher(*j, Z::cboCripto, 1);
    auto *escolhe = w<QPushButton>(*j, Z::cmdEscolheArquivo);
    ASSERT_TRUE(escolhe->isVisibleTo(j.get()));
    QStringList filtros;
    QTimer::singleShot(0, qApp, [&filtros] {
        if (auto *d = qobject_cast<QFileDialog *>(QApplication::activeModalWidget())) {
            filtros = d->nameFilters();
            d->reject();
        }
    });
    escolhe->click();
    // One filter that Qt reads as the cipher files' pattern.
    ASSERT_EQ(filtros.size(), 1);
    EXPECT_TRUE(filtros.first().startsWith(texto(2480))) << filtros.first().toStdString();
    EXPECT_TRUE(filtros.first().endsWith(QStringLiteral("(*.CFG)")))
        << filtros.first().toStdString();
    EXPECT_TRUE(w<QLineEdit>(*j, Z::txtCaminho)->text().isEmpty());
}

TEST_P(CadZarvos, ARefusedSaveShowsItsMessageAndTab)
{
    auto j = abrir();
    ASSERT_TRUE(j);
    novo(*j, 7);
    w<QCheckBox>(*j, Z::chkLeitorHabilitadoGeral)->click(); // both readers off now
    j->Abas()->setCurrentIndex(static_cast<int>(AbaZarvo::Geral));
    j->Acao(Ferramenta::Salvar)->trigger();
    EXPECT_TRUE(j->lBar().Editando());
    EXPECT_EQ(mostradas({ 1510 }), QList<qint32> { 1510 });
    EXPECT_EQ(j->Abas()->currentIndex(), static_cast<int>(AbaZarvo::Leitor1));
    EXPECT_EQ(contar(QStringLiteral("SELECT COUNT(*) FROM Zarvos")), 0);

    // The card-digit box takes digits only; emptied, it shows 14 at once.
    auto *digitos = w<QLineEdit>(*j, Z::txtNumDigitos);
    digitos->selectAll();
    QTest::keyClick(digitos, Qt::Key_Delete);
    EXPECT_EQ(digitos->text(), QStringLiteral("14"));
    digitos->selectAll();
    QTest::keyClicks(digitos, QStringLiteral("1a2"));
    EXPECT_EQ(w<QLineEdit>(*j, Z::txtNumDigitos)->text(), QStringLiteral("12"));
}

TEST_P(CadZarvos, DeleteAsksTheBarsQuestionThenTheRegistersWithNoAsDefault)
{
    auto j = abrir();
    ASSERT_TRUE(j);
    novo(*j, 9);
    j->Acao(Ferramenta::Salvar)->trigger();
    ASSERT_FALSE(j->lBar().Editando());
    j = abrir(5);
    roteiro->pedidos.clear();
    roteiro->respostas = { modGlobal::vbYes, modGlobal::vbNo };
    j->Acao(Ferramenta::Excluir)->trigger();
    ASSERT_EQ(roteiro->pedidos.size(), 2);
    EXPECT_EQ(mostradas({ 7809, 1505 }), (QList<qint32> { 7809, 1505 }));
    EXPECT_TRUE(roteiro->pedidos.at(1).botoes & modGlobal::vbDefaultButton2);
    EXPECT_EQ(contar(QStringLiteral("SELECT COUNT(*) FROM Zarvos")), 1);

    roteiro->respostas = { modGlobal::vbYes, modGlobal::vbYes };
    j->Acao(Ferramenta::Excluir)->trigger();
    EXPECT_EQ(contar(QStringLiteral("SELECT COUNT(*) FROM Zarvos")), 0);
    EXPECT_EQ(contar(QStringLiteral("SELECT COUNT(*) FROM TrilhaAuditoria WHERE DescAlt = "
                                    "'DEL ZARVO:9'")),
        1);
}

INSTANTIATE_TEST_SUITE_P(Motores, CadZarvos,
    testing::Values(teste::Motor::SQLite, teste::Motor::PostgreSQL), teste::nomeDoMotor);

} // namespace
