// What the renderers of core/ share beyond the public font interface.
#pragma once

#include <stddef.h>
#include <stdint.h>
#include <stdio.h>

// Entry of a code table copy; 0 without the table or for a lead below 0x80.
uint16_t Font_Table_Lookup(const uint8_t* table, uint8_t lead, uint8_t trail);
// Traditional cell through any handle (see DOSD_getpat_f32): 0 or -1.
int Font_Getpat(FILE* f, int height, uint8_t lead, uint8_t trail, uint8_t* buffer);
// Bytes of one cell read at offset, or -1 (no file, bad offset, failed seek).
int Font_Read_Cell(FILE* f, long offset, size_t size, uint8_t* buffer);
// A font file of the font folder opened for reading, or null.
FILE* Font_Open_File(const char* name);

// The parts of a text: what the next character is and how far it moves the pen.
enum class TextPart { kDouble, kHalf, kBlank };
// Classifies the character at text[i]; sets *bytes to 1 or 2.
inline TextPart Text_Part(const char* text, size_t i, size_t* bytes) {
    uint8_t b = uint8_t(text[i]);
    if (b >= 0x80 && text[i + 1] != 0) {
        *bytes = 2;
        return TextPart::kDouble;
    }
    *bytes = 1;
    return b >= 0x21 && b <= 0x7F ? TextPart::kHalf : TextPart::kBlank;
}
