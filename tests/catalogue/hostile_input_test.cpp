// Readers of list and settings files against hostile files: lines typed by
// hand from the record layouts as the oracle, line ends other than CR LF, a
// FIFO in place of a file, and huge files of junk.
#include <sys/resource.h>
#include <sys/stat.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <functional>
#include <future>
#include <string>
#include <vector>

#include "catalogue/list_files.h"
#include "catalogue/list_lines.h"
#include "catalogue/roman_input.h"
#include "core/fonts.h"
#include "catalogue_test.h"

using cattest::Bytes;

namespace {

// Lines typed from the layouts: field by field with their widths.
// 65 bytes: number 0-4, mode 5, language 6, name 7-26, singer 27-36, category
// 37, singer spelling 38-42, word count 43, kind 44, dance 45, song type 46,
// song spelling 47-56, background 57-59, volume 60, flags 61-62, CR LF 63-64.
// The volume is 10, the LF byte: a binary byte inside a record is no line end.
const std::string kLine5 = std::string("12345") + "L" + "k" + "LOVE SONG           " + "jay chou  " + "3" + "JC   " +
                           "2" + "M" + "4" + "1" + "LS        " + "ABC" + "\x0a" + "\x10" + "q" + "\r\n";
// A second one, number 12346, volume blank.
const std::string kLine5b = std::string("12346") + "R" + "1" + "RAIN                " + "ANNA      " + "7" + "AN   " +
                            "1" + "F" + "2" + "3" + "R         " + "   " + " " + std::string(1, '\0') + "z" + "\r\n";

// 173 bytes: number 0-7, mode 8, language 9, name 10-69, singers 70-109,
// category 110, singer spelling 111-130, word count 131, kind 132, dance 133,
// song type 134, song spelling 135-164, volume 165, flag 166, blank 167,
// background character 168, blank 169, flag 170, CR LF 171-172.
std::string Line8(const std::string& number, int volume) {
    std::string l = number + "R" + "2";
    l += "MOON/OTHER NAME" + std::string(60 - 15, ' ');
    l += "teresa&deng" + std::string(40 - 11, ' ');
    l += "2";
    l += "TRS" + std::string(20 - 3, ' ');
    l += "4";
    l += "F";
    l += "8";
    l += "3";
    l += "MOONSPELLING" + std::string(30 - 12, ' ');
    l += char(volume);
    l += "\x20";
    l += " ";
    l += "Z";
    l += " ";
    l += "w";
    l += "\r\n";
    return l;
}

// 68 bytes: the SongData layout itself; byte 62 'S' is the cloud mark.
const std::string kRecord68 = std::string("50099999") + "M" + "3" + "CLOUD SONG          " + "mixed case" + "1" +
                              "AB   " + "9" + "X" + "1" + "2" + "CS        " + "BGS" + "\x32" + "\x01" + "\x02" + "\r\n";

std::string field(const SongData& s, size_t offset, size_t width) {
    return Bytes(reinterpret_cast<const char*>(&s) + offset, width);
}

// The fields of a record by the layout, binary bytes 63-65 as numbers.
std::string fields(const SongData& s) {
    return Bytes(s.number, 8) + "|" + s.mode + "|" + s.language + "|" + Bytes(s.name, 20) + "|" + Bytes(s.singer, 10) +
           "|" + s.singer_category + "|" + Bytes(s.singer_spelling, 5) + "|" + s.word_count + "|" + s.singer_kind +
           "|" + s.dance + "|" + s.song_type + "|" + Bytes(s.song_spelling, 10) + "|" + Bytes(s.background, 3) + "|" +
           std::to_string(s.private_volume) + " " + std::to_string(s.flag) + " " + std::to_string(s.flag2) + "|" +
           Bytes(s.crlf, 2);
}

class Hostile : public cattest::Box {
  protected:
    std::vector<SongData> out = std::vector<SongData>(64);
    const char* path = "/mnt/vod_tarn/list.txt";

    void fifo(const std::string& box_path) { boxtest::PlaceFifo(root, box_path); }
    template <typename F>
    bool returns_in_time(F f, const std::string& fifo_path) {
        return boxtest::ReturnsInTime(f, root, fifo_path);
    }
    std::vector<std::string> numbers(int n) const {
        std::vector<std::string> v;
        for (int i = 0; i < n; ++i) v.emplace_back(out[size_t(i)].number, 8);
        return v;
    }
};

double cpu_seconds() {
    struct rusage u;
    getrusage(RUSAGE_SELF, &u);
    return double(u.ru_utime.tv_sec + u.ru_stime.tv_sec) + 1e-6 * double(u.ru_utime.tv_usec + u.ru_stime.tv_usec);
}

TEST_F(Hostile, LiteralLinesOfTheLayoutsReadFieldByField) {
    ASSERT_EQ(kLine5.size(), 65u);
    ASSERT_EQ(kLine5b.size(), 65u);
    ASSERT_EQ(Line8("50012345", 100).size(), 173u);
    ASSERT_EQ(kRecord68.size(), 68u);

    root.write(path, kLine5 + kLine5b);
    ASSERT_EQ(read_song_txt_5(path, out.data(), 16), 2);
    // The language stays as read (the catalogue load upper-cases it); the
    // singer is upper-cased; the volume byte is 10.
    EXPECT_EQ(fields(out[0]), "00012345|L|k|LOVE SONG           |JAY CHOU  |3|JC   |2|M|4|1|LS        |ABC|10 16 113|\r\n");
    EXPECT_EQ(Bytes(out[1].number, 8), "00012346");
    EXPECT_EQ(out[1].private_volume, ' ');
    EXPECT_EQ(out[1].flag, 0);

    root.write(path, Line8("50012345", 100) + Line8("50012346", 10));
    ASSERT_EQ(read_song_txt_8(path, out.data(), 16), 2);
    // Name cut at the '/', singer at the '&' and upper-cased, five and ten
    // bytes of the spellings, no background (byte 168 is never read).
    EXPECT_EQ(fields(out[0]), "50012345|R|2|MOON                |TERESA    |2|TRS  |4|F|8|3|MOONSPELLI|   |100 32 119|\r\n");
    EXPECT_EQ(out[1].private_volume, 10);

    root.write(path, kRecord68);
    ASSERT_EQ(read_song_txt(path, out.data(), 16), 1);
    EXPECT_EQ(field(out[0], 0, 62), "50099999M3CLOUD SONG          MIXED CASE1AB   9X12CS        BG");
    EXPECT_EQ(out[0].background[2], 0) << "the cloud mark is cleared";
    EXPECT_EQ(field(out[0], 63, 5), "\x32\x01\x02\r\n");

    // Byte 66 of a 68-byte record is data (a cloud record's mark): only the
    // LF is its line end, forward and backward.
    std::string marked = kRecord68;
    marked[66] = '\xFF';
    root.write(path, marked + kRecord68);
    ASSERT_EQ(read_song_txt(path, out.data(), 16), 2);
    EXPECT_EQ(uint8_t(out[0].crlf[0]), 0xFF);
    ASSERT_EQ(read_song_txt_reverse(path, out.data(), 16), 2);
    EXPECT_EQ(uint8_t(out[1].crlf[0]), 0xFF);

    root.write(path, kLine5 + kLine5b);
    ASSERT_EQ(read_song_txt_5_reverse(path, out.data(), 16), 2);
    EXPECT_EQ(Bytes(out[0].number, 8), "00012346");
    EXPECT_EQ(Bytes(out[1].number, 8), "00012345");
    EXPECT_EQ(out[1].private_volume, 10);
    root.write(path, kRecord68);
    ASSERT_EQ(read_song_txt_reverse(path, out.data(), 16), 1);
    EXPECT_EQ(field(out[0], 30, 10), "MIXED CASE");
}

// One table over the three forward readers and the two backward ones: a bad
// line costs at most its own record (a CR CR LF line read forward is read in
// step, with CR CR as its last bytes), well-formed ones around it stay.
TEST_F(Hostile, LineEndsOtherThanCrLfCostAtMostTheirOwnRecord) {
    auto lf_only = [](std::string l) { return l.substr(0, l.size() - 2) + "\n"; };
    auto cr_cr_lf = [](std::string l) { return l.substr(0, l.size() - 2) + "\r\r\n"; };
    const std::string long_line = std::string(100000, 'Q') + "\r\n";
    struct Format {
        const char* name;
        std::vector<std::string> lines;  // three good lines
        int (*read)(const char*, SongData*, int);
        bool backward;
    } formats[] = {
        {"5 digits", {kLine5, kLine5b, kLine5.substr(0, 4) + "7" + kLine5.substr(5)}, read_song_txt_5, false},
        {"8 digits", {Line8("50012345", 100), Line8("50012346", 10), Line8("50012347", 13)}, read_song_txt_8, false},
        {"68 bytes", {kRecord68, "50099998" + kRecord68.substr(8), "50099997" + kRecord68.substr(8)}, read_song_txt,
         false},
        {"5 digits backward", {kLine5, kLine5b, kLine5.substr(0, 4) + "7" + kLine5.substr(5)},
         read_song_txt_5_reverse, true},
        {"68 bytes backward", {kRecord68, "50099998" + kRecord68.substr(8), "50099997" + kRecord68.substr(8)},
         read_song_txt_reverse, true},
    };
    const std::string crlf = "\r\n";
    for (auto& f : formats) {
        const auto& l = f.lines;
        auto number = [&](int i) { return (f.name[0] == '5' ? "000" : "") + l[size_t(i)].substr(0, f.name[0] == '5' ? 5 : 8); };
        // A record expected: which line, and its last two bytes as read.
        struct Want {
            int line;
            std::string end;
        };
        struct Case {
            const char* what;
            std::string file;
            std::vector<Want> forward, backward;  // in file order
        } cases[] = {
            {"well formed", l[0] + l[1] + l[2], {{0, crlf}, {1, crlf}, {2, crlf}}, {{0, crlf}, {1, crlf}, {2, crlf}}},
            {"every line LF only", lf_only(l[0]) + lf_only(l[1]) + lf_only(l[2]), {{0, crlf}, {1, crlf}, {2, crlf}},
             {{0, crlf}, {1, crlf}, {2, crlf}}},
            {"one line LF only", l[0] + lf_only(l[1]) + l[2], {{0, crlf}, {1, crlf}, {2, crlf}},
             {{0, crlf}, {1, crlf}, {2, crlf}}},
            {"CR CR LF", l[0] + cr_cr_lf(l[1]) + l[2], {{0, crlf}, {1, "\r\r"}, {2, crlf}}, {{0, crlf}, {2, crlf}}},
            {"a 100 kB line", l[0] + long_line + l[2], {{0, crlf}, {2, crlf}}, {{0, crlf}, {2, crlf}}},
            {"a short line", l[0] + "12\r\n" + l[2], {{0, crlf}, {2, crlf}}, {{0, crlf}, {2, crlf}}},
            // Read forward, it takes the next line's first two bytes, and that
            // line, read two bytes late, is lost; backward, it is the broken one.
            {"a record without its CR LF", l[0] + l[1].substr(0, l[1].size() - 2) + l[2] + l[0],
             {{0, crlf}, {1, l[2].substr(0, 2)}, {0, crlf}}, {{0, crlf}, {2, crlf}, {0, crlf}}},
        };
        for (auto& c : cases) {
            SCOPED_TRACE(std::string(f.name) + ": " + c.what);
            root.write(path, c.file);
            std::vector<Want> want = f.backward ? c.backward : c.forward;
            if (f.backward) std::reverse(want.begin(), want.end());
            int n = f.read(path, out.data(), 16);
            ASSERT_EQ(n, int(want.size()));
            for (int i = 0; i < n; ++i) {
                EXPECT_EQ(Bytes(out[size_t(i)].number, 8), number(want[size_t(i)].line)) << i;
                EXPECT_EQ(Bytes(out[size_t(i)].crlf, 2), want[size_t(i)].end) << i;
            }
        }
    }
}

// The box's own fixed-width reading, typed from the list formats: forward one
// record length after the other from the start; backward from one record
// length before the end, then one record length further back each time, the
// record that starts within the first record length being the last. A record
// whose number is not all digits is dropped. The byte offsets of the records
// taken.
std::vector<size_t> fixed_width(const std::string& file, size_t length, int digits, bool backward) {
    auto digits_at = [&](size_t at) {
        for (int i = 0; i < digits; ++i)
            if (file[at + size_t(i)] < '0' || file[at + size_t(i)] > '9') return false;
        return true;
    };
    std::vector<size_t> at;
    if (!backward) {
        for (size_t p = 0; p + length <= file.size(); p += length)
            if (digits_at(p)) at.push_back(p);
        return at;
    }
    for (long p = long(file.size()) - long(length); p >= 0; p -= long(length)) {
        if (digits_at(size_t(p))) at.push_back(size_t(p));
        if (p < long(length)) break;
    }
    return at;
}

// Files the list formats allow, typed byte by byte: the readers give exactly
// the records, at the offsets and with the bytes, that the fixed-width reading
// gives: free and line-end bytes that are not CR LF (an LF CR end, a binary 0x0A
// or 0xFF, two blanks), and stray bytes before the first record of a list read
// backward.
TEST_F(Hostile, FilesTheFormatsAllowReadRecordByRecordAsTheFixedWidthReadingGivesThem) {
    auto with_end = [](std::string l, const std::string& end) { return l.replace(l.size() - 2, 2, end); };
    auto renumber = [](std::string l, const std::string& number) { return l.replace(0, number.size(), number); };
    const std::string a5 = kLine5, b5 = kLine5b, c5 = renumber(kLine5, "12347");
    const std::string a68 = kRecord68, b68 = renumber(kRecord68, "50099998"), c68 = renumber(kRecord68, "50099997");
    const std::string a8 = Line8("50012345", 100), b8 = Line8("50012346", 10), c8 = Line8("50012347", 13);
    struct Case {
        const char* what;
        std::string file;
        size_t length;
        int (*read)(const char*, SongData*, int);
        bool backward;
        size_t records;  // what the reading must give
    } cases[] = {
        // The 68-byte records' bytes 66-67: an LF CR end, the cloud mark and
        // an index byte, a 0x0A that is no line end, blanks.
        {"68: LF CR, FF 01, 0A 0A, blanks",
         with_end(a68, "\n\r") + with_end(b68, "\xFF\x01") + with_end(c68, "\n\n") + with_end(a68, "  ") + b68, 68,
         read_song_txt, false, 5},
        {"68 backward: the same",
         with_end(a68, "\n\r") + with_end(b68, "\xFF\x01") + with_end(c68, "\n\n") + with_end(a68, "  ") + b68, 68,
         read_song_txt_reverse, true, 5},
        // An LF CR last record, and one whose bytes 66-67 are a digit and LF.
        {"68: LF CR last", a68 + with_end(b68, "9\n") + with_end(c68, "\n\r"), 68, read_song_txt, false, 3},
        {"68 backward: LF CR last", a68 + with_end(b68, "9\n") + with_end(c68, "\n\r"), 68, read_song_txt_reverse,
         true, 3},
        // A few stray bytes before the first record (no line end among them).
        {"68 backward: stray bytes", "xyz" + a68 + b68 + c68, 68, read_song_txt_reverse, true, 3},
        {"68 backward: a stray line", "xy\n" + a68 + with_end(b68, "\n\r") + c68, 68, read_song_txt_reverse, true, 3},
        {"65 backward: stray bytes", "1\r\n\x05" + a5 + with_end(b5, "\n\r") + c5, 65, read_song_txt_5_reverse, true,
         3},
        {"65: LF CR, two blanks", with_end(a5, "\n\r") + with_end(b5, "  ") + c5, 65, read_song_txt_5, false, 3},
        {"65 backward: LF CR, two blanks", with_end(a5, "\n\r") + with_end(b5, "  ") + c5, 65,
         read_song_txt_5_reverse, true, 3},
        {"173: LF CR, blanks", with_end(a8, "\n\r") + with_end(b8, "  ") + c8, 173, read_song_txt_8, false, 3},
        // A record with a bad number among them: dropped, the others in step.
        {"68: a bad number", with_end(a68, "\xFF\x01") + renumber(b68, "5009999X") + with_end(c68, "\n\r"), 68,
         read_song_txt, false, 2},
        {"65 backward: a bad number", with_end(a5, "\n\r") + renumber(b5, "1234X") + c5, 65, read_song_txt_5_reverse,
         true, 2},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.what);
        root.write(path, c.file);
        const int digits = c.length == 65 ? 5 : 8;
        std::vector<size_t> at = fixed_width(c.file, c.length, digits, c.backward);
        ASSERT_EQ(at.size(), c.records) << "the case's file is as typed";
        ASSERT_EQ(c.read(path, out.data(), 16), int(at.size()));
        for (size_t i = 0; i < at.size(); ++i) {
            SCOPED_TRACE(i);
            const std::string record = c.file.substr(at[i], c.length);
            const SongData& r = out[i];
            if (c.length == 65) {
                // Bytes 3..67 as the line, the singer upper-cased.
                EXPECT_EQ(Bytes(r.number, 3), "000");
                EXPECT_EQ(field(r, 3, 27) + field(r, 40, 28), record.substr(0, 27) + record.substr(37));
                EXPECT_EQ(field(r, 30, 10), record[27] == 'j' ? "JAY CHOU  " : "ANNA      ");
            } else if (c.length == 68) {
                // As the record, the singer upper-cased, the cloud mark cleared.
                EXPECT_EQ(field(r, 0, 30) + field(r, 40, 22) + field(r, 63, 5),
                          record.substr(0, 30) + record.substr(40, 22) + record.substr(63));
                EXPECT_EQ(field(r, 30, 10), "MIXED CASE");
                EXPECT_EQ(r.background[2], 0);
            } else {
                EXPECT_EQ(Bytes(r.number, 8), record.substr(0, 8));
                EXPECT_EQ(Bytes(r.crlf, 2), record.substr(171));
            }
        }
    }
}

// A FIFO in place of any list or settings file must not stop the box: each
// reader returns at once as if the file were missing.
TEST_F(Hostile, AFifoInPlaceOfAFileIsNotWaitedFor) {
    struct Case {
        const char* file;
        std::function<void()> call;
    } cases[] = {
        {"/mnt/vod_tarn/song_kx20.txt",
         [&] { EXPECT_EQ(read_song_txt_5("/mnt/vod_tarn/song_kx20.txt", out.data(), 16), -1); }},
        {"/mnt/vod_tarn/song_kx20_8.txt",
         [&] { EXPECT_EQ(read_song_txt_8("/mnt/vod_tarn/song_kx20_8.txt", out.data(), 16), -1); }},
        {"/mnt/vod_tarn/top_8.txt", [&] { EXPECT_EQ(read_song_txt("/mnt/vod_tarn/top_8.txt", out.data(), 16), -1); }},
        {"/mnt/vod_tarn/NewAddSong.txt",
         [&] { EXPECT_EQ(read_song_txt_5_reverse("/mnt/vod_tarn/NewAddSong.txt", out.data(), 16), -1); }},
        {"/mnt/vod_tarn/NewAddSong_8.txt",
         [&] { EXPECT_EQ(read_song_txt_reverse("/mnt/vod_tarn/NewAddSong_8.txt", out.data(), 16), -1); }},
        {"/mnt/vod_tarn/basicsetting123456789.dat",
         [&] {
             Read_BasicSetting();
             EXPECT_EQ(g_basic_setting.peripheral_device, '1') << "the defaults take the FIFO's place";
         }},
        {"/mnt/vod_tarn/setup123456789.dat", [&] { Open_Setup(); }},
        {"/mnt/vod_tarn/setup.dat", [&] { Open_Setup(); }},
        {"/mnt/vod_tarn/volume123456789.txt", [&] { Read_SystemVolume(); }},
        {"/mnt/vod_tarn/kx20/data/mp3bgdir.txt", [&] { Read_MP3Background(); }},
        {"/mnt/vod_tarn/kx20/data/mp3bgfile.txt", [&] { Read_MP3Background(); }},
        {"/mnt/vod_tarn/Version.txt", [&] { EXPECT_EQ(Read_HDD_Ver(), -1); }},
        {"/mnt/vod_tarn/size.txt", [&] { EXPECT_EQ(Get_File_Size_txt("/mnt/vod_tarn/size.txt"), -1); }},
        {"/tmp/mount_count",
         [&] {
             g_MountCount = 3;
             EXPECT_EQ(Get_MountCount(0), 3);
         }},
        {"/proc/partitions", [&] { Get_MountCount(1); }},
        // Fonts and the romanisation dictionary are opened the same way.
        {"/mnt/vod_tarn/font/fnt48chs.txt",
         [&] {
             Open_FNT();
             EXPECT_EQ(g_FNT48CHS, nullptr);
             Close_FNT();
         }},
        {"/mnt/vod_tarn/font/gbkbig5.ind",
         [&] {
             OpenGBKToBIG5Index();
             EXPECT_EQ(g_GBKToBIG5Index, nullptr);
         }},
        {"/mnt/vod_tarn/font/dic.txt", [&] { EXPECT_EQ(Roman_ReadDic(), -1); }},
        {"/mnt/vod_tarn/font/new_tab.txt", [&] { EXPECT_EQ(Analysis_Find_Index(0), -1); }},
        // The play counts and their play log.
        {"/mnt/vod_tarn/totaltop_8.txt",
         [&] {
             std::vector<TopRecord> records(4);
             EXPECT_EQ(Open_TotalTop(records.data()), 0);
         }},
        {"/mnt/vod_tarn/song123456789_8.txt",
         [&] {
             std::vector<TopRecord> records(4);
             int count = 0;
             EXPECT_EQ(Proc_SongSN(records.data(), &count), 0);
             EXPECT_EQ(count, 0);
         }},
        {"/mnt/vod_tarn/totaltop.txt", [&] { Read_TopData(1); }},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.file);
        std::string dir = root.path(c.file);
        dir = dir.substr(0, dir.rfind('/'));
        std::filesystem::create_directories(dir);
        fifo(c.file);
        EXPECT_TRUE(returns_in_time(c.call, c.file));
        unlink(root.path(c.file).c_str());
    }
    EXPECT_EQ(Open_Regular_File("/dev/ttyS2"), -1) << "the serial pipe of the fixture is no list file";
}

// A gigabyte of zeros (a sparse file) as the 8-digit list and as a backward
// list: the readers stop after a bounded stretch and use little CPU.
TEST_F(Hostile, AGigabyteOfZerosIsNotReadToItsEnd) {
    const std::string host = root.path(path);
    root.write(path, "");
    ASSERT_EQ(truncate(host.c_str(), 1L << 30), 0);
    const double cpu = cpu_seconds();
    auto t = std::chrono::steady_clock::now();
    EXPECT_EQ(read_song_txt_8(path, out.data(), 64), 0);
    EXPECT_EQ(read_song_txt_5(path, out.data(), 64), 0);
    EXPECT_EQ(read_song_txt(path, out.data(), 64), 0);
    EXPECT_EQ(read_song_txt_reverse(path, out.data(), 64), 0);
    EXPECT_EQ(read_song_txt_5_reverse(path, out.data(), 64), 0);
    double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - t).count();
    EXPECT_LT(cpu_seconds() - cpu, 1.0);
    EXPECT_LT(wall, 2.0);
}

// The run of rejected lines is bounded: a good line behind a short run of
// bad numbers is read, one behind a run longer than the bound is not.
TEST_F(Hostile, ARunOfInvalidRecordsEndsTheReading) {
    const std::string bad = "ABCDE" + kLine5.substr(5);
    struct Case {
        int bad_lines;
        int want;
    } cases[] = {{ListLines::kMaxRejected / 2, 2}, {ListLines::kMaxRejected + 10, 1}};
    for (auto& c : cases) {
        SCOPED_TRACE(c.bad_lines);
        std::string file = kLine5;
        for (int i = 0; i < c.bad_lines; ++i) file += bad;
        file += kLine5b;
        root.write(path, file);
        EXPECT_EQ(read_song_txt_5(path, out.data(), 16), c.want);
    }
    // Kept lines restart the count: bad runs between good lines read on.
    std::string file;
    for (int k = 0; k < 3; ++k) {
        for (int i = 0; i < ListLines::kMaxRejected - 1; ++i) file += bad;
        file += kLine5;
    }
    root.write(path, file);
    EXPECT_EQ(read_song_txt_5(path, out.data(), 16), 3);
}

}  // namespace
