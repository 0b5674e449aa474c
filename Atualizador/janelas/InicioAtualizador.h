#pragma once

#include <memory>

class IDialogosAtualizacao;
class IFabricaItens;
class frmPrincipal;

// The updater's start, before its main window: the transfer of older
// settings, the error holder, the language window and the check of the
// runtime the programs need.
namespace InicioAtualizador {

// Installs the translation of every loaded window as the language changes.
void InstalarTradutor();

// Runs the start. Null when the program must end (the transfer failed, the
// operator ended it from the language window, or the runtime is missing;
// the message has been shown); otherwise the main window, not yet shown.
// perguntas, when given, answers the window's file and server questions.
std::unique_ptr<frmPrincipal> Main(
    std::shared_ptr<IFabricaItens> fabrica, IDialogosAtualizacao *perguntas = nullptr);

} // namespace InicioAtualizador
