// Shared set-up of the list-file tests: songs put straight into the catalogue
// in memory, and readers of the record files the box writes.
#pragma once

#include <errno.h>

#include <string>
#include <vector>

#include "catalogue/list_files.h"
#include "songcat_test.h"

namespace lists {

using songcat::Bytes;

inline fixture::Song Song8(const std::string& number, char language = '1', char type = '0') {
    fixture::Song s = songcat::MakeSong(number, "NAME" + number.substr(4));
    s.language = language;
    s.type = type;
    return s;
}

class Lists : public songcat::Catalogue {
  protected:
    void TearDown() override {
        Host_SetWriteError("/mnt/vod_tarn", 0);
        Host_SetWriteError("/mnt/vod_tarn/collection", 0);
        Host_SetFreeSpace("/mnt/vod_tarn", -1, 0);
        songcat::Catalogue::TearDown();
    }
    // The catalogue in memory, in the order given.
    void catalogue(const std::vector<fixture::Song>& songs) {
        g_TotalSong = 0;
        for (auto& s : songs) {
            std::string r = fixture::Record68(s);
            memcpy(&g_SongData[g_TotalSong++], r.data(), sizeof(SongData));
        }
    }
    std::string vod(const std::string& name) const { return root.read("/mnt/vod_tarn/" + name); }
    void put(const std::string& name, const std::string& bytes) { root.write("/mnt/vod_tarn/" + name, bytes); }
    bool has(const std::string& name) const { return root.exists("/mnt/vod_tarn/" + name); }
    // The 8-character numbers of a file of 68-byte records.
    std::vector<std::string> numbers68(const std::string& name) const {
        std::string b = vod(name);
        std::vector<std::string> out;
        for (size_t at = 0; at + 68 <= b.size(); at += 68) out.push_back(b.substr(at, 8));
        EXPECT_EQ(b.size() % 68, 0u) << name;
        return out;
    }
    std::string record_of(const std::string& number) const {
        const SongData* s = find(number);
        return s ? Bytes(s, sizeof *s) : std::string();
    }
};

}  // namespace lists
