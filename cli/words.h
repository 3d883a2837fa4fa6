#ifndef QUOBRIX_WORDS_H
#define QUOBRIX_WORDS_H

#include <stddef.h>
#include <string.h>

/* Bytes looked at a word at a time: eight on 64-bit x86, four on 32-bit.
   x86 is little-endian, so the first byte in memory is the word's lowest. */
typedef size_t Word;

#define WORD_ONES (~(Word)0 / 0xFF)
#define WORD_HIGHS (WORD_ONES * 0x80)

/* The count bytes there, up to a word's worth, as a word; bytes past
   them are zero. A whole word is copied without a call, and so are the
   few bytes at an end. */
static inline Word LoadWord(const unsigned char *bytes, size_t count)
{
    Word word = 0;
    if (count >= sizeof word)
        memcpy(&word, bytes, sizeof word);
    else
        for (size_t i = 0; i < count; ++i)
            word |= (Word)bytes[i] << (8 * i);
    return word;
}

/* The high bit of every byte of the word that equals byte, and perhaps of
   some after such a byte (the subtraction borrows there), so the lowest
   bit set marks the first that equals it, and the lowest of several such
   masks ORed together the first that equals any. */
static inline Word BytesEqual(Word word, unsigned char byte)
{
    Word x = word ^ (WORD_ONES * byte);
    return (x - WORD_ONES) & ~x & WORD_HIGHS;
}

/* The place in the word of the first byte that a mask of them marks. */
static inline size_t FirstMarked(Word marks)
{
    int zeros =
        sizeof marks > sizeof(unsigned) ? __builtin_ctzll(marks) : __builtin_ctz((unsigned)marks);
    return (size_t)zeros / 8;
}

/* Where the first byte that marks finds lies in bytes[at..end), or end:
   marks gives a mask as BytesEqual does. The bytes past end read as zero,
   so a mark there stands for end. */
static inline size_t FindMarked(const unsigned char *bytes, size_t at, size_t end,
                                Word (*marks)(Word))
{
    for (; at < end; at += sizeof(Word)) {
        Word found = marks(LoadWord(bytes + at, end - at));
        if (found != 0) {
            size_t place = at + FirstMarked(found);
            return place < end ? place : end;
        }
    }
    return end;
}

#endif
