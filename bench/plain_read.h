// The floor of the reading benchmarks: files read whole, each into one buffer.
#pragma once

#include <benchmark/benchmark.h>
#include <stdio.h>

#include <string>
#include <vector>

#include "host.h"

inline void Bench_Plain_Read(const std::vector<std::string>& files, std::vector<uint8_t>& buf) {
    for (const std::string& f : files) {
        FILE* fp = Box_fopen(f.c_str(), "rb");
        if (!fp) continue;
        fseek(fp, 0, SEEK_END);
        buf.resize(size_t(ftell(fp)));
        fseek(fp, 0, SEEK_SET);
        benchmark::DoNotOptimize(fread(buf.data(), 1, buf.size(), fp));
        fclose(fp);
    }
}
