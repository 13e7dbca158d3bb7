/*
 * Builds a refusal's sentence by walking the template its number selects and expanding the %
 * marks. Every character, from template, number or field name, goes through put, which stores what
 * fits but counts them all. That count places the closing NUL and is also the returned length, so
 * a caller can measure with capacity 0 and then call again.
 */
#include "plan_refusal.h"

namespace {

// %v the value, %l the limit, %f the field, %x the value as eight hex digits.
const char* const sentences[] = {
    "",
    "a strip of %v frames holds no image: a strip has at least %l frame",
    "frames %v pixels wide hold no pixels: a frame is at least %l pixel wide",
    "cells of %v rows (frameHeight plus leadingRows) hold no pixels: a cell has at least %l row",
    "cells of %v rows (frameHeight plus leadingRows) do not fit in a grid column: a cell has at most %l rows",
    "a cell of %v bytes is too large: a cell has at most %l bytes",
    "the cells take %v bytes: they must lie within the first %l bytes of the file",
    "a gap of %v columns between grid columns is negative: the gap is at least %l",
    "a grid of %v rows holds no cells: a grid has at least %l row",
    "a grid of %v columns holds no cells: a grid has at least %l column",
    "a grid of %v cells cannot hold the strip's %l frames",
    "the grid image would be %v pixels wide: the host's images are at most %l",
    "the grid image would be %v rows tall: the host's images are at most %l",
    "the record's %f is %v, not the %l that an open of its strip lays out",
    "a strip of %v frames cannot be saved: the format writes at most %l",
    "a strip of %v bytes cannot be saved: the format writes files of at most %l bytes",
    "the record's magic is %x, not \"Tqpk\": it does not describe a strip",
};
// The refusal's value is the index, so a new sentence must stand at its enum position; this checks
// the number of entries, not their order.
static_assert(sizeof(sentences) / sizeof(sentences[0]) == RefusedMagic + 1, "one sentence per refusal");

struct Text {
    char* out;
    int32_t capacity;
    int32_t length;
};

void put(Text* t, char c) {
    // The last byte stays free for the NUL: a capacity of 4 stores three characters.
    if (t->length + 1 < t->capacity) t->out[t->length] = c;
    ++t->length;
}

void putDecimal(Text* t, int64_t value) {
    // Negating as unsigned keeps INT64_MIN defined, whose magnitude no int64_t can hold.
    uint64_t magnitude = value < 0 ? 0 - static_cast<uint64_t>(value) : static_cast<uint64_t>(value);
    if (value < 0) put(t, '-');
    // Twenty digits hold the largest 64-bit magnitude. They are produced lowest first, so 120 is
    // stored as 0, 2, 1 and put out backwards.
    char digits[20];
    int count = 0;
    do {
        digits[count++] = static_cast<char>('0' + magnitude % 10);
        magnitude /= 10;
    } while (magnitude != 0);
    while (count > 0) put(t, digits[--count]);
}

void putHex32(Text* t, int64_t value) {
    put(t, '0');
    put(t, 'x');
    // Starting at bit 28 prints the low 32 bits alone, so a sign-extended value still gives eight
    // digits.
    for (int shift = 28; shift >= 0; shift -= 4) put(t, "0123456789ABCDEF"[(value >> shift) & 0xF]);
}

}  // namespace

int32_t refusalSentence(const PlanLimit* limit, char* text, int32_t capacity) {
    Text t{text, capacity, 0};
    const int32_t index = limit->refusal;
    const char* s = index >= 0 && index <= RefusedMagic ? sentences[index] : "";
    for (; *s != '\0'; ++s) {
        if (*s != '%') {
            put(&t, *s);
            continue;
        }
        // Steps past the % to its letter; a template must not end in a bare %, or the loop would
        // run beyond its NUL. An unlisted letter prints nothing.
        switch (*++s) {
        case 'v': putDecimal(&t, limit->value); break;
        case 'l': putDecimal(&t, limit->limit); break;
        case 'x': putHex32(&t, limit->value); break;
        case 'f':
            for (const char* f = limit->field; f != nullptr && *f != '\0'; ++f) put(&t, *f);
            break;
        }
    }
    // A sentence of 10 characters in a capacity of 8 gets its NUL at index 7.
    if (capacity >= 1) text[t.length < capacity ? t.length : capacity - 1] = '\0';
    return t.length;
}
