// The entry syntax stated as a grammar, apart from the program's own
// character-by-character rules: -? [0-9]* ( '.' [0-9]* )?, never starting
// with the point, and no longer than a field holds. The unit tests and the
// fuzz target check the program against it.
#ifndef QUOBRIX_ENTRY_MODEL_H
#define QUOBRIX_ENTRY_MODEL_H

#include "entry.h"

#include <string>

inline bool ModelDigit(char c)
{
    return c >= '0' && c <= '9';
}

// Where the grammar stops matching a text of at most ENTRY_TEXT_MAX bytes:
// its size when it matches.
inline size_t ModelStop(const std::string &text)
{
    if (text[0] == '.')
        return 0;
    size_t i = text[0] == '-' ? 1 : 0;
    while (i < text.size() && ModelDigit(text[i]))
        ++i;
    if (i < text.size() && text[i] == '.')
        ++i;
    while (i < text.size() && ModelDigit(text[i]))
        ++i;
    return i;
}

inline EntryCheck ModelCheck(const std::string &text)
{
    if (text.empty())
        return Empty;
    if (text.size() > ENTRY_TEXT_MAX)
        return Invalid;
    return ModelStop(text) == text.size() ? Valid : Invalid;
}

inline const char *CheckName(EntryCheck check)
{
    return check == Empty ? "Empty" : check == Invalid ? "Invalid" : "Valid";
}

#endif
