#pragma once

#include <QString>

#include <functional>

// One step of one terminal in the polling loop, run so that what escapes it
// (an error of the transport or of a terminal library, a range error, a
// database driver's exception) stays with that terminal: it is written to the
// debug file and the log with the terminal's number and the step's name, and
// the step counts as failed. The caller then acts on that terminal only; the
// other terminals go on.
namespace PassoProtegido {

// False when the step raised; the line written names the terminal, the step
// and what was raised.
[[nodiscard]] bool Executar(qint32 numero, const QString &passo, const std::function<void()> &acao);

} // namespace PassoProtegido
