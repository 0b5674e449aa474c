// AtualizaPortaris, the updater: the program's entry. Everything it does
// lives in the updater's libraries; this file sets up the application, the
// message box and the texts, and runs the start.
#include "CaixaMensagemQt.h"
#include "DatasNoIdioma.h"
#include "FabricaItens.h"
#include "GuardaDialogosArquivo.h"
#include "InicioAtualizador.h"
#include "JanelasAFrente.h"
#include "LimiteArquivos.h"
#include "ProgramFolder.h"
#include "TextosAtualizador.h"
#include "frmPrincipal.h"
#include "modGlobal.h"

#include <QApplication>

#include <cstdio>

int main(int argc, char *argv[])
{
    platform::ProgramFolder::shareNewFilesWithGroup();
    platform::EscritaAlemDoLimiteFalha();
    QApplication aplicacao(argc, argv);
    // No dialog may open the database's files behind SQLite.
    GuardaDialogosArquivo::Instalar();
    // Date pickers' calendars in the run's language.
    DatasNoIdioma::Instalar();
    // A window a dialog opens is not left behind the main window.
    JanelasAFrente::Instalar();
    QApplication::setApplicationName(QStringLiteral("AtualizaPortaris"));
    QString erro;
    if (!TextosAtualizador::Instalar(&erro)) {
        std::fprintf(
            stderr, "AtualizaPortaris: the string table cannot be read: %s\n", qPrintable(erro));
        return 2;
    }
    modGlobal::DefinirCaixaMensagem(std::make_shared<CaixaMensagemQt>());
    std::unique_ptr<frmPrincipal> janela
        = InicioAtualizador::Main(std::make_shared<FabricaItens>());
    if (!janela)
        return 0;
    janela->show();
    return aplicacao.exec();
}
