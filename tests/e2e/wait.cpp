/*
 * Blocks the calling thread in a sleep-and-retry loop timed by GetTickCount.
 */
#include "wait.h"

namespace e2e
{

bool WaitFor(const std::function<bool()> &pred, DWORD timeout_ms)
{
    const DWORD start = GetTickCount();
    for (;;) {
        if (pred())
            return true;
        // The unsigned difference stays right when the tick count wraps to zero.
        if (GetTickCount() - start > timeout_ms)
            return pred();
        Sleep(5);
    }
}

}  // namespace e2e
