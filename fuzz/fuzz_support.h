// What the fuzz targets share: the failed-check stop, the box files an input
// becomes, the cut of an input into several files, and the one-time set-up.
#pragma once

#include <errno.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include "core/kx20.h"
#include "core/kx20_uart.h"
#include "host.h"

namespace fuzz {

// Stops the target with the broken expectation (libFuzzer keeps the input).
inline void Check(bool ok, const char* what) {
    if (!ok) {
        fprintf(stderr, "%s: %s\n", program_invocation_short_name, what);
        abort();
    }
}

inline std::string_view Bytes(const uint8_t* data, size_t size) {
    return std::string_view(reinterpret_cast<const char*>(data), size);
}

// The bytes as the file at a box path, replacing it.
inline void WriteBoxFile(const std::string& box_path, std::string_view bytes) {
    std::ofstream out(Box_Path(box_path), std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), std::streamsize(bytes.size()));
    Check(bool(out), "cannot write a box file");
}

inline std::string ReadBoxFile(const std::string& box_path) {
    std::ifstream in(Box_Path(box_path), std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// True when the 8 bytes are all ASCII digits (a song number).
inline bool Digits8(const char* p) {
    for (int i = 0; i < 8; ++i)
        if (p[i] < '0' || p[i] > '9') return false;
    return true;
}

// An input holding several files: `count` pieces cut at each "#@#", the last
// taking the rest; missing ones are empty.
inline std::vector<std::string_view> Cut(std::string_view in, size_t count) {
    std::vector<std::string_view> out;
    while (out.size() + 1 < count) {
        const size_t cut = in.find("#@#");
        if (cut == std::string_view::npos) break;
        out.push_back(in.substr(0, cut));
        in = in.substr(cut + 3);
    }
    out.push_back(in);
    out.resize(count);
    return out;
}

// Runs set_up once, and sends the box's prints to /dev/null: they would cost
// more than the parsing.
template <typename SetUp>
void Once(SetUp set_up) {
    static bool ready = (set_up(), freopen("/dev/null", "w", stdout) != nullptr);
    (void)ready;
}

// The serial input as at power-on: no packet open, the touch ring and the
// snapshot empty.
inline void ResetSerialInput() {
    Input_Lock();
    memset(&g_Kernel_To_User, 0, sizeof g_Kernel_To_User);
    g_current_save_index = g_current_read_index = 0;
    Input_Unlock();
    Reset_Key_Parsers();
}

}  // namespace fuzz
