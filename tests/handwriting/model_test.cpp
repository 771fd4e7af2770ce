// The built-in model made by tools/kx20-hwmodel: its layout as the engine
// reads it, and the maker's determinism.
#include <gtest/gtest.h>

#include <stdlib.h>

#include <filesystem>
#include <functional>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "handwriting/hw_engine.h"
#include "synth.h"

namespace {

// Checks the model's binary layout and the program that makes it. Layout turns the size header
// into five section pointers, and the BuiltModel tests walk the code table, the pattern sets and
// the structure records through them with the engine's own read functions. The ModelMaker tests
// run the maker as a separate process: twice on the same inputs to compare the bytes, then in
// check mode on copies of the built model with one field spoiled at a time.
struct Sections {
    uint32_t size[5];
    const uint8_t* at[5];
};

// The header holds five 32-bit sizes, and the sections follow it back to back without padding.
// Each start is therefore the sum of the sizes before it, and one wrong size shifts all later
// sections.
Sections Layout() {
    Sections s;
    const uint8_t* p = g_hand_lib_buffer + HS_MODEL_HEADER;
    for (int i = 0; i < 5; ++i) {
        s.size[i] = HSReadU32(g_hand_lib_buffer + 4 * i);
        s.at[i] = p;
        p += s.size[i];
    }
    return s;
}

TEST(BuiltModel, SectionSizesAndCodeTable) {
    Sections s = Layout();
    // With 10836 codes, 21672 is two bytes per code, and 43344 is one 32-bit offset per code.
    // 65536 is 32 rows of 1024 two-byte projection values.
    EXPECT_EQ(s.size[0], 21672u);
    EXPECT_EQ(s.size[1], 43344u);
    EXPECT_EQ(s.size[2], 65536u);
    EXPECT_EQ(size_t(g_hand_lib_buffer_end - g_hand_lib_buffer),
              size_t(20) + s.size[0] + s.size[1] + s.size[2] + s.size[3] + s.size[4]);
    auto code = [&](int i) { return HSReadU16(s.at[0] + 2 * i); };
    // Lead byte first in memory.
    EXPECT_EQ(s.at[0][0], 0xA1);
    EXPECT_EQ(s.at[0][1], 0xA1);
    // Up to index 8177 the index is (lead - 0xA1) * 94 + (trail - 0xA1). For lead 0xD7 and trail
    // 0xF9 that is 54 * 94 + 88 = 5164, read back as 0xF9D7 because the lead byte is the low one.
    struct Row {
        int index;
        uint16_t code;
    } rows[] = {{0, 0xA1A1},    {93, 0xFEA1},   {94, 0xA1A2},    {203, 0xB0A3}, {1409, 0xFEAF},
                {1410, 0xA1B0}, {5164, 0xF9D7}, {5170, 0xA1D8},  {8177, 0xFEF7}, {10835, 0x46E9}};
    for (const Row& r : rows) EXPECT_EQ(code(r.index), r.code) << r.index;
    // The further codes: ascending GBK codes outside the GB2312 rows.
    int prev = 0;
    for (int i = 8178; i <= 10834; ++i) {
        int lead = code(i) & 0xFF, trail = code(i) >> 8;
        // The order holds for lead before trail, so the bytes are swapped back before comparing.
        // The values as read would sort by trail byte first.
        int big = lead << 8 | trail;
        ASSERT_GT(big, prev) << i;
        ASSERT_GE(lead, 0x81) << i;
        ASSERT_GE(trail, 0x40) << i;
        ASSERT_FALSE(lead >= 0xA1 && lead <= 0xF7 && trail >= 0xA1) << i;
        prev = big;
    }
}

TEST(BuiltModel, PatternSetsCoverTheirRanges) {
    Sections s = Layout();
    const uint8_t* h = s.at[4];
    EXPECT_EQ(HSReadI32(h + HS_P_TEMPLATE_LEN), 32);
    EXPECT_EQ(HSReadI32(h + HS_P_RAW_LEN), 1024);
    EXPECT_EQ(HSReadI32(h + HS_P_PROJ_LEN), 32);
    EXPECT_GT(HSReadI32(h + HS_P_DIVISOR), 0);
    // Except in set 4, the entry count equals last - first + 1. Together with the strictly
    // ascending codes this proves that every code of the range occurs exactly once.
    struct Set {
        int entries, first, last;
    } sets[7] = {{10, 203, 212}, {26, 220, 245}, {26, 252, 277}, {31, 188, 280},
                 {3755, 1410, 5164}, {3008, 5170, 8177}, {2657, 8178, 10834}};
    const uint8_t* p = h + 256;
    size_t total = 256;
    for (int i = 0; i < 7; ++i) {
        ASSERT_EQ(HSReadI32(h + HS_P_SET_COUNTS + 4 * i), sets[i].entries) << "set " << i + 1;
        const int bytes = HSReadI32(h + HS_P_SET_BYTES + 4 * i);
        const uint8_t* q = p;
        int prev = -1, withTemplates = 0;
        for (int e = 0; e < sets[i].entries; ++e) {
            int c = HSReadU16(q);
            ASSERT_GE(c, sets[i].first) << "set " << i + 1;
            ASSERT_LE(c, sets[i].last) << "set " << i + 1;
            ASSERT_GT(c, prev) << "set " << i + 1;
            // Set 4 spans 93 codes, of which 10 + 26 + 26 belong to sets 1 to 3. The 31 left are
            // the ones it must hold.
            if (i == 3) {
                ASSERT_FALSE((c >= 203 && c <= 212) || (c >= 220 && c <= 245) || (c >= 252 && c <= 277));
            }
            prev = c;
            withTemplates += q[2] > 0;
            // An entry is a two-byte code, a template count and 32 bytes per template, so one with
            // two templates takes 67 bytes. Nothing marks its end, and a wrong count would misread
            // every entry after it.
            q += 3 + 32 * q[2];
        }
        // The byte size must match the walked length, since it is what leads past a set that is
        // not scanned.
        EXPECT_EQ(q - p, bytes) << "set " << i + 1;
        EXPECT_EQ(withTemplates, sets[i].entries) << "every character of set " << i + 1 << " is trained";
        p = q;
        total += size_t(bytes);
    }
    // At most, not equal: the section may end in spare bytes.
    EXPECT_LE(total, s.size[4]);
}

TEST(BuiltModel, StructureOffsetsPointAtTheirRecords) {
    Sections s = Layout();
    // Offsets count from here, after the first 256 bytes of the section.
    const uint8_t* records = s.at[3] + 256;
    const size_t bytes = s.size[3] - 256;
    int withRecords = 0;
    for (int code = 0; code < HS_CODE_COUNT; ++code) {
        int32_t off = HSReadI32(s.at[1] + 4 * code);
        // -1 marks a code without records. 0 is a real offset, that of the first record.
        if (off == -1) continue;
        ++withRecords;
        ASSERT_GE(off, 0) << code;
        ASSERT_LE(size_t(off) + 3, bytes) << code;
        size_t p = size_t(off);
        ASSERT_EQ(HSReadU16(records + p), code);
        // Records of one code lie next to each other, and the run ends where another code begins.
        // The offset table names just the first of them.
        while (p + 3 <= bytes && HSReadU16(records + p) == code) {
            int k = records[p + 2];
            ASSERT_GE(k, 2) << code;
            ASSERT_EQ(k % 2, 0) << code;
            ASSERT_LE(k, 150) << code;
            // K is twice the number of segments, and a segment packs into three bytes. K = 4 thus
            // means two segments and a record of 3 + 6 = 9 bytes.
            p += 3 + 3 * size_t(k / 2);
        }
    }
    // Every level-1 character has records; the punctuation has them too.
    for (int code = 1410; code <= 5164; ++code) ASSERT_NE(HSReadI32(s.at[1] + 4 * code), -1) << code;
    EXPECT_GT(withRecords, 9000);
    // The engine reads one code past the last record: three spare bytes.
    EXPECT_EQ(records[bytes - 3], 0);
    EXPECT_EQ(records[bytes - 2], 0);
}

// A file that can't be opened gives an empty vector, not an error, so callers have to check the
// size themselves.
std::vector<uint8_t> ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

TEST(ModelMaker, SameInputsGiveTheSameBytes) {
    namespace fs = std::filesystem;
    // The process id in the name keeps test processes running side by side out of each other's
    // files.
    const fs::path dir = fs::temp_directory_path() / ("kx20_hwmodel_" + std::to_string(getpid()));
    fs::create_directories(dir);
    std::vector<uint8_t> runs[2];
    for (int i = 0; i < 2; ++i) {
        const std::string out = (dir / ("m" + std::to_string(i))).string();
        const std::string cmd = std::string("'") + KX20_HWMODEL_MAKER + "' --hanzi '" + KX20_HANZI_DATA +
                                "' --hershey '" + KX20_HERSHEY_FONT + "' --limit 12 --out '" + out + "'";
        ASSERT_EQ(system(cmd.c_str()), 0) << cmd;
        runs[i] = ReadFile(out);
    }
    fs::remove_all(dir);
    // Two empty outputs would also compare equal, so the size is checked first.
    ASSERT_GT(runs[0].size(), 100000u);
    EXPECT_TRUE(runs[0] == runs[1]);
    // A real model of its own: the first level-1 character is recognised.
    ASSERT_EQ(HSStartCharRecogEngine(runs[0].data(), 1), 1);
    hw::Glyph g;
    ASSERT_TRUE(hw::LoadHanziGlyph(KX20_HANZI_DATA, hw::GbkToUtf8(0xB0, 0xA1), &g));
    std::vector<int16_t> t = hw::SynthesiseTrace(g, hw::HeldPlain(), hw::TraceSeed(hw::kHeldSeed, 1410, 9));
    uint16_t codes[21];
    int32_t scores[11];
    ASSERT_GT(HSCharRecognize(t.data(), codes, scores, 0x11E7), 0);
    EXPECT_EQ(codes[0], 0xA1B0);
    HSEndCharRecogEngine();
}

// The maker's check before writing: each fault of the table is one the engine
// would trust blindly.
TEST(ModelMaker, CheckRejectsWhatTheEngineCannotTrust) {
    namespace fs = std::filesystem;
    const std::vector<uint8_t> good(g_hand_lib_buffer, g_hand_lib_buffer_end);
    Sections s = Layout();
    // Kept as offsets, not pointers, because every case applies them to its own copy of the model.
    const size_t s1 = size_t(s.at[1] - g_hand_lib_buffer), s3 = size_t(s.at[3] - g_hand_lib_buffer),
                 s4 = size_t(s.at[4] - g_hand_lib_buffer);
    const size_t firstRecord = s3 + 256;
    const int firstCode = HSReadU16(g_hand_lib_buffer + firstRecord);
    auto put32 = [](std::vector<uint8_t>& m, size_t at, uint32_t v) {
        for (int i = 0; i < 4; ++i) m[at + i] = uint8_t(v >> (8 * i));
    };
    // Each case spoils one field and names a fragment the maker's message must contain, so a
    // rejection for some other reason doesn't pass. The untouched model comes first, to show that
    // the check accepts a good one.
    struct Case {
        const char* name;
        std::function<void(std::vector<uint8_t>&)> spoil;
        const char* message;  // nullptr: the model passes
    } cases[] = {
        {"the built model", [](std::vector<uint8_t>&) {}, nullptr},
        {"sizes do not add up", [&](std::vector<uint8_t>& m) { put32(m, 16, s.size[4] + 1); }, "section sizes"},
        {"last code table entry", [&](std::vector<uint8_t>& m) { m[20 + 2 * 10835] = 0xB0; }, "10835"},
        {"set 5 entry count", [&](std::vector<uint8_t>& m) { put32(m, s4 + 160 + 16, 3754); }, "set 5 entry count"},
        {"set 1 byte size", [&](std::vector<uint8_t>& m) { put32(m, s4 + 188, HSReadU32(&m[s4 + 188]) + 65); },
         "set 1"},
        {"offset to another code's record",
         [&](std::vector<uint8_t>& m) { put32(m, s1 + 4 * size_t(firstCode + 1), 0); }, "structure offset"},
        {"odd K", [&](std::vector<uint8_t>& m) { m[firstRecord + 2] = 3; }, "bad K"},
        {"K of 0", [&](std::vector<uint8_t>& m) { m[firstRecord + 2] = 0; }, "bad K"},
    };
    const fs::path dir = fs::temp_directory_path() / ("kx20_hwcheck_" + std::to_string(getpid()));
    fs::create_directories(dir);
    for (const Case& c : cases) {
        std::vector<uint8_t> m = good;
        c.spoil(m);
        const fs::path file = dir / "model", err = dir / "err";
        // The temporary stream closes at the end of this statement, so the whole file is on disk
        // before the maker reads it.
        std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(m.data()), std::streamsize(m.size()));
        const std::string cmd = std::string("'") + KX20_HWMODEL_MAKER + "' --check '" + file.string() + "' 2> '" +
                                err.string() + "'";
        const int rc = system(cmd.c_str());
        std::ifstream in(err);
        // The extra parentheses keep this from being parsed as a function declaration.
        const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        if (!c.message) {
            EXPECT_EQ(rc, 0) << c.name << ": " << text;
        } else {
            EXPECT_NE(rc, 0) << c.name;
            EXPECT_NE(text.find(c.message), std::string::npos) << c.name << ": " << text;
        }
    }
    fs::remove_all(dir);
}

}  // namespace
