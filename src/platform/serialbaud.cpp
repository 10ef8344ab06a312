/*
 * Sets a tty's line speed as a plain number through termios2, then reads it back to confirm it.
 * Outside Linux both calls just report failure.
 */
#include "platform/serialbaud.h"

#if defined(__linux__)
#include <asm/termbits.h>
#include <sys/ioctl.h>

namespace platform::detail {

bool setArbitraryBaud(int fd, int baud)
{
    if (fd < 0 || baud <= 0)
        return false;
    struct termios2 tio {};
    if (::ioctl(fd, TCGETS2, &tio) != 0)
        return false;
    // BOTHER makes the kernel take the speed from c_ospeed, so the old Bxxx code must be cleared
    // first.
    tio.c_cflag &= ~tcflag_t(CBAUD);
    tio.c_cflag |= BOTHER;
    // The input speed has its own code field, IBSHIFT bits higher.
    tio.c_cflag &= ~tcflag_t(CBAUD << IBSHIFT);
    tio.c_cflag |= tcflag_t(BOTHER) << IBSHIFT;
    tio.c_ospeed = speed_t(baud);
    tio.c_ispeed = speed_t(baud);
    if (::ioctl(fd, TCSETS2, &tio) != 0)
        return false;
    // A driver may settle on a nearby rate and still report success, so only an exact match
    // counts.
    return readBaud(fd) == baud;
}

int readBaud(int fd)
{
    if (fd < 0)
        return 0;
    struct termios2 tio {};
    if (::ioctl(fd, TCGETS2, &tio) != 0)
        return 0;
    return int(tio.c_ospeed);
}

} // namespace platform::detail

#else

namespace platform::detail {
bool setArbitraryBaud(int, int) { return false; }
int readBaud(int) { return 0; }
} // namespace platform::detail

#endif
