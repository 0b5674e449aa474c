#pragma once

#include <string>

namespace zarvo {

// The device of serial port number n (1 = the first port): the path in the
// environment variable PORTARIS_ZARVO_COM<n> when it is set (an installer's
// choice, e.g. a USB adapter or a pseudo-terminal), else /dev/ttyS<n-1>.
// Empty for a number outside 1 to 255.
std::string serialPortPath(int port);

// Opens a character device as a raw 8N1 line at the given speed, non-blocking,
// with the modem lines dropped on close. Returns the descriptor, or -1 with a
// reason in error. Anything that is not a character device is refused.
int openSerialLine(const std::string &path, int speed, std::string &error);

// Bytes per second of a line at that speed (10 bits per byte).
int serialBytesPerSecond(int speed);

} // namespace zarvo
