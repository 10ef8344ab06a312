#pragma once
// The handshake timers of the serial transfers in tests. Left to itself, a handshake timer sends
// a request at each of its first three ticks until the answer has been read; with a short period
// a loaded machine lets a second request go out before the first answer is read. Tests therefore
// give the timer a period no test lasts and give its ticks by hand: the first tick sends exactly
// one request, and the test waits for the state the transfer reaches, however long the answer
// takes. A test of the time limit gives the ticks up to the one that gives up.

namespace testsupport {

inline constexpr int kHandshakePeriodNeverDue = 24 * 60 * 60 * 1000; // a day

} // namespace testsupport
