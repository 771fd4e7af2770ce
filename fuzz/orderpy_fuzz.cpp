// The order list's letter-key file over arbitrary bytes: at most 27 keys are
// read, a key never has a negative size, the list ends at the first x of -1,
// and a point finds at most one key.
#include <stdio.h>
#include <stdlib.h>

#include <filesystem>
#include <string>

#include "host.h"
#include "kx20_vga/order_3th.h"

namespace {

char g_root[] = "/tmp/kx20-orderpy-fuzz-XXXXXX";

void set_up() {
    if (!mkdtemp(g_root)) abort();
    atexit([] {
        std::error_code ec;
        std::filesystem::remove_all(g_root, ec);
    });
    if (Box_SetRoot(g_root) != 0) abort();
    std::filesystem::create_directories(std::string(g_root) + "/mnt/prog_tarn");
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
