#pragma once

#include "ZarvoBlockingLink.h"

// The argument checks and buffer copies that the C surfaces of the serial and
// TCP libraries share. Nothing outside a caller's stated length is touched.
namespace zarvo::calls {

int send(BlockingLink *link, int terminal, const char *buffer, int command, int length);
int receive(
    BlockingLink *link, int terminal, char *buffer, int command, int length, bool acknowledge);
int respond(BlockingLink *link, int terminal, int response);
// The four counters of a traffic into the caller's array, in the order of
// TrafegoZarvo's fields; nothing for a null array.
void traffic(const TrafegoZarvo &traffic, unsigned long long *counters);

} // namespace zarvo::calls
