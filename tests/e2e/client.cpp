/*
 * Reads and drives another window through its MSAA client object, the way an accessibility client
 * would. The public functions first obtain an IAccessible, from a window handle or from an event's
 * ids, then copy what it reports into plain strings, numbers and rectangles. COM references taken
 * here are released before returning, so callers hold no interface pointers. The calls go through
 * COM, so the calling thread must have initialized it first, as the tests do with CoInitializeEx.
 */
#include "client.h"

#include "input.h"

#include <utility>

namespace e2e
{

namespace
{

// The text of a BSTR, which it frees.
std::string Text(BSTR text)
{
    // SysStringLen takes the length stored with the BSTR, so embedded nulls survive; a null BSTR
    // becomes an empty string.
    std::string out = text ? Ansi(std::wstring(text, SysStringLen(text))) : "";
    SysFreeString(text);
    return out;
}

// Reads the object and releases it.
Seen Read(IAccessible *object, VARIANT child)
{
    Seen seen;
    seen.result = S_OK;
    BSTR text = nullptr;
    object->get_accName(child, &text);
    seen.name = Text(text);
    // Text() has just freed the old string; without this reset, a get_accValue that fails without
    // writing would have it freed a second time.
    text = nullptr;
    object->get_accValue(child, &text);
    seen.value = Text(text);
    VARIANT v;
    VariantInit(&v);
    if (object->get_accRole(child, &v) == S_OK && v.vt == VT_I4)
        seen.role = v.lVal;
    // Empties the variant between the two calls, so a role cannot be taken for a state.
    VariantClear(&v);
    if (object->get_accState(child, &v) == S_OK && v.vt == VT_I4)
        seen.state = v.lVal;
    VariantClear(&v);
    object->Release();
    return seen;
}

VARIANT Self()
{
    VARIANT self;
    self.vt = VT_I4;
    self.lVal = CHILDID_SELF;
    return self;
}

// The client object of a window, as a client gets it for a window it
// finds.
HRESULT ClientObject(HWND window, IAccessible **object)
{
    *object = nullptr;
    const HRESULT hr =
        AccessibleObjectFromWindow(window, static_cast<DWORD>(OBJID_CLIENT), IID_IAccessible,
                                   reinterpret_cast<void **>(object));
    // Success without an object is turned into E_FAIL, so callers need only test the result before
    // using the pointer.
    return SUCCEEDED(hr) && *object == nullptr ? E_FAIL : hr;
}

// The window that one child of a walk stands for, and releases it.
HWND WindowOfChild(VARIANT *child)
{
    HWND window = nullptr;
    IAccessible *object = nullptr;
    // A child may also come as a plain element id (VT_I4), which has no object of its own and so
    // yields a null window.
    if (child->vt == VT_DISPATCH && child->pdispVal != nullptr &&
        SUCCEEDED(
            child->pdispVal->QueryInterface(IID_IAccessible, reinterpret_cast<void **>(&object)))) {
        WindowFromAccessibleObject(object, &window);
        object->Release();
    }
    VariantClear(child);
    return window;
}

RECT LocationOf(HWND window)
{
    RECT r{};
    IAccessible *object = nullptr;
    if (FAILED(ClientObject(window, &object)))
        return r;
    long x = 0, y = 0, w = 0, h = 0;
    // accLocation gives a corner and a size, while RECT wants edges: x 10 and width 80 make right
    // 90.
    if (object->accLocation(&x, &y, &w, &h, Self()) == S_OK)
        r = RECT{x, y, x + w, y + h};
    object->Release();
    return r;
}

}  // namespace

Seen ReadWindow(HWND window)
{
    IAccessible *object = nullptr;
    Seen seen;
    seen.result = ClientObject(window, &object);
    if (FAILED(seen.result))
        return seen;
    return Read(object, Self());
}

bool WalkChildren(HWND window, std::vector<Child> *children, std::string *why)
{
    IAccessible *object = nullptr;
    HRESULT hr = ClientObject(window, &object);
    if (FAILED(hr)) {
        *why = "AccessibleObjectFromWindow failed, " + std::to_string(hr);
        return false;
    }
    long count = 0;
    object->get_accChildCount(&count);
    std::vector<VARIANT> found(static_cast<size_t>(count > 0 ? count : 0));
    long obtained = 0;
    // May succeed with fewer children than asked for, so the loop below runs to obtained, not
    // count.
    hr = count > 0 ? AccessibleChildren(object, 0, count, found.data(), &obtained) : S_OK;
    object->Release();
    if (FAILED(hr)) {
        *why = "AccessibleChildren failed, " + std::to_string(hr);
        return false;
    }
    children->clear();
    for (long i = 0; i < obtained; ++i) {
        Child child;
        child.window = WindowOfChild(&found[static_cast<size_t>(i)]);
        if (child.window != nullptr) {
            child.seen = ReadWindow(child.window);
            child.location = LocationOf(child.window);
        }
        // A child without a window is still listed, with its default fields, so the list's size
        // matches what the walk obtained.
        children->push_back(child);
    }
    return true;
}

HRESULT SetValue(HWND window, const std::string &text)
{
    IAccessible *object = nullptr;
    HRESULT hr = ClientObject(window, &object);
    if (FAILED(hr))
        return hr;
    const std::wstring wide = Wide(text);
    BSTR value = SysAllocStringLen(wide.data(), static_cast<UINT>(wide.size()));
    hr = object->put_accValue(Self(), value);
    // The string passed in stays the caller's, so it is freed here whether or not the call
    // succeeded.
    SysFreeString(value);
    object->Release();
    return hr;
}

Seen ReadEvent(HWND window, LONG object_id, LONG child_id)
{
    IAccessible *object = nullptr;
    VARIANT child;
    VariantInit(&child);
    Seen seen;
    seen.result = AccessibleObjectFromEvent(window, static_cast<DWORD>(object_id),
                                            static_cast<DWORD>(child_id), &object, &child);
    if (FAILED(seen.result) || object == nullptr)
        return seen;
    return Read(object, child);
}

// Names the listed bits in table order: focused and focusable together give "focused focusable".
// Other bits are ignored, so "none" means none of these six.
std::string States(long state)
{
    std::string out;
    const std::pair<long, const char *> names[] = {
        {STATE_SYSTEM_UNAVAILABLE, "unavailable"}, {STATE_SYSTEM_FOCUSED, "focused"},
        {STATE_SYSTEM_READONLY, "read-only"},      {STATE_SYSTEM_INVISIBLE, "invisible"},
        {STATE_SYSTEM_OFFSCREEN, "off-screen"},    {STATE_SYSTEM_FOCUSABLE, "focusable"},
    };
    for (const auto &[bit, name] : names)
        if (state & bit)
            out += std::string(out.empty() ? "" : " ") + name;
    return out.empty() ? "none" : out;
}

}  // namespace e2e
