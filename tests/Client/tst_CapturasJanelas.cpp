// Every window of the administration program's registry, opened offscreen
// as the program opens it, and the main window. With PORTARIS_CAPTURAS set
// to a folder, a picture of each window (and of each page of its tabs) is
// saved there, so that a change meant to leave the layouts alone can be
// compared before and after. PORTARIS_CAPTURAS_IDIOMA (pt, es, en, fr)
// chooses the language the windows open in; Portuguese without it.
#include "TesteJanela.h"

#include "RegistroJanelas.h"
#include "frmMain.h"

#include <shared/modInternacional.h>

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QTabWidget>

namespace {

class CapturasJanelas : public teste::TesteJanela
{
protected:
    void SetUp() override
    {
        TesteJanela::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        pasta = qEnvironmentVariable("PORTARIS_CAPTURAS");
        if (!pasta.isEmpty()) {
            ASSERT_TRUE(QDir().mkpath(pasta)) << pasta.toStdString();
        }
        const QString idioma = qEnvironmentVariable("PORTARIS_CAPTURAS_IDIOMA");
        const QStringList idiomas { QStringLiteral("pt"), QStringLiteral("es"),
            QStringLiteral("en"), QStringLiteral("fr") };
        const qint32 deslocamentos[] = { 0, 20000, 35000, 50000 };
        if (!idioma.isEmpty()) {
            const auto i = idiomas.indexOf(idioma);
            ASSERT_GE(i, 0) << "PORTARIS_CAPTURAS_IDIOMA: " << idioma.toStdString();
            modInternacional::DefinirDeslocamento(deslocamentos[i]);
        }
    }

    void TearDown() override
    {
        modInternacional::DefinirDeslocamento(0);
        TesteJanela::TearDown();
    }

    // The window, and each page of each of its tabs in turn.
    void capturar(QWidget &janela, const QString &nome)
    {
        janela.show();
        QApplication::processEvents();
        EXPECT_FALSE(janela.size().isEmpty()) << nome.toStdString();
        if (pasta.isEmpty())
            return;
        salvar(janela, nome);
        const QList<QTabWidget *> abas = janela.findChildren<QTabWidget *>();
        for (int a = 0; a < abas.size(); ++a) {
            QTabWidget *aba = abas.at(a);
            const int atual = aba->currentIndex();
            for (int i = 0; i < aba->count(); ++i) {
                aba->setCurrentIndex(i);
                QApplication::processEvents();
                salvar(janela,
                    QStringLiteral("%1-aba%2-%3").arg(nome).arg(a).arg(i, 2, 10, QLatin1Char('0')));
            }
            aba->setCurrentIndex(atual);
        }
    }

    void salvar(QWidget &janela, const QString &nome)
    {
        const QString arquivo = QDir(pasta).filePath(nome + QStringLiteral(".png"));
        EXPECT_TRUE(janela.grab().save(arquivo, "PNG")) << arquivo.toStdString();
    }

    QString pasta;
};

TEST_P(CapturasJanelas, EveryRegisteredWindowOpensOffscreen)
{
    const RegistroJanelas registro = RegistroJanelas::Programa();
    QStringList nomes;
    for (const RegistroJanelas::Declaracao &d : registro.Declaracoes()) {
        // The about window runs modally and the operations (the card
        // lists) run at once: they return nothing to show.
        if (d.janela != QLatin1String("frmSobre") && d.modo != RegistroJanelas::Modo::Operacao)
            nomes << d.janela;
    }
    for (const QString &nome : nomes) {
        SCOPED_TRACE(nome.toStdString());
        std::unique_ptr<QWidget> janela = abrir<QWidget>(nome);
        ASSERT_NE(janela, nullptr);
        capturar(*janela, nome);
    }
    frmMain principal(*contexto, registro);
    capturar(principal, QStringLiteral("frmMain"));
}

INSTANTIATE_TEST_SUITE_P(
    Motores, CapturasJanelas, testing::Values(teste::Motor::SQLite), teste::nomeDoMotor);

} // namespace
