/*
 * Finds, opens and configures the serial device behind a port number. openSerialLine checks the
 * speed before touching the device, and each failure after the open closes the descriptor, so a
 * caller owns one only when the result is not -1.
 */
#include "ZarvoSerialLine.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

namespace zarvo {

namespace {

speed_t speedCode(int speed)
{
    switch (speed) {
    case 1200:
        return B1200;
    case 2400:
        return B2400;
    case 4800:
        return B4800;
    case 9600:
        return B9600;
    case 19200:
        return B19200;
    case 38400:
        return B38400;
    case 57600:
        return B57600;
    case 115200:
        return B115200;
    default:
        // B0 stands for "unsupported" here; given to termios as a speed it would mean hanging up
        // the line.
        return B0;
    }
}

} // namespace

std::string serialPortPath(int port)
{
    if (port < 1 || port > 255)
        return {};
    const std::string name = "PORTARIS_ZARVO_COM" + std::to_string(port);
    if (const char *value = std::getenv(name.c_str()); value != nullptr && *value != '\0')
        return value;
    return "/dev/ttyS" + std::to_string(port - 1);
}

int serialBytesPerSecond(int speed)
{
    // Example: 9600 gives 960. Zero or a negative speed also gives 960.
    return speed > 0 ? speed / 10 : 960;
}

int openSerialLine(const std::string &path, int speed, std::string &error)
{
    const speed_t code = speedCode(speed);
    if (code == B0) {
        error = "unsupported speed " + std::to_string(speed);
        return -1;
    }
    // O_NONBLOCK keeps the open from waiting for a carrier, and O_NOCTTY keeps the line from
    // becoming the process's controlling terminal.
    const int fd = ::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        error = path + ": " + std::strerror(errno);
        return -1;
    }
    struct stat st
    {
    };
    if (::fstat(fd, &st) != 0 || !S_ISCHR(st.st_mode)) {
        ::close(fd);
        error = path + ": not a serial device";
        return -1;
    }
    termios tio {};
    if (::tcgetattr(fd, &tio) != 0) {
        // The reason is read before close, which may change errno.
        error = path + ": " + std::strerror(errno);
        ::close(fd);
        return -1;
    }
    ::cfmakeraw(&tio);
    tio.c_cflag |= CLOCAL | CREAD | HUPCL;
    tio.c_cflag &= ~static_cast<tcflag_t>(CSTOPB | PARENB | CRTSCTS);
    // With both at zero a read returns at once with whatever has arrived.
    tio.c_cc[VMIN] = 0;
    tio.c_cc[VTIME] = 0;
    ::cfsetispeed(&tio, code);
    ::cfsetospeed(&tio, code);
    if (::tcsetattr(fd, TCSANOW, &tio) != 0) {
        error = path + ": " + std::strerror(errno);
        ::close(fd);
        return -1;
    }
    ::tcflush(fd, TCIOFLUSH);
    return fd;
}

} // namespace zarvo
