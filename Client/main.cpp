// Portaris, the administration program: the program's entry. Everything it
// does lives in its libraries; this file sets up the application, the
// message box and the texts, and runs the start.
#include "CaixaMensagemQt.h"
#include "ContextoCliente.h"
#include "DatasNoIdioma.h"
#include "GuardaDialogosArquivo.h"
#include "JanelasAFrente.h"
#include "LimiteArquivos.h"
#include "ProgramFolder.h"
#include "RegistroJanelas.h"
#include "TextosCliente.h"
#include "frmConexaoBD.h"
#include "modGlobalMain.h"

#include <shared/modGlobal.h>

#include <QApplication>

#include <exception>

int main(int argc, char *argv[])
{
    platform::ProgramFolder::shareNewFilesWithGroup();
    platform::EscritaAlemDoLimiteFalha();
    QApplication app(argc, argv);
    // No dialog may open the database's files behind SQLite.
    GuardaDialogosArquivo::Instalar();
    // Date pickers' calendars in the run's language.
    DatasNoIdioma::Instalar();
    // A window a dialog opens is not left behind the main window.
    JanelasAFrente::Instalar();
    QApplication::setApplicationName(QStringLiteral("Portaris"));
    QApplication::setQuitOnLastWindowClosed(false);
    QString erro;
    if (!TextosCliente::Instalar(&erro)) {
        qCritical("cannot load the program's texts: %s", qPrintable(erro));
        return 1;
    }
    // The run's state; its connection is closed while the database drivers
    // still exist.
    ContextoCliente contexto;
    contexto.Encerramento = [] {
        QCoreApplication::exit(0);
    };
    // Without a display no window can wait for an answer: messages go to the
    // log and are answered with their default button.
    const bool comTela = QGuiApplication::platformName() != QLatin1String("offscreen");
    if (comTela) {
        modGlobal::DefinirCaixaMensagem(std::make_shared<CaixaMensagemQt>());
        frmConexaoBD::Instalar(contexto.BancoDeDados());
    }
    const RegistroJanelas janelas = RegistroJanelas::Programa();
    try {
        if (modGlobal::Main(contexto, janelas, comTela) != FimInicioCliente::JanelaAberta)
            return 1;
        return QApplication::exec();
    } catch (const std::exception &e) {
        qCritical("Portaris ends after an unexpected error: %s", e.what());
        return 3;
    }
}
