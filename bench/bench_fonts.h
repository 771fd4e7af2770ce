// A temporary box root (under TMPDIR when it is set) with the generated fonts
// of the given texts, for benchmarks that draw text.
#pragma once

#include <stdio.h>
#include <stdlib.h>

#include <filesystem>
#include <string>

#include "font_maker.h"
#include "host.h"

// The root is made, set and returned (the caller removes it); fonts gets the
// fonts' folder. Exits on failure.
inline std::string Bench_Font_Root(const char* name, const std::string& texts, std::string* fonts = nullptr) {
    std::string tmpl = (std::filesystem::temp_directory_path() / (std::string("kx20-bench-") + name + "-XXXXXX")).string();
    std::string root = mkdtemp(tmpl.data());
    Box_SetRoot(root.c_str());
    std::string dir = Box_Path("/mnt/vod_tarn/font");
    std::filesystem::create_directories(dir);
    kx20font::Options o;
    o.dir = dir;
    o.sparse = true;
    o.texts = {texts};
    std::string error;
    if (kx20font::WriteAll(o, &error) != 0) {
        fprintf(stderr, "bench_%s: %s\n", name, error.c_str());
        exit(1);
    }
    if (fonts) *fonts = dir;
    return root;
}
