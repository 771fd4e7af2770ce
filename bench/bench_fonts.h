// A temporary box root (under TMPDIR when it is set) with the generated fonts
// of the given texts, for benchmarks that draw text; removed with the object.
#pragma once

#include <stdio.h>
#include <stdlib.h>

#include <filesystem>
#include <string>

#include "font_maker.h"
#include "host.h"

struct BenchFontRoot {
    std::string root, fonts;
    // The root is made and set. Exits on failure.
    BenchFontRoot(const char* name, const std::string& texts) {
        std::string tmpl =
            (std::filesystem::temp_directory_path() / (std::string("kx20-bench-") + name + "-XXXXXX")).string();
        root = mkdtemp(tmpl.data());
        Box_SetRoot(root.c_str());
        fonts = Box_Path("/mnt/vod_tarn/font");
        std::filesystem::create_directories(fonts);
        kx20font::Options o;
        o.dir = fonts;
        o.sparse = true;
        o.texts = {texts};
        std::string error;
        if (kx20font::WriteAll(o, &error) != 0) {
            fprintf(stderr, "bench_%s: %s\n", name, error.c_str());
            exit(1);
        }
    }
    ~BenchFontRoot() {
        std::error_code ec;
        std::filesystem::remove_all(root, ec);
    }
};
