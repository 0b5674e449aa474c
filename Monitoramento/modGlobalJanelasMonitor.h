#pragma once

class QWidget;

// The monitor's window helpers of modGlobal.
namespace modGlobal {

// Stops the drawing of the window until it is released: a null window
// releases the one locked before. One window is locked at a time.
void TravarAtualizacaoJanela(QWidget *janela);

} // namespace modGlobal
