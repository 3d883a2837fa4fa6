/*
 * Gets the accessible object of a window or of an event from oleacc, copies its name, value, role
 * and state into a plain Seen and lets the object go, so callers hold no COM references. Both ways
 * in end in the same Read. The calling thread must have initialized COM first.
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
    // Takes the length from the BSTR itself, which may contain null characters; a null BSTR gives
    // an empty string.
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
    // Text has freed the name, so the pointer is cleared: if get_accValue fails without writing to
    // it, no freed string is freed again.
    text = nullptr;
    object->get_accValue(child, &text);
    seen.value = Text(text);
    VARIANT v;
    VariantInit(&v);
    // A role may also come as a string; only a number is taken, otherwise the role stays 0.
    if (object->get_accRole(child, &v) == S_OK && v.vt == VT_I4)
        seen.role = v.lVal;
    VariantClear(&v);
    if (object->get_accState(child, &v) == S_OK && v.vt == VT_I4)
        seen.state = v.lVal;
    VariantClear(&v);
    object->Release();
    return seen;
}

}  // namespace

Seen ReadWindow(HWND window)
{
    IAccessible *object = nullptr;
    Seen seen;
    seen.result = AccessibleObjectFromWindow(window, static_cast<DWORD>(OBJID_CLIENT),
                                             IID_IAccessible, reinterpret_cast<void **>(&object));
    if (FAILED(seen.result) || object == nullptr)
        return seen;
    // CHILDID_SELF asks about the object itself, not one of its child elements.
    VARIANT self;
    self.vt = VT_I4;
    self.lVal = CHILDID_SELF;
    return Read(object, self);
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

std::string States(long state)
{
    std::string out;
    const std::pair<long, const char *> names[] = {
        {STATE_SYSTEM_UNAVAILABLE, "unavailable"}, {STATE_SYSTEM_FOCUSED, "focused"},
        {STATE_SYSTEM_READONLY, "read-only"},      {STATE_SYSTEM_INVISIBLE, "invisible"},
        {STATE_SYSTEM_OFFSCREEN, "off-screen"},    {STATE_SYSTEM_FOCUSABLE, "focusable"},
    };
    // With STATE_SYSTEM_FOCUSED and STATE_SYSTEM_FOCUSABLE set this gives "focused focusable", in
    // table order; bits outside the table are left out.
    for (const auto &[bit, name] : names)
        if (state & bit)
            out += std::string(out.empty() ? "" : " ") + name;
    return out.empty() ? "none" : out;
}

}  // namespace e2e
