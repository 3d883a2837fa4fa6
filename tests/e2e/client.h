// An accessibility client, as a screen reader is one: it asks the
// platform's accessibility layer (MSAA, oleacc) what a window or the object
// of an event is. Run in the driver, the objects are the platform's
// proxies, which ask Quobrix for its texts and windows by message.
#ifndef QUOBRIX_E2E_CLIENT_H
#define QUOBRIX_E2E_CLIENT_H

#include <windows.h>

#include <oleacc.h>

#include <string>
#include <vector>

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

// One child of a window's client object as a walk of its children finds
// it: the window it stands for, what the client object of that window
// reads, and where it is on the screen (accLocation).
struct Child {
    HWND window = nullptr;
    Seen seen;
    RECT location{};
};
// The children of window's client object (AccessibleChildren), in the
// order the object gives them, as a client walks a window it has just
// found; false with a reason.
bool WalkChildren(HWND window, std::vector<Child> *children, std::string *why);

// Sets the value of window's client object (put_accValue), as a screen
// reader sets a field's text for its user.
HRESULT SetValue(HWND window, const std::string &text);

// The state bits that matter here, named for failure messages.
std::string States(long state);

}  // namespace e2e

#endif
