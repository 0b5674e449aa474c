#pragma once

// The window helpers of modGlobal.
namespace modGlobal {

// Closes every window of the program, one after another.
void DescarregarFormularios();

} // namespace modGlobal
