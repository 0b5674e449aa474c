#pragma once

#include "ZarvoBlockingLink.h"

// The argument checks and buffer copies that the C surfaces of the serial and
// TCP libraries share. Nothing outside a caller's stated length is touched.
namespace zarvo::calls {

int send(BlockingLink *link, int terminal, const char *buffer, int command, int length);
int receive(
    BlockingLink *link, int terminal, char *buffer, int command, int length, bool acknowledge);
int respond(BlockingLink *link, int terminal, int response);

} // namespace zarvo::calls
