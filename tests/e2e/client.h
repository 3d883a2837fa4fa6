// An accessibility client, as a screen reader is one: it asks the
// platform's accessibility layer (MSAA, oleacc) what a window or the object
// of an event is. Run in the driver, the objects are the platform's
// proxies, which ask Quobrix for its texts and windows by message.
#ifndef QUOBRIX_E2E_CLIENT_H
#define QUOBRIX_E2E_CLIENT_H

#include <windows.h>

#include <oleacc.h>

#include <string>

namespace e2e
{

// What a client reads of one accessible object.
struct Seen {
    HRESULT result = E_FAIL;  // of getting the object
    std::string name;
    std::string value;
    long role = 0;
    long state = 0;
};

// The window's client object, as a client gets it for a control it finds.
Seen ReadWindow(HWND window);
// The object an event is about, as a client gets it in its event handler.
Seen ReadEvent(HWND window, LONG object_id, LONG child_id);

// The state bits that matter here, named for failure messages.
std::string States(long state);

}  // namespace e2e

#endif
