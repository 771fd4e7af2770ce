// The order list's letter-key file over arbitrary bytes: at most 27 keys are
// read, a key never has a negative size, the list ends at the first x of -1,
// and a point finds at most one key.
#include <stdio.h>
#include <stdlib.h>

#include <filesystem>
#include <string>

#include "host.h"
#include "kx20_vga/order_3th.h"
#include "temp_root.h"

namespace {

void set_up() {
    const std::string root = boxtest::UseMemoryRoot("orderpy-fuzz");
    std::filesystem::create_directories(root + "/mnt/prog_tarn");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static bool ready = [] {
        set_up();
        return true;
    }();
    (void)ready;
    FILE* f = Box_fopen("/mnt/prog_tarn/orderpy.txt", "wb");
    if (!f) abort();
    if (size && fwrite(data, 1, size, f) != size) abort();
    fclose(f);
    const int n = VGA_3th_Read_Order_Letters();
    if (n < 0 || n > 27) abort();
    for (int k = 0; k < n; ++k)
        if (g_order_py[k].w < 0 || g_order_py[k].h < 0) abort();
    if (n < 27 && g_order_py[n].x != -1) abort();
    for (int i = 0; i + 4 <= int(size) && i < 64; i += 4) {
        const int x = data[i] * 5, y = data[i + 1] * 3;
        const int k = order_letter_at(x, y);
        if (k < -1 || k >= n) abort();
    }
    return 0;
}
