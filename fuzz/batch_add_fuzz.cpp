// The batch add's list file and its matching on arbitrary bytes: the first
// byte picks 65-byte (even) or 173-byte (odd) records and whether known songs
// are replaced (bit 1); the rest is the list, then after "#@#" the directory's
// file names, one a line. The reader takes whole records up to 900 and stops
// at the first without CR LF; a matched record names a file of the directory
// by its exact number, no file serves two records, a refused one is a dance-less
// record with a wav file, and no file of a usable kind is left while a free
// record of its number could take it.
#include <string.h>

#include <set>
#include <string>
#include <vector>

#include "catalogue/catalogue.h"
#include "fuzz_support.h"
#include "host_control.h"
#include "import/batch_add.h"
#include "temp_root.h"

namespace {

SongData g_songs[3];
const char* const kNumbers[] = {"00012345", "12345678", "00099999"};

void set_up() { boxtest::UseMemoryRoot("batch-add-fuzz"); }

bool lower_kind(const std::string& ext, bool* wav) {
    std::string e;
    for (char c : ext) e += char(c >= 'A' && c <= 'Z' ? c + 32 : c);
    *wav = e == "wav";
    for (const char* k : {"mpg", "mp4", "vob", "avi", "dat", "mp3", "wmv", "mkv", "wav", "avc"})
        if (e == k) return true;
    return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::Once(set_up);
    if (size == 0) return 0;
    const int length = data[0] % 2 ? 173 : 65;
    const int digits = length == 65 ? 5 : 8;
    const int overwrite = (data[0] >> 1) & 1;
    const auto parts = fuzz::Cut(fuzz::Bytes(data + 1, size - 1), 2);
    const std::string list(parts[0]);
    fuzz::WriteBoxFile("/mnt/net1/add.txt", list);

    std::vector<char> records(size_t(BATCH_ADD_RECORDS) * size_t(length));
    int count = -1;
    const int result = ReadADDSongTxt("/mnt/net1/add.txt", &count, records.data(), length);
    int expected_count = 0, expected_result = 1;
    for (size_t at = 0; at + size_t(length) <= list.size() && expected_count < BATCH_ADD_RECORDS; at += size_t(length)) {
        if (list[at + size_t(length) - 2] != '\r' || list[at + size_t(length) - 1] != '\n') {
            expected_result = 2;
            break;
        }
        ++expected_count;
    }
    fuzz::Check(result == expected_result, "reader result differs");
    fuzz::Check(count == expected_count, "record count differs");
    fuzz::Check(memcmp(records.data(), list.data(), size_t(count) * size_t(length)) == 0, "records differ");

    for (int i = 0; i < 3; ++i) {
        memset(&g_songs[i], ' ', sizeof g_songs[i]);
        memcpy(g_songs[i].number, kNumbers[i], 8);
    }
    std::vector<uint8_t> states(size_t(count) + 1);
    BatchAdd_States(records.data(), count, length, g_songs, 3, states.data());
    for (int i = 0; i < count; ++i) {
        char number[9];
        const char* r = records.data() + size_t(i) * size_t(length);
        const bool valid = BatchAdd_Number(r, length, number);
        bool known = false;
        for (const char* n : kNumbers) known = known || (valid && memcmp(n, number, 8) == 0);
        fuzz::Check(states[size_t(i)] == (!valid ? kBatchInvalid : known ? kBatchKnown : kBatchNew), "record state");
    }

    // The directory: distinct names without NUL or '/'.
    std::vector<std::string> files;
    std::set<std::string> distinct;
    const std::string_view names_part = parts.size() > 1 ? parts[1] : std::string_view();
    size_t from = 0;
    while (from <= names_part.size() && files.size() < 64) {
        size_t end = names_part.find('\n', from);
        if (end == std::string_view::npos) end = names_part.size();
        std::string name(names_part.substr(from, end - from));
        from = end + 1;
        if (name.empty() || name.find('\0') != std::string::npos || name.find('/') != std::string::npos) continue;
        if (distinct.insert(name).second) files.push_back(name);
    }
    std::vector<uint8_t> slots(size_t(count) * kBatchNameSlot + 1, 0);
    std::vector<int> refused;
    std::vector<int> matched_by(files.size(), -1);
    for (size_t f = 0; f < files.size(); ++f) {
        matched_by[f] = BatchAdd_Match_Name(files[f].c_str(), records.data(), count, length, states.data(), overwrite,
                                            slots.data(), [&](int i) { refused.push_back(i); });
        fuzz::Check(matched_by[f] >= -1 && matched_by[f] < count, "match out of range");
    }
    const int dance_at = digits == 5 ? 45 : 133;
    auto usable = [&](int i) {
        const uint8_t s = states[size_t(i)];
        return s == kBatchNew || (s == kBatchKnown && overwrite == 1);
    };
    std::set<int> taken;
    for (size_t f = 0; f < files.size(); ++f) {
        const int i = matched_by[f];
        if (i < 0) continue;
        fuzz::Check(taken.insert(i).second, "a record matched twice");
        fuzz::Check(usable(i), "an unusable record matched");
        const char* r = records.data() + size_t(i) * size_t(length);
        const std::string& name = files[f];
        fuzz::Check(name.size() == size_t(digits) + 4 && name.compare(0, size_t(digits), r, size_t(digits)) == 0 &&
                        name[size_t(digits)] == '.',
                    "a file matched a record of another number");
        fuzz::Check(std::string(reinterpret_cast<const char*>(&slots[size_t(i) * kBatchNameSlot])) == name,
                    "the name slot differs");
    }
    for (int i : refused) {
        const char* r = records.data() + size_t(i) * size_t(length);
        fuzz::Check(r[dance_at] == 0 || r[dance_at] == ' ', "a dance record refused");
        fuzz::Check(slots[size_t(i) * kBatchNameSlot + 12] == 1, "refusal not marked");
    }
    // A file of a usable kind left over means no free record of its number remains.
    for (size_t f = 0; f < files.size(); ++f) {
        if (matched_by[f] >= 0) continue;
        const std::string& name = files[f];
        const size_t dot = name.rfind('.');
        bool wav = false;
        if (dot != size_t(digits) || !lower_kind(name.substr(dot + 1), &wav)) continue;
        for (int i = 0; i < count; ++i) {
            const char* r = records.data() + size_t(i) * size_t(length);
            if (!usable(i) || slots[size_t(i) * kBatchNameSlot] || name.compare(0, size_t(digits), r, size_t(digits)) != 0)
                continue;
            const bool dance = r[dance_at] != 0 && r[dance_at] != ' ';
            fuzz::Check(wav && !dance, "a free record was left for a file of its number");
        }
    }
    return 0;
}
