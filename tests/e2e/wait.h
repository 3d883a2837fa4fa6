// Bounded waits: the driver polls for the state it expects, with a time
// limit, wherever it waits.
#ifndef QUOBRIX_E2E_WAIT_H
#define QUOBRIX_E2E_WAIT_H

#include <windows.h>

#include <functional>

namespace e2e
{

// Upper bound for any single expected change of state; generous because a
// loaded CI machine can be slow, while a passing wait ends at once.
constexpr DWORD kWaitMs = 10000;

// Polls pred every few milliseconds until it holds or timeout_ms pass.
bool WaitFor(const std::function<bool()> &pred, DWORD timeout_ms = kWaitMs);

}  // namespace e2e

#endif
