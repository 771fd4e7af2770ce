/*
 * Turns a text description into box files, one line at a time. Apply picks the action by the first
 * word of each line: settings, top lists, favourites and small files are written as soon as their
 * line is read, while songs and singers are collected per disk and written by WriteCatalogue after
 * the last line. Records start as blank strings of fixed length into which put copies text fields
 * at fixed byte positions. File output goes through write_box_file, which asks Box_Path for the
 * host path, so the box root has to be set before Apply or WriteCatalogue runs.
 */
#include "fixture.h"

#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>

#include <map>
#include <sstream>

#include "host.h"

namespace fixture {

namespace {

// Copies at most width bytes and leaves the rest of the field as it was, which is blank because
// callers start from a blank-filled string. The cut counts bytes, not characters. Nothing checks
// the position, so at + width must lie inside the line.
void put(std::string& line, size_t at, size_t width, const std::string& text) {
    for (size_t i = 0; i < width && i < text.size(); ++i) line[at + i] = text[i];
}

// "12345" becomes "00012345"; a number of another length is returned as it is. The "000" prefix is
// also what WriteCatalogue and the favourites branch of Apply test to tell a 5-digit song.
std::string number8(const Song& s) { return s.number.size() == 5 ? "000" + s.number : s.number; }

// An explicit word_count wins. Otherwise a byte of 0x80 or more takes the following byte with it,
// so "AB" plus one GBK pair, four bytes, gives '3'. An empty name counts as 1, and ten or more
// give ':', the character after '9', so the result stays one byte.
char words_of(const Song& s) {
    if (s.word_count) return s.word_count;
    int n = 0;
    for (size_t i = 0; i < s.name.size(); ++i) {
        if (uint8_t(s.name[i]) >= 0x80) ++i;
        ++n;
    }
    if (n < 1) n = 1;
    return n >= 10 ? ':' : char('0' + n);
}

// Creates the missing folders, replaces the whole file and sets its mode. error may be null.
bool write_box_file(const std::string& box_path, const std::string& bytes, std::string* error, int mode = 0644) {
    std::string host = Box_Path(box_path);
    std::string dir = host.substr(0, host.rfind('/'));
    std::string cur;
    // Makes each folder from the top down: for "/a/b" first "/a", then "/a/b" when find returns
    // npos and substr takes the whole string. The result of mkdir is ignored because an existing
    // folder also makes it fail; a folder that is really missing shows up when fopen fails.
    for (size_t pos = 1; pos != std::string::npos;) {
        pos = dir.find('/', pos + 1);
        cur = dir.substr(0, pos);
        mkdir(cur.c_str(), 0755);
    }
    FILE* f = fopen(host.c_str(), "wb");
    if (!f) {
        if (error) *error = "cannot write " + host;
        return false;
    }
    bool ok = fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    // fclose stands first in the expression so that the file is closed even after a short write.
    // Its result counts because buffered bytes may reach the disk only here.
    ok = fclose(f) == 0 && ok;
    // chmod sets the mode exactly, whatever the umask took away when fopen created the file, and
    // also for a file that existed before.
    chmod(host.c_str(), mode_t(mode));
    if (!ok && error) *error = "cannot write " + host;
    return ok;
}

template <typename T>
std::string as_bytes(const T& record) {
    // Takes the record's memory as it lies, so T must be a plain structure whose layout is the
    // file format.
    return std::string(reinterpret_cast<const char*>(&record), sizeof record);
}

// "B=V" pairs: byte index, then a decimal number or one quoted character 'c'.
bool apply_bytes(std::istringstream& in, uint8_t* record, size_t size, std::string* error) {
    std::string pair;
    while (in >> pair) {
        size_t eq = pair.find('=');
        if (eq == std::string::npos) {
            if (error) *error = "expected BYTE=VALUE, got " + pair;
            return false;
        }
        char* end = nullptr;
        long byte = strtol(pair.c_str(), &end, 10);
        // The number has to end exactly at the '=', so "12x=3" is refused, as is an index at or
        // past the record's size. Pairs before the bad one have already changed the record, so the
        // caller must drop it on false.
        if (end != pair.c_str() + eq || byte < 0 || size_t(byte) >= size) {
            if (error) *error = "byte out of the record: " + pair;
            return false;
        }
        std::string v = pair.substr(eq + 1);
        // '5' in quotes stores the character, 0x35, while a bare 5 stores the number 5. Pairs are
        // split at white space, so a blank has to be given as 32 or 0x20.
        if (v.size() == 3 && v[0] == '\'' && v[2] == '\'') {
            record[byte] = uint8_t(v[1]);
        } else {
            long value = strtol(v.c_str(), &end, 0);
            // Base 0 accepts 0x1F and reads a leading 0 as octal, so 010 is 8. The test for an
            // empty value is needed because strtol returns 0 for it with *end already zero, which
            // would pass as a valid 0.
            if (v.empty() || *end || value < 0 || value > 255) {
                if (error) *error = "bad value: " + pair;
                return false;
            }
            record[byte] = uint8_t(value);
        }
    }
    return true;
}

// Empty parts are kept: "a||b" gives three parts and an empty text gives one empty part. The
// result therefore has at least one element, and callers may read f[0] once they have checked the
// count they want.
std::vector<std::string> split_bar(const std::string& text) {
    std::vector<std::string> out;
    size_t start = 0;
    for (;;) {
        size_t bar = text.find('|', start);
        out.push_back(text.substr(start, bar == std::string::npos ? std::string::npos : bar - start));
        if (bar == std::string::npos) break;
        start = bar + 1;
    }
    return out;
}

// Removing '\r' as well lets descriptions with CR LF line ends work, since getline leaves the '\r'
// on the line.
std::string trim(const std::string& s) {
    size_t a = s.find_first_not_of(" \t\r");
    if (a == std::string::npos) return "";
    size_t b = s.find_last_not_of(" \t\r");
    return s.substr(a, b - a + 1);
}

// Sets one optional field of a song from its key. False means an unknown key or a bad value; the
// field may have been changed by then, so the song must not be used.
bool song_field(Song& s, const std::string& key, const std::string& v, std::string* error) {
    auto one = [&](char& c) {
        if (v.size() != 1) return false;
        c = v[0];
        return true;
    };
    bool ok = true;
    if (key == "mode") ok = one(s.mode);
    else if (key == "lang") ok = one(s.language);
    else if (key == "cat") ok = one(s.category);
    else if (key == "sspell") s.singer_spelling = v;
    else if (key == "words") ok = one(s.word_count);
    else if (key == "kind") ok = one(s.kind);
    else if (key == "dance") ok = one(s.dance);
    else if (key == "type") ok = one(s.type);
    else if (key == "spell") s.spelling = v;
    else if (key == "bg") ok = one(s.background);
    else if (key == "volume" || key == "flag" || key == "flag2") {
        // These fields are raw bytes, not characters: volume=5 stores the byte 5 and not '5'.
        // Without the key they keep the blank, 32, that Song starts with.
        char* end = nullptr;
        long n = strtol(v.c_str(), &end, 0);
        ok = !v.empty() && !*end && n >= 0 && n <= 255;
        uint8_t& field = key == "volume" ? s.volume : key == "flag" ? s.flag : s.flag2;
        field = uint8_t(n);
    } else {
        ok = false;
    }
    if (!ok && error) *error = "bad song field " + key + "=" + v;
    return ok;
}

// What the description has gathered for one disk, in the order of its lines; Apply keeps one per
// disk number until the end.
struct Disk {
    std::vector<Song> songs;
    std::vector<Singer> singers;
};

}  // namespace

// Bytes 167 and 169 are not set and stay blank. volume, flag and flag2 go in as raw bytes, and the
// CR LF at 171 and 172 closes the 173 bytes.
std::string Line8(const Song& s) {
    std::string line(SONG_TXT8_LEN, ' ');
    put(line, 0, 8, number8(s));
    line[8] = s.mode;
    line[9] = s.language;
    put(line, 10, 60, s.name);
    put(line, 70, 40, s.singer);
    line[110] = s.category;
    put(line, 111, 20, s.singer_spelling);
    line[131] = words_of(s);
    line[132] = s.kind;
    line[133] = s.dance;
    line[134] = s.type;
    put(line, 135, 30, s.spelling);
    line[165] = char(s.volume);
    line[166] = char(s.flag);
    line[168] = s.background;
    line[170] = char(s.flag2);
    line[171] = '\r';
    line[172] = '\n';
    return line;
}

// Holds the same fields as Line8 but with narrower widths (a name is cut at 20 bytes instead of
// 60) and another order at the end: here background comes before volume and the flags. Bytes 61
// and 62 stay blank.
std::string Record68(const Song& s) {
    std::string r(sizeof(SongData), ' ');
    put(r, 0, 8, number8(s));
    r[8] = s.mode;
    r[9] = s.language;
    put(r, 10, 20, s.name);
    put(r, 30, 10, s.singer);
    r[40] = s.category;
    put(r, 41, 5, s.singer_spelling);
    r[46] = words_of(s);
    r[47] = s.kind;
    r[48] = s.dance;
    r[49] = s.type;
    put(r, 50, 10, s.spelling);
    r[60] = s.background;
    r[63] = char(s.volume);
    r[64] = char(s.flag);
    r[65] = char(s.flag2);
    r[66] = '\r';
    r[67] = '\n';
    return r;
}

// Dropping three bytes removes the "000" prefix, so the line begins with the five digits and each
// later field moves down by 3: the name starts at 7 instead of 10. Use it only for numbers with
// that prefix, or real digits are lost.
std::string Line5(const Song& s) { return Record68(s).substr(3); }

// Byte 14, between the name and the line end, stays blank.
std::string SingerLine(const Singer& s) {
    std::string line(SINGER_TXT_LEN, ' ');
    put(line, 0, 4, s.code);
    put(line, 4, 10, s.name);
    line[15] = '\r';
    line[16] = '\n';
    return line;
}

BasicSetting DefaultBasicSetting() {
    // Character digits and plain numbers are mixed on purpose of the format: '1' is the byte 49
    // and 1 is the byte 1. memcpy reads sizeof b bytes, so the array must be at least as long as
    // the structure.
    const uint8_t bytes[25] = {'2', '1', '1', '0', '0', '1', '0', 'c', '0', '1', '0', 0, 1,
                               0,   0,   'K', 0,   1,   0,   1,   1,   0,   0,   0, 0};
    BasicSetting b;
    memcpy(&b, bytes, sizeof b);
    return b;
}

SetupData DefaultSetup() {
    // As in DefaultBasicSetting, quoted entries are character bytes and the others raw values, and
    // the array must cover the whole structure.
    const uint8_t bytes[20] = {'2', '0', '0', '1', '1', 3, 5, 2, '1', '0', '0', 'F', 1, 2, 0, 0, 200, 0, 0, 0};
    SetupData s;
    memcpy(&s, bytes, sizeof s);
    return s;
}

// Both output lists are cleared first. The same counts and seed give the same catalogue, because
// each random choice draws from the one state in a fixed order; adding, removing or moving a call
// of next changes what is generated after it.
void Synthetic(int songs, int singers, unsigned seed, std::vector<Song>& out_songs, std::vector<Singer>& out_singers) {
    uint32_t state = seed * 2654435761u + 1;
    auto next = [&state](uint32_t n) {
        state = state * 1664525u + 1013904223u;
        // Gives 0 to n - 1, so n must not be 0. The low eight bits are dropped because in a
        // generator of this kind, modulo a power of two, they repeat after short periods.
        return (state >> 8) % n;
    };
    auto gbk_text = [&](int chars) {
        std::string t;
        for (int i = 0; i < chars; ++i) {
            // Leads run from 0xB0 to 0xD6 and trails from 0xA1 to 0xFD. Both bytes are above 0x7F,
            // which words_of needs to count the pair as one character.
            t += char(0xB0 + next(0xD7 - 0xB0));
            t += char(0xA1 + next(0xFE - 0xA1));
        }
        return t;
    };
    auto initials = [&](int n) {
        std::string t;
        for (int i = 0; i < n; ++i) t += char('A' + next(26));
        return t;
    };
    out_singers.clear();
    for (int i = 0; i < singers; ++i) {
        Singer s;
        char code[8];
        // The first digit cycles through 1 to 9 and the other three rise after each nine singers:
        // singer 0 is "1000", 8 is "9000", 9 is "1001". Codes repeat from singer 9000 on.
        snprintf(code, sizeof code, "%c%03d", '1' + i % 9, (i / 9) % 1000);
        s.code = code;
        s.name = next(4) == 0 ? initials(3 + int(next(6))) : gbk_text(2 + int(next(3)));
        out_singers.push_back(s);
    }
    out_songs.clear();
    // Rounded down: 12 songs give 2 with 5 digits, and fewer than five songs give none.
    const int five = songs / 5;
    for (int i = 0; i < songs; ++i) {
        Song s;
        char number[16];
        // The 5-digit numbers start at 00010000, the others at 10000000, so the second group
        // cannot begin with "000" and end up in the wrong file.
        if (i < five) snprintf(number, sizeof number, "000%05d", 10000 + i % 90000);
        else snprintf(number, sizeof number, "%08d", 10000000 + (i - five));
        s.number = number;
        s.mode = "1234"[next(4)];
        s.language = char('1' + next(6));
        int chars = 1 + int(next(9));
        bool latin = next(5) == 0;
        s.name = latin ? initials(chars) : gbk_text(chars);
        s.spelling = initials(chars > 10 ? 10 : chars);
        // A song takes the name and category of a generated singer so that both lists agree.
        // Without singers next(0) would divide by zero, so a free name is made and the category
        // stays at its default.
        if (singers > 0) {
            const Singer& who = out_singers[next(uint32_t(singers))];
            s.singer = who.name;
            s.category = who.code[0];
        } else {
            s.singer = gbk_text(2);
        }
        s.singer_spelling = initials(3);
        s.kind = "MFG"[next(3)];
        s.dance = char('1' + next(8));
        s.type = char('1' + next(9));
        out_songs.push_back(s);
    }
}

// Song order is kept within each file. Both song files are written even when empty, but a singer
// file already on the disk is left alone when there are no singers. The first failure ends the
// work and leaves the files written before it.
int WriteCatalogue(int disk, const std::vector<Song>& songs, const std::vector<Singer>& singers, std::string* error) {
    std::string five, eight, singer_text;
    for (auto& s : songs) {
        // Tests the padded number, so "12345" and "00012345" both count as 5-digit songs.
        if (number8(s).compare(0, 3, "000") == 0) five += Line5(s);
        else eight += Line8(s);
    }
    for (auto& s : singers) singer_text += SingerLine(s);
    std::string dir = "/mnt/net" + std::to_string(disk) + "/vod_tarn/";
    if (!write_box_file(dir + "song_kx20.txt", five, error)) return -1;
    if (!write_box_file(dir + "song_kx20_8.txt", eight, error)) return -1;
    if (!singers.empty() && !write_box_file(dir + "singer_kx20.txt", singer_text, error)) return -1;
    return 0;
}

// sn and disk keep their value until a later line changes them, so each affects only the lines
// below it. After an error the files of earlier lines remain, but no catalogue has been written.
int Apply(const std::string& description, std::string* error) {
    std::string sn = "123456789";
    int disk = 1;
    std::map<int, Disk> disks;
    std::istringstream lines(description);
    std::string line;
    int number = 0;
    auto fail = [&](const std::string& why) {
        // number here is the line counter, captured by reference; the string of the same name in
        // the top and favourites loop does not affect it.
        if (error) *error = "line " + std::to_string(number) + ": " + why;
        return -1;
    };
    while (std::getline(lines, line)) {
        ++number;
        line = trim(line);
        // Trimming comes first, so an indented '#' also starts a comment. A '#' further along a
        // line is ordinary text.
        if (line.empty() || line[0] == '#') continue;
        std::istringstream in(line);
        std::string word;
        in >> word;
        std::string rest;
        std::getline(in, rest);
        rest = trim(rest);
        std::istringstream args(rest);
        std::string why;
        const std::string data = "/mnt/vod_tarn/";
        if (word == "sn") {
            args >> sn;
            if (sn.size() != 9) return fail("a serial number has 9 digits");
        } else if (word == "basicsetting") {
            BasicSetting b = DefaultBasicSetting();
            if (!apply_bytes(args, reinterpret_cast<uint8_t*>(&b), sizeof b, &why)) return fail(why);
            if (!write_box_file(data + "basicsetting" + sn + ".dat", as_bytes(b), &why)) return fail(why);
        } else if (word == "setup") {
            SetupData s = DefaultSetup();
            if (!apply_bytes(args, reinterpret_cast<uint8_t*>(&s), sizeof s, &why)) return fail(why);
            if (!write_box_file(data + "setup" + sn + ".dat", as_bytes(s), &why)) return fail(why);
        } else if (word == "volume") {
            if (!write_box_file(data + "volume" + sn + ".txt", rest, &why)) return fail(why);
        } else if (word == "password") {
            if (rest.size() != 6) return fail("a password has 6 digits");
            if (!write_box_file(data + "password" + sn + ".dat", rest, &why, 0600)) return fail(why);
        } else if (word == "disk") {
            args >> disk;
            // Text that is no number is read as 0, which this range check refuses.
            if (disk < 1 || disk > 16) return fail("disks are 1..16");
        } else if (word == "song") {
            auto f = split_bar(rest);
            if (f.size() < 3) return fail("song NUMBER|NAME|SINGER[|key=value ...]");
            Song s;
            s.number = trim(f[0]);
            // Only the number is trimmed; blanks next to the inner bars remain part of the name
            // and singer.
            if (s.number.size() != 5 && s.number.size() != 8) return fail("a song number has 5 or 8 digits");
            s.name = f[1];
            s.singer = f[2];
            if (f.size() > 3) {
                std::istringstream kv(f[3]);
                std::string pair;
                while (kv >> pair) {
                    size_t eq = pair.find('=');
                    // Without a '=' song_field is not called and why stays empty, which is how the
                    // next line chooses its message.
                    if (eq == std::string::npos || !song_field(s, pair.substr(0, eq), pair.substr(eq + 1), &why))
                        return fail(why.empty() ? "expected key=value, got " + pair : why);
                }
            }
            disks[disk].songs.push_back(s);
        } else if (word == "singer") {
            auto f = split_bar(rest);
            // The code is not trimmed, so a blank before the bar makes it 5 bytes and the line is
            // refused.
            if (f.size() != 2 || f[0].size() != 4) return fail("singer CODE|NAME (a code has 4 characters)");
            disks[disk].singers.push_back({f[0], f[1]});
        } else if (word == "synthetic") {
            int songs = 0, singers = 0;
            unsigned seed = 1;
            args >> songs >> singers;
            // A failed read may have stored 0 in seed, so the default is set again.
            if (!(args >> seed)) seed = 1;
            if (songs < 0 || singers < 0 || songs > MAX_SONGS || singers > MAX_SINGERS)
                return fail("synthetic SONGS SINGERS [SEED], at most 100000 songs and 25000 singers");
            std::vector<Song> s;
            std::vector<Singer> g;
            Synthetic(songs, singers, seed, s, g);
            auto& d = disks[disk];
            d.songs.insert(d.songs.end(), s.begin(), s.end());
            d.singers.insert(d.singers.end(), g.begin(), g.end());
        } else if (word == "top" || word == "favourites") {
            // top FILE|NUMBER,NUMBER...: a top-list file of /mnt/vod_tarn (top1_8.txt ...) holding
            // songs described before, as 68-byte records.
            // favourites MEMBER|NUMBER,NUMBER...: the member's favourites files in
            // /mnt/vod_tarn/collection, 5-digit songs as 65-byte lines in love<MEMBER>.txt,
            // 8-digit songs as 68-byte records in love<MEMBER>_8.txt.
            const bool member = word == "favourites";
            auto f = split_bar(rest);
            if (f.size() != 2 || f[0].empty() || f[0].find('/') != std::string::npos)
                return fail(word + (member ? " MEMBER|NUMBER,..." : " FILE|NUMBER,..."));
            if (member && f[0].find_first_not_of("0123456789") != std::string::npos)
                return fail("a member number is digits");
            std::string records, lines5;
            std::stringstream numbers(f[1]);
            for (std::string number; std::getline(numbers, number, ',');) {
                // The scan has no early exit, so with equal numbers the last match wins: the
                // highest disk, and there the latest song. A 5-digit number also finds a song
                // stored with its "000" prefix. The pointer refers into disks, which does not
                // change while it is in use.
                const Song* found = nullptr;
                for (auto& [n, d] : disks)
                    for (const Song& s : d.songs)
                        if (s.number == number || (number.size() == 5 && s.number == "000" + number)) found = &s;
                if (!found) return fail(word + ": no song " + number);
                if (member && number8(*found).compare(0, 3, "000") == 0) lines5 += Line5(*found);
                else records += Record68(*found);
            }
            const std::string folder = "/mnt/vod_tarn/collection/love" + f[0];
            // For a member both files are written, even if one list is empty, so that old
            // favourites do not survive in it. The || skips the second file when the first one
            // fails.
            if (member ? !write_box_file(folder + ".txt", lines5, &why) || !write_box_file(folder + "_8.txt", records, &why)
                       : !write_box_file("/mnt/vod_tarn/" + f[0], records, &why))
                return fail(why);
        } else if (word == "orderpy") {
            // The order list's 27 letter keys: a strip above its buttons.
            std::string keys;
            // Only the first number changes, in steps of 20: key 0 gives "720,556,19,18" and key
            // 26 gives "1240,556,19,18".
            for (int k = 0; k < 27; ++k) keys += std::to_string(720 + k * 20) + ",556,19,18\n";
            if (!write_box_file("/mnt/prog_tarn/orderpy.txt", keys, &why)) return fail(why);
        } else if (word == "file") {
            // file BOX_PATH|TEXT: any further small file (mtab, partitions, Version.txt ...).
            auto f = split_bar(rest);
            if (f.size() != 2 || f[0].empty() || f[0][0] != '/') return fail("file /BOX/PATH|TEXT");
            std::string text = f[1];
            for (size_t at; (at = text.find("\\n")) != std::string::npos;) text.replace(at, 2, "\n");
            if (!write_box_file(f[0], text, &why)) return fail(why);
        } else {
            return fail("unknown word " + word);
        }
    }
    // Written last because songs for one disk may come from lines far apart. Only disks that were
    // given songs or singers are in the map; a "disk 3" line alone writes nothing. Errors here
    // carry no line number, as they belong to no single line.
    for (auto& [n, d] : disks) {
        std::string why;
        if (WriteCatalogue(n, d.songs, d.singers, &why) != 0) {
            if (error) *error = why;
            return -1;
        }
    }
    return 0;
}

}  // namespace fixture
