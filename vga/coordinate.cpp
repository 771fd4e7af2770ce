// The layout coordinate file of a classic skin: sections of screen rectangles
// ("[name]", then one entry of four numbers a line) read into the layout
// tables the classic screens hit-test and draw with.
#include <errno.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "catalogue/list_lines.h"
#include "core/kx20.h"
#include "vga/vga.h"

// Holds the rectangles of the classic screens and fills them from the text file of the current
// skin. ReadVGACoordinate loads the whole file into memory and hands it to VGA_Parse_Coordinate,
// which finds sections through kSections and stores their entries by means of a Scanner. Tables
// whose section is absent keep their former contents, so a skin change can leave older values in
// place.
int16_t VGA_FunctionButtons[10][4], VGA_FunctionButtons1[10][4], VGA_Main[1250][4], VGA_Singer[8][4];
int16_t VGA_Spare[26][4], VGA_Language[9][4], VGA_Lang1[3][4], VGA_Advance[4][4], VGA_Number[10][4];
int16_t VGA_Songtype[8][4], VGA_Dance[8][4], VGA_Top[7][4];

namespace {

// entries must not exceed the rows of the table, as the parser has no other limit when it stores.
struct Section {
    const char* name;
    int16_t (*table)[4];
    int entries;
};

const Section kSections[] = {
    {"common", VGA_FunctionButtons, 10}, {"common1", VGA_FunctionButtons1, 10}, {"main", VGA_Main, 1250},
    {"singer", VGA_Singer, 8},           {"spare", VGA_Spare, 26},              {"language", VGA_Language, 9},
    {"lang1", VGA_Lang1, 3},             {"advance", VGA_Advance, 4},           {"number", VGA_Number, 10},
    {"songtype", VGA_Songtype, 8},       {"dance", VGA_Dance, 8},               {"top", VGA_Top, 7},
};

bool digit(char c) { return c >= '0' && c <= '9'; }

// A cursor over text that need not be zero-terminated: end_ is tested before a character is read.
// name() expects the cursor on a '[', as to_section leaves it.
class Scanner {
  public:
    Scanner(const char* text, size_t size) : p_(text), begin_(text), end_(text + size) {}
    bool done() const { return p_ >= end_; }
    bool at_line_start() const { return p_ == begin_ || p_[-1] == '\n'; }
    void skip_line() {
        while (p_ < end_ && *p_ != '\n') ++p_;
        if (p_ < end_) ++p_;
    }
    // Up to the next '['; false at the end.
    bool to_section() {
        while (p_ < end_ && *p_ != '[') ++p_;
        return p_ < end_;
    }
    // The name after '[' up to ']' (longer names cut to 127); false at the end.
    bool name(char out[128]) {
        ++p_;
        size_t n = 0;
        while (p_ < end_ && *p_ != ']') {
            if (n < 127) out[n++] = *p_;
            ++p_;
        }
        out[n] = 0;
        if (p_ >= end_) return false;
        // Drops the rest of the heading, so the first entry starts on a fresh line.
        skip_line();
        return true;
    }
    // One unsigned number of at most 4 digits; false at the end before a digit.
    bool number(int* out) {
        while (p_ < end_ && !digit(*p_)) ++p_;
        if (p_ >= end_) return false;
        int v = 0;
        // Four digits limit the value to 9999, which fits int16_t. "12345" yields 1234 and leaves
        // the 5 for the next call.
        for (int d = 0; d < 4 && p_ < end_ && digit(*p_); ++d) v = v * 10 + (*p_++ - '0');
        *out = v;
        return true;
    }

  private:
    const char* p_;
    const char* begin_;
    const char* end_;
};

}  // namespace

void VGA_Parse_Coordinate(const char* text, size_t size) {
    if (!text) return;
    Scanner s(text, size);
    char name[128];
    while (s.to_section()) {
        if (!s.name(name)) return;
        printf("%s\n", name);
        const Section* section = nullptr;
        for (const Section& k : kSections)
            if (strcmp(k.name, name) == 0) section = &k;
        // Entries of an unknown section are passed over by the search for the next '['.
        if (!section) continue;
        for (int e = 0; e < section->entries; ++e) {
            // After four numbers the cursor stands behind the last digit. Skipping to the next
            // line drops trailing text, so digits in a remark are not taken for the next entry.
            if (!s.at_line_start()) s.skip_line();
            int v[4];
            for (int& n : v)
                if (!s.number(&n)) return;
            // Stored after four numbers were read, so text ending early leaves no half-written
            // rectangle.
            for (int i = 0; i < 4; ++i) section->table[e][i] = int16_t(v[i]);
        }
    }
}

int ReadVGACoordinate() {
    const int set = VGA_Skin_Number();
    static const int16_t kPip[2][4] = {{425, 7, 400, 225}, {438, 7, 405, 232}};
    // Set before the file is opened, so the preview rectangle follows skins 1 and 2 even when
    // reading fails. Other skins keep the previous one.
    if (set == 1 || set == 2) memcpy(VGA_Pip_Position[0], kPip[set - 1], sizeof kPip[0]);
    char path[128];
    snprintf(path, sizeof path, "/mnt/vod_tarn/kx20/img%d/coordinate.txt", set);
    printf("%s\n", path);
    FILE* f = Fopen_Regular_File(path);
    long size = -1;
    char* text = nullptr;
    bool ok = false;
    if (f && fseek(f, 0, SEEK_END) == 0 && (size = ftell(f)) >= 0 && fseek(f, 0, SEEK_SET) == 0) {
        text = static_cast<char*>(malloc(size_t(size) + 1));
        ok = text && fread(text, 1, size_t(size), f) == size_t(size);
    }
    if (!ok) {
        // A short read may leave errno at 0, and EIO then stands in for it.
        printf("[%s,%d]%s\n", __FILE__, __LINE__, strerror(errno ? errno : EIO));
        if (f) fclose(f);
        free(text);
        printf("Read the Coordinate.txt failue\n");
        return -1;
    }
    fclose(f);
    text[size] = 0;
    printf("read coordinate.txt %d bytes\n", int(size));
    // The result is not checked: 0 means the file was read, not that its sections were complete.
    VGA_Parse_Coordinate(text, size_t(size));
    free(text);
    printf("Read the Coordinate.txt ok\n");
    return 0;
}
