// Favourites of a member: love<member>.txt (5-digit songs, 65-byte lines) and
// love<member>_8.txt (8-digit songs, 68-byte records) in /mnt/vod_tarn/collection.
// The member number names the files, so only plain digits are accepted.
#include <stdio.h>
#include <string.h>

#include <string>

#include "catalogue/catalogue.h"
#include "catalogue/list_lines.h"
#include "core/kx20.h"

SongData VGA_Collection_Song_List[COLLECTION_MAX];
int g_collection_song_count;
char g_Register_Number[16];

namespace {

std::string love_path(const char* member, const char* suffix) {
    return std::string("/mnt/vod_tarn/collection/love") + member + suffix;
}

// Index of the entry in [from, to) with this number, or -1.
int find_number(const char* number, int from, int to) {
    for (int i = from; i < to; ++i)
        if (memcmp(VGA_Collection_Song_List[i].number, number, 8) == 0) return i;
    return -1;
}

}  // namespace

bool Member_Number_Valid(const char* member) {
    if (!member) return false;
    size_t n = strnlen(member, MEMBER_NUMBER_MAX + 1);
    if (n == 0 || n > MEMBER_NUMBER_MAX) return false;
    for (size_t i = 0; i < n; ++i)
        if (member[i] < '0' || member[i] > '9') return false;
    return true;
}

void KX20_VGA_Make_Collection_List(const char* member) {
    memset(VGA_Collection_Song_List, 0, sizeof VGA_Collection_Song_List);
    g_collection_song_count = 0;
    if (!Member_Number_Valid(member)) {
        KX20_LOG(2, "member number refused");
        return;
    }
    int count = 0;
    if (FILE* f = Fopen_Regular_File(love_path(member, ".txt").c_str())) {
        while (count < COLLECTION_MAX) {
            char* slot = reinterpret_cast<char*>(&VGA_Collection_Song_List[count]);
            if (fread(slot + 3, 1, SONG_TXT5_LEN, f) != SONG_TXT5_LEN) break;
            memcpy(slot, "000", 3);
            if (find_number(slot, 0, count) >= 0) continue;
            ++count;
        }
        fclose(f);
    }
    g_collection_song_count = count;
    int first8 = count;
    if (FILE* f = Fopen_Regular_File(love_path(member, "_8.txt").c_str())) {
        while (count < COLLECTION_MAX &&
               fread(&VGA_Collection_Song_List[count], sizeof(SongData), 1, f) == 1) {
            if (find_number(VGA_Collection_Song_List[count].number, first8, count) >= 0) continue;
            ++count;
        }
        fclose(f);
    }
    // A record cut short or dropped at the end leaves no bytes behind.
    if (count < COLLECTION_MAX) memset(&VGA_Collection_Song_List[count], 0, sizeof(SongData));
    g_collection_song_count = count;
}

int KX20_VGA_Collection_Save() {
    if (!Member_Number_Valid(g_Register_Number)) {
        KX20_LOG(2, "member number refused, favourites not saved");
        return -1;
    }
    std::string five, eight;
    int count = g_collection_song_count < 0 ? 0 : g_collection_song_count > COLLECTION_MAX ? COLLECTION_MAX
                                                                                            : g_collection_song_count;
    for (int i = 0; i < count; ++i) {
        SongData s = VGA_Collection_Song_List[i];
        // TV lists carry a catalogue index in these bytes; the files hold the line end.
        s.crlf[0] = '\r';
        s.crlf[1] = '\n';
        const char* bytes = reinterpret_cast<const char*>(&s);
        if (is_song_no_head_0(s.number)) five.append(bytes + 3, SONG_TXT5_LEN);
        else eight.append(bytes, sizeof s);
    }
    int result = 0;
    for (auto& [suffix, data] : {std::pair<const char*, const std::string*>{".txt", &five}, {"_8.txt", &eight}}) {
        std::string path = love_path(g_Register_Number, suffix);
        if (Write_File_Atomic(path.c_str(), data->data(), data->size()) != 0) {
            KX20_LOG(2, "write %s failed", path.c_str());
            result = -1;
        }
    }
    Box_sync();
    return result;
}

Collection_Add Collection_Add_Song(const SongData& song, bool save) {
    if (g_collection_song_count >= COLLECTION_MAX) return Collection_Add::kFull;
    if (find_number(song.number, 0, g_collection_song_count) >= 0) return Collection_Add::kListed;
    VGA_Collection_Song_List[g_collection_song_count++] = song;
    if (save && KX20_VGA_Collection_Save() != 0) {
        Collection_Remove(g_collection_song_count - 1);
        return Collection_Add::kNotWritten;
    }
    return Collection_Add::kAdded;
}

void Collection_Remove(int index) {
    if (index < 0 || index >= g_collection_song_count) return;
    memmove(&VGA_Collection_Song_List[index], &VGA_Collection_Song_List[index + 1],
            sizeof(SongData) * size_t(g_collection_song_count - index - 1));
    --g_collection_song_count;
    memset(&VGA_Collection_Song_List[g_collection_song_count], 0, sizeof(SongData));
}
