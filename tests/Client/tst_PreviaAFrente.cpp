// A report's preview under a window manager, as the operator sees it on a
// station's desktop (Xvfb and openbox): the program opens the report's
// dialog over its main window as the menu does (modal), the operator
// presses OK, and the preview the run opens is the window in front, with the
// focus, once the dialog has gone; the manager's close button on the
// preview stops a long run and leaves the dialog with its choices. With
// PORTARIS_CAPTURAS set, each preview in front is saved there as a picture
// of the whole screen.
#include "AmbienteCracha.h"
#include "TesteDialogoNaTela.h"

#include "JanelaLocais.h"
#include "JanelasAFrente.h"
#include "PainelProcuraQt.h"
#include "RegistroJanelas.h"
#include "SeletorDataHora.h"
#include "frmRelatorios.h"
#include "frmSelRelAcessosPorLocal.h"
#include "frmSelRelFuncionarioDepartamento.h"

#include <QCheckBox>
#include <QDeadlineTimer>
#include <QDir>
#include <QInputDialog>
#include <QPushButton>
#include <QScreen>
#include <QTableWidget>
#include <QTimer>
#include <QWindow>

#include <xcb/xcb.h>

#include <cstdlib>
#include <functional>
#include <memory>

namespace {

using platform::database::Motor;

// What a window manager does that gives the focus back to the window under
// a dialog when the dialog goes (openbox gives it to the window focused
// last, most often the preview): the main window made the active one, once
// the manager has seen the dialog go.
class FocoDevolvidoAoPrincipal : public QObject
{
public:
    FocoDevolvidoAoPrincipal(
        QWidget &dialogo, QWidget &principal, const teste::TelaComGerenciador &tela)
        : m_principal(principal)
        , m_tela(tela)
    {
        dialogo.installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *, QEvent *evento) override
    {
        if (evento->type() != QEvent::Hide || m_feito)
            return false;
        m_feito = true;
        // The dialog's unmap reaches the display before the request does.
        if (auto *x11 = qApp->nativeInterface<QNativeInterface::QX11Application>()) {
            xcb_connection_t *c = x11->connection();
            xcb_flush(c);
            std::free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));
        }
        m_tela.ativarPeloGerenciador(std::uint32_t(m_principal.winId()));
        return false;
    }

private:
    QWidget &m_principal;
    const teste::TelaComGerenciador &m_tela;
    bool m_feito = false;
};

class PreviaAFrente : public teste::TesteDialogoNaTela
{
protected:
    static void SetUpTestSuite()
    {
        TesteDialogoNaTela::SetUpTestSuite();
        JanelasAFrente::Instalar();
    }
    void SetUp() override
    {
        TesteDialogoNaTela::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        inserirLocais({ QStringLiteral("Portaria"), QStringLiteral("Garagem") });
        inserirAna();
        inserirPassagemDeHoje();
    }

    // The dialog as the menu opens it over the main window: modal, until it
    // goes; comoOperador works in it meanwhile.
    void executarDialogo(const QString &nome, const std::function<void(QDialog &)> &comoOperador)
    {
        const auto registro = RegistroJanelas::Programa();
        const auto *declaracao = registro.Procurar(nome);
        ASSERT_NE(declaracao, nullptr);
        auto *dialogo = qobject_cast<QDialog *>(declaracao->fabrica(*contexto, principal.get()));
        ASSERT_NE(dialogo, nullptr);
        QPointer<QDialog> vivo = dialogo;
        // Whatever happens, the dialog goes: a hang fails rather than waits.
        QTimer::singleShot(30000, dialogo, [vivo] {
            ADD_FAILURE() << "the dialog was still open after 30 s";
            if (vivo)
                vivo->reject();
        });
        QTimer::singleShot(0, dialogo, [&, dialogo] {
            if (!QTest::qWaitFor([&] { return ativa(dialogo); }, 10000))
                ADD_FAILURE() << "the dialog did not come to the front";
            comoOperador(*dialogo);
            if (dialogo->isVisible()) {
                ADD_FAILURE() << "the dialog stayed open";
                dialogo->reject();
            }
        });
        dialogo->exec();
        delete dialogo;
    }

    void capturar(const QString &nome)
    {
        const QString capturas = qEnvironmentVariable("PORTARIS_CAPTURAS");
        if (capturas.isEmpty())
            return;
        QDir().mkpath(capturas);
        // The windows uncovered and redrawn as the screen shows them.
        for (int i = 0; i < 3; ++i) {
            QCoreApplication::sendPostedEvents();
            QCoreApplication::processEvents();
            tela().sincronizar();
        }
        QGuiApplication::primaryScreen()->grabWindow(0).save(
            QDir(capturas).filePath(nome + QStringLiteral(".png")));
    }
};

// OK on each dialog: the preview is the active window once it has gone,
// the main window behind it; under openbox, and under a manager that gives
// the focus back to the main window as the dialog goes.
TEST_P(PreviaAFrente, ThePreviewIsInFrontAndActiveAfterTheDialogsOk)
{
    struct Caso
    {
        const char *janela;
        std::function<void(QDialog &)> escolher;
    };
    const Caso casos[] = {
        { "frmSelRelAcessosPorLocal",
            [&](QDialog &d) {
                auto &j = static_cast<frmSelRelAcessosPorLocal &>(d);
                QTest::mouseClick(j.chkTodosLocais, Qt::LeftButton);
                digitar(j.painel->txtProcura, QStringLiteral("souza"));
                QTest::keyClick(j.painel->txtProcura, Qt::Key_Return);
                duploClique(j.painel->grdProcura, 0);
                QTest::mouseClick(j.cmdOK, Qt::LeftButton);
            } },
        { "frmSelRelatorioPresencas",
            [&](QDialog &d) {
                QTest::mouseClick(static_cast<JanelaLocais &>(d).cmdOk, Qt::LeftButton);
            } },
        { "frmSelRelatorioAcessos",
            [&](QDialog &d) {
                auto &j = static_cast<JanelaLocais &>(d);
                marcar(j.lstLocais, 0);
                QTest::mouseClick(j.cmdOk, Qt::LeftButton);
            } },
    };
    for (const bool devolvido : { false, true })
        for (const Caso &c : casos) {
            SCOPED_TRACE(c.janela);
            SCOPED_TRACE(devolvido ? "the focus given back to the main window" : "openbox");
            executarDialogo(QLatin1String(c.janela), [&](QDialog &d) {
                std::unique_ptr<FocoDevolvidoAoPrincipal> gerenciador;
                if (devolvido)
                    gerenciador = std::make_unique<FocoDevolvidoAoPrincipal>(d, *principal, tela());
                c.escolher(d);
            });
            EXPECT_TRUE(mensagens().isEmpty()) << mensagens().join(u'|').toStdString();
            ASSERT_EQ(previasAbertas(), 1);
            PreviaRelatorio *previa = previas().first();
            EXPECT_TRUE(QTest::qWaitFor([&] { return ativa(previa); }, 10000))
                << "active: " << tela().janelaAtiva() << ", the preview: " << previa->winId()
                << ", the main window: " << principal->winId();
            EXPECT_TRUE(previa->Concluida());
            capturar(QStringLiteral("previa-%1").arg(QLatin1String(c.janela)));
            delete previa;
            ASSERT_TRUE(QTest::qWaitFor([&] { return ativa(principal.get()); }, 10000));
        }
}

// The dialog that is not modal (employees by department), shown beside the
// main window as the menu shows it: its preview is in front too.
TEST_P(PreviaAFrente, ThePreviewOfADialogThatIsNotModalIsInFrontToo)
{
    const auto registro = RegistroJanelas::Programa();
    const auto *declaracao = registro.Procurar(QStringLiteral("frmSelRelFuncionarioDepartamento"));
    ASSERT_NE(declaracao, nullptr);
    QPointer<frmSelRelFuncionarioDepartamento> j = qobject_cast<frmSelRelFuncionarioDepartamento *>(
        declaracao->fabrica(*contexto, principal.get()));
    ASSERT_TRUE(j);
    j->setAttribute(Qt::WA_DeleteOnClose);
    j->show();
    // As the operator's click on it gives it the focus.
    j->activateWindow();
    ASSERT_TRUE(QTest::qWaitFor([&] { return ativa(j); }, 10000));
    clicar(j->lstEmpresas, 1);
    clicar(j->lstDepartamentos, 1);
    QTest::mouseClick(j->cmdOK, Qt::LeftButton);
    EXPECT_TRUE(mensagens().isEmpty()) << mensagens().join(u'|').toStdString();
    ASSERT_EQ(previasAbertas(), 1);
    PreviaRelatorio *previa = previas().first();
    EXPECT_TRUE(QTest::qWaitFor([&] { return ativa(previa); }, 10000))
        << "active: " << tela().janelaAtiva() << ", the preview: " << previa->winId();
    EXPECT_TRUE(!j || !j->isVisible());
    delete j.data();
}

// A run of many pages: the manager's close button on its preview, pressed
// while the pages are still being laid out, stops the run; the dialog stays
// with the operator's choices, and nothing is said.
TEST_P(PreviaAFrente, ThePreviewsCloseButtonStopsALongRun)
{
    const QDateTime inicio(QDate(2020, 1, 1), QTime(0, 0));
    const int registros = 200000;
    const int porInsercao = 5000;
    for (int i = 0; i < registros; i += porInsercao) {
        QStringList marcas;
        QVariantList valores;
        for (int k = i; k < i + porInsercao; ++k) {
            marcas << QStringLiteral("(1, 2, 10, 3, ?, ?)");
            valores << inicio.addSecs(60 * k) << k + 2;
        }
        exec(QStringLiteral("INSERT INTO Bilhetes (COD_PESSOA, COD_LOCAL, Tipo, NumZarvo, "
                            "DataHora, Ordem) VALUES ")
                + marcas.join(u", "),
            valores);
    }
    QPointer<PreviaRelatorio> previa;
    bool vista = false;
    bool dialogoAberto = false;
    bool concluida = true;
    executarDialogo(QStringLiteral("frmSelRelatorioAcessos"), [&](QDialog &d) {
        auto &j = static_cast<JanelaLocais &>(d);
        marcar(j.lstLocais, 0);
        j.dtpInicio->DefinirValor(inicio);
        j.dtpFim->DefinirValor(inicio.addYears(1));
        // At its first page, as the operator sees it come. The run waits
        // meanwhile (it is at one of its looks at the window system): the
        // manager may take its time to frame the preview and pass the
        // close on, and a run that went on could end first.
        QTimer vigia;
        QObject::connect(&vigia, &QTimer::timeout, &vigia, [&] {
            if (vista || previas().isEmpty())
                return;
            vista = true;
            previa = previas().first();
            const auto esperar = [&](const std::function<bool()> &feito) {
                const QDeadlineTimer prazo(10000);
                while (!feito() && !prazo.hasExpired())
                    QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
                return feito();
            };
            // Once the manager has it: before, it has no close button.
            if (!esperar([&] { return !previa || tela().gerenciada(previa->winId()); }))
                ADD_FAILURE() << "the manager did not take the preview";
            if (previa)
                tela().fecharPeloGerenciador(std::uint32_t(previa->winId()));
            if (!esperar([&] { return !previa || !previa->isVisible(); }))
                ADD_FAILURE() << "the manager's close did not close the preview";
        });
        vigia.start(5);
        QTest::mouseClick(j.cmdOk, Qt::LeftButton);
        vigia.stop();
        dialogoAberto = d.isVisible();
        concluida = previa && previa->Concluida();
        d.reject();
    });
    ASSERT_TRUE(vista) << "no preview was seen during the run";
    EXPECT_TRUE(dialogoAberto);
    EXPECT_FALSE(concluida);
    EXPECT_EQ(previasAbertas(), 0);
    EXPECT_TRUE(mensagens().isEmpty()) << mensagens().join(u'|').toStdString();
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

// The badge's preview, opened from the visitor window once its questions
// (the label's row and column) are answered: in front, with the focus.
TEST_P(PreviaAFrente, TheBadgePreviewIsInFrontAndActiveAfterTheQuestions)
{
    modBarcode::InstalarFonteCodigoBarras();
    for (const char *pergunta : { "Linha", "Coluna" }) {
        QInputDialog dialogo(principal.get());
        dialogo.setLabelText(QLatin1String(pergunta));
        dialogo.setTextValue(QStringLiteral("1"));
        QTimer::singleShot(0, &dialogo, [&] {
            EXPECT_TRUE(QTest::qWaitFor([&] { return ativa(&dialogo); }, 10000));
            dialogo.accept();
        });
        dialogo.exec();
    }
    frmRelatorios cracha(teste::folhaDeTeste(), principal.get());
    bool emFrente = false;
    QTimer::singleShot(0, &cracha, [&] {
        emFrente = QTest::qWaitFor([&] { return ativa(&cracha); }, 10000);
        if (emFrente)
            capturar(QStringLiteral("previa-cracha"));
        cracha.close();
    });
    cracha.ImprimeCartaoVisitante(QStringLiteral("Impressão de Crachá de Visitante"),
        QStringLiteral("Vera Lúcia"), QStringLiteral("123"), QStringLiteral("Acme"),
        QStringLiteral("1234567890"), QStringLiteral("Ana"), 1, 1, QImage());
    modBarcode::RemoverFonteCodigoBarras();
    EXPECT_TRUE(emFrente) << "active: " << tela().janelaAtiva()
                          << ", the badge's preview: " << cracha.winId()
                          << ", the main window: " << principal->winId();
    EXPECT_TRUE(mensagens().isEmpty()) << mensagens().join(u'|').toStdString();
}

// A report whose first rows the server is slow to prepare (a view that
// sleeps on PostgreSQL), on the station's desktop: the operator's stop
// while the run waits there, Escape or the manager's close button on the
// dialog, ends the run at once; the dialog stays with its choices, and the
// next OK shows the report.
class EsperaNaTela : public PreviaAFrente
{
protected:
    void SetUp() override
    {
        PreviaAFrente::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        lerDevagar(20);
    }
};

TEST_P(EsperaNaTela, AStopWhileTheServerPreparesTheFirstRowsLeavesTheDialogWithItsChoices)
{
    enum class Parada { Escape, FecharPeloGerenciador };
    for (const Parada parada : { Parada::Escape, Parada::FecharPeloGerenciador }) {
        SCOPED_TRACE(parada == Parada::Escape ? "Escape" : "the manager's close button");
        exec(QStringLiteral("UPDATE DemoraLeitura SET Segundos = 20"));
        bool parado = false;
        bool aberto = false;
        bool escolhas = false;
        int previasAposParada = -1;
        executarDialogo(QStringLiteral("frmSelRelAcessosPorLocal"), [&](QDialog &d) {
            auto &j = static_cast<frmSelRelAcessosPorLocal &>(d);
            QTest::mouseClick(j.chkTodosLocais, Qt::LeftButton);
            digitar(j.painel->txtProcura, QStringLiteral("souza"));
            QTest::keyClick(j.painel->txtProcura, Qt::Key_Return);
            duploClique(j.painel->grdProcura, 0);
            QTimer vigia;
            QObject::connect(&vigia, &QTimer::timeout, &vigia, [&] {
                if (parado || leiturasDormindo() < 1)
                    return;
                parado = true;
                capturar(QStringLiteral("espera-no-servidor"));
                if (parada == Parada::Escape)
                    QTest::keyClick(d.windowHandle(), Qt::Key_Escape);
                else
                    tela().fecharPeloGerenciador(std::uint32_t(d.winId()));
            });
            vigia.start(20);
            QTest::mouseClick(j.cmdOK, Qt::LeftButton);
            vigia.stop();
            aberto = d.isVisible();
            escolhas = j.chkTodosLocais->isChecked() && j.painel->grdSelecao->rowCount() == 1;
            previasAposParada = previasAbertas();
            exec(QStringLiteral("UPDATE DemoraLeitura SET Segundos = 0"));
            QTest::mouseClick(j.cmdOK, Qt::LeftButton);
        });
        ASSERT_TRUE(parado) << "the program was not served while the server slept";
        EXPECT_TRUE(aberto);
        EXPECT_TRUE(escolhas);
        EXPECT_EQ(previasAposParada, 0);
        EXPECT_TRUE(mensagens().isEmpty()) << mensagens().join(u'|').toStdString();
        ASSERT_EQ(previasAbertas(), 1);
        PreviaRelatorio *previa = previas().first();
        EXPECT_TRUE(previa->Concluida());
        delete previa;
        ASSERT_TRUE(QTest::qWaitFor([&] { return ativa(principal.get()); }, 10000));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Motores, PreviaAFrente, ::testing::Values(Motor::SQLite), ::teste::nomeDoMotor);
INSTANTIATE_TEST_SUITE_P(
    Motores, EsperaNaTela, ::testing::Values(Motor::PostgreSQL), ::teste::nomeDoMotor);

} // namespace
