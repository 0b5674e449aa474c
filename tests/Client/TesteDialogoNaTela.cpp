#include "TesteDialogoNaTela.h"

#include <QLabel>

namespace teste {

TelaComGerenciador *TesteDialogoNaTela::s_tela = nullptr;
QString TesteDialogoNaTela::s_semTela;

// The desktop goes after the last suite: the application stays connected
// to it from one suite to the next.
class FimDaTela : public ::testing::Environment
{
public:
    void TearDown() override
    {
        delete TesteDialogoNaTela::s_tela;
        TesteDialogoNaTela::s_tela = nullptr;
    }
};

namespace {
[[maybe_unused]] const auto *const g_fimDaTela = ::testing::AddGlobalTestEnvironment(new FimDaTela);
} // namespace

void TesteDialogoNaTela::SetUpTestSuite()
{
    // The display must be there before the application connects to it.
    if (!s_tela && s_semTela.isEmpty()) {
        s_tela = new TelaComGerenciador;
        if (s_tela->iniciar(&s_semTela)) {
            qputenv("QT_QPA_PLATFORM", "xcb");
        } else {
            delete s_tela;
            s_tela = nullptr;
        }
    }
    TesteDialogoRelatorio::SetUpTestSuite();
}

void TesteDialogoNaTela::SetUp()
{
    if (!s_tela || QGuiApplication::platformName() != QLatin1String("xcb"))
        GTEST_SKIP() << "no display with a window manager: " << s_semTela.toStdString();
    TesteDialogoRelatorio::SetUp();
    if (IsSkipped() || HasFatalFailure())
        return;
    principal = std::make_unique<QMainWindow>();
    principal->setWindowTitle(QStringLiteral("Portaris"));
    principal->setCentralWidget(new QLabel(QStringLiteral("Portaris"), principal.get()));
    principal->resize(1000, 700);
    principal->show();
    principal->activateWindow();
    // A window manager that has just started, on a busy machine, may map the
    // first window without giving it the focus: the operator's click is
    // asked of it then, as for any window it left behind.
    if (!QTest::qWaitFor([&] { return ativa(principal.get()); }, 5000))
        s_tela->ativarPeloGerenciador(std::uint32_t(principal->winId()));
    ASSERT_TRUE(QTest::qWaitFor([&] { return ativa(principal.get()); }, 10000));
}

void TesteDialogoNaTela::TearDown()
{
    if (principal) {
        // The previews go with the main window, as in the program.
        for (PreviaRelatorio *p : previas())
            delete p;
        principal.reset();
    }
    if (s_tela)
        TesteDialogoRelatorio::TearDown();
}

bool TesteDialogoNaTela::ativa(QWidget *janela)
{
    return janela && s_tela->janelaAtiva() == janela->winId()
        && QApplication::activeWindow() == janela;
}

} // namespace teste
