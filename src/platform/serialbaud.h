#pragma once
// Arbitrary line speeds on Linux ttys through the kernel's termios2 interface, for rates such
// as 1228800 that have no Bxxx constant. Kept apart because the kernel's termbits header and
// the C library's termios header cannot be included together.

namespace platform::detail {

// Sets input and output speed of the open tty to baud; false when the kernel refuses.
bool setArbitraryBaud(int fd, int baud);
// The output speed the tty is set to, or 0 when it cannot be read.
int readBaud(int fd);

} // namespace platform::detail
