// The main dialog's template as the tests expect it, read by the pe test
// (the bytes in the executable) and the end-to-end window test (the live
// window): its styles, its size and its controls in template order.
#ifndef QUOBRIX_MAIN_DIALOG_H
#define QUOBRIX_MAIN_DIALOG_H

#include "../res/resource.h"

#include <windows.h>

#include <cstdint>
#include <cstdio>
#include <string>

constexpr uint32_t kDialogStyle = 0x80C008CA;
constexpr uint32_t kDialogExStyle = 0x00040008;
// The client area in dialog units.
constexpr int16_t kDialogWidth = 114;
constexpr int16_t kDialogHeight = 92;

// Predefined control classes, as ordinals after 0xFFFF.
constexpr uint16_t kButton = 0x0080;
constexpr uint16_t kEdit = 0x0081;
constexpr uint16_t kStatic = 0x0082;

inline const char *ClassName(uint16_t ordinal)
{
    return ordinal == kButton ? "button" : ordinal == kEdit ? "edit" : "static";
}

// Columns: identifier, class ordinal, title, x, y, cx, cy in dialog units,
// template style.
struct Control {
    int id;
    uint16_t classOrdinal;
    const char *title;
    int16_t x, y, cx, cy;
    uint32_t style;
};

inline constexpr Control kControls[] = {
    {IDC_A11, kEdit, "", 6, 6, 30, 12, 0x50810080},
    {IDC_A12, kEdit, "", 42, 6, 30, 12, 0x50810080},
    {IDC_A13, kEdit, "", 78, 6, 30, 12, 0x50810080},
    {IDC_A21, kEdit, "", 6, 24, 30, 12, 0x50810080},
    {IDC_A22, kEdit, "", 42, 24, 30, 12, 0x50810080},
    {IDC_A23, kEdit, "", 78, 24, 30, 12, 0x50810080},
    {IDC_A31, kEdit, "", 6, 42, 30, 12, 0x50810080},
    {IDC_A32, kEdit, "", 42, 42, 30, 12, 0x50810080},
    {IDC_A33, kEdit, "", 78, 42, 30, 12, 0x50810080},
    {IDC_CALCULATE, kButton, "Calculate", 6, 72, 50, 14, 0x50010001},
    {IDOK, kButton, "Exit", 60, 72, 50, 14, 0x50010000},
    {IDC_RESULT, kStatic, "Result:", 6, 60, 102, 8, 0x50020000},
};

// A style or a field as eight hex digits, for failure messages.
inline std::string Hex(uint32_t value)
{
    char text[16];
    std::snprintf(text, sizeof text, "0x%08lX", static_cast<unsigned long>(value));
    return text;
}

#endif
