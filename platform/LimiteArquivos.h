#pragma once

namespace platform {

// Under a limit on a file's size (ulimit -f), a write past it ends the
// process with SIGXFSZ unless the signal is ignored; ignored, the write
// fails with EFBIG ("File too large") and the program says so as it says
// any failed write, the file named. Called first thing by each program.
void EscritaAlemDoLimiteFalha();

} // namespace platform
