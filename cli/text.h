#ifndef QUOBRIX_TEXT_H
#define QUOBRIX_TEXT_H

#include <stddef.h>

/* A text being written into a fixed buffer; what does not fit is cut. */
struct Text {
    char *buffer;
    size_t size;
    size_t used;
};

/* Appends as printf would. */
void Add(Text *text, const char *format, ...);

#endif
