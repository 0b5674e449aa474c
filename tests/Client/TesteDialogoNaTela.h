#pragma once

// A report dialog's window test on a station's desktop (Xvfb with openbox):
// the desktop started once for the program, before the application
// connects to it, and ended after its last suite; before each test the
// program's main window shown and made the active one. Without the desktop
// the tests are skipped with the reason.
#include "TelaComGerenciador.h"
#include "TesteDialogoRelatorio.h"

#include <QMainWindow>

#include <memory>

namespace teste {

class TesteDialogoNaTela : public TesteDialogoRelatorio
{
protected:
    static void SetUpTestSuite();
    void SetUp() override;
    void TearDown() override;

    // The desktop the tests run on (they are skipped without it).
    static TelaComGerenciador &tela() { return *s_tela; }
    // The window in front for the manager and for the program alike.
    static bool ativa(QWidget *janela);

    std::unique_ptr<QMainWindow> principal;

private:
    friend class FimDaTela;

    static TelaComGerenciador *s_tela;
    // Why there is no desktop; empty until a start failed.
    static QString s_semTela;
};

} // namespace teste
