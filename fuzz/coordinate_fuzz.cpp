// The layout coordinate file and the touch calibration line on arbitrary bytes:
// the parser stores only numbers of at most four digits and stays within its
// tables; an accepted calibration line always steers touch sensibly.
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <string>

#include "vga/vga.h"

namespace {

void check(bool ok, const char* what) {
    if (!ok) {
        fprintf(stderr, "coordinate_fuzz: %s\n", what);
        abort();
    }
}

template <size_t N>
void check_table(const int16_t (&table)[N][4]) {
    for (const auto& e : table)
        for (int16_t v : e) check(v >= 0 && v <= 9999, "a stored value of more than four digits");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static bool quiet = freopen("/dev/null", "w", stdout) != nullptr;  // section names are printed
    (void)quiet;
    // Bytes exactly as a file holds them: no terminator after the last one.
    std::string copy(reinterpret_cast<const char*>(data), size);
    char* text = static_cast<char*>(malloc(size ? size : 1));
    memcpy(text, copy.data(), size);
    VGA_Parse_Coordinate(text, size);
    free(text);
    check_table(VGA_FunctionButtons);
    check_table(VGA_FunctionButtons1);
    check_table(VGA_Main);
    check_table(VGA_Singer);
    check_table(VGA_Spare);
    check_table(VGA_Language);
    check_table(VGA_Lang1);
    check_table(VGA_Advance);
    check_table(VGA_Number);
    check_table(VGA_Songtype);
    check_table(VGA_Dance);
    check_table(VGA_Top);

    Touch_Calibration c{};
    if (Touch_Parse_Calibration(copy.c_str(), &c)) {
        check(c.x_type >= 0 && c.x_type <= 2 && c.y_type >= 0 && c.y_type <= 2, "a type out of range");
        check(c.x_type == 2 || c.x_scale != 0, "a calibrated x axis with scale 0");
        check(c.y_type == 2 || c.y_scale != 0, "a calibrated y axis with scale 0");
    }
    return 0;
}
