/*
 * Each append formats at used, over the zero byte that ended the text before.
 */
#include "text.h"

#include <stdarg.h>
#include <stdio.h>

void Add(Text *text, const char *format, ...)
{
    if (text->used + 1 >= text->size)
        return;
    va_list arguments;
    va_start(arguments, format);
    int written = vsnprintf(text->buffer + text->used, text->size - text->used, format, arguments);
    va_end(arguments);
    if (written > 0)
        text->used += (size_t)written;
    // vsnprintf returns the uncut length: with size 8, used 5 and written 6, used drops from 11 to
    // 7, the zero byte.
    if (text->used >= text->size)
        text->used = text->size - 1;
}
