// The disc playback's current title or track and its reading position: a
// title's start, a second of its program chain (through the title set's time
// map and VOBU address map), the change to the next title or track, and the
// import preview's entry. All of it runs on the player thread.
#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>

#include <algorithm>

#include "disc/disc_private.h"
#include "import/import.h"
#include "player/player.h"
#include "player/playlist.h"

namespace {

constexpr uint32_t kSector = 2048;

uint32_t be32(const uint8_t* b) { return uint32_t(b[0]) << 24 | uint32_t(b[1]) << 16 | uint32_t(b[2]) << 8 | b[3]; }

void vob_file_path(int entry, char* out, size_t size) {
    snprintf(out, size, "%s/%s/%s", "/mnt/cdrom", "video_ts", strvob[entry].name);
}

// Makes entry the open VOB file; false when it does not open.
bool open_vob_file(int entry) {
    char path[192];
    vob_file_path(entry, path, sizeof path);
    if (file_vob) fclose(file_vob);
    file_vob = Box_fopen(path, "rb");
    if (!file_vob) {
        printf("can't open file '%s'\n", path);
        return false;
    }
    Player_Check_AudioCodec(path);
    return true;
}

// Every jump: the player's second counters start again, and the next pack
// scan does not join a sub-picture unit begun before the jump.
void jump_done() {
    g_DVD_cur_sec = 0;
    g_DVD_prev_sec = 0;
    pack_parser_reset = 1;
}

int next_title(int c) { return c + 1 >= tmaps_index ? 0 : c + 1; }

// The title set's IFO file, read by position; a read outside the file fails.
struct Ifo {
    FILE* f = nullptr;
    uint64_t size = 0;
    explicit Ifo(const TitleMapEntry& e) {
        char path[192];
        snprintf(path, sizeof path, "%s/%s/vts_%02d_0.ifo", "/mnt/cdrom", "video_ts", e.ifoflag + 1);
        f = Box_fopen(path, "rb");
        struct stat st {};
        if (f && fstat(fileno(f), &st) == 0) size = uint64_t(st.st_size);
    }
    ~Ifo() {
        if (f) fclose(f);
    }
    Ifo(const Ifo&) = delete;
    Ifo& operator=(const Ifo&) = delete;
    bool read(uint64_t at, uint8_t* out, size_t n) const {
        return at + n <= size && fseeko(f, off_t(at), SEEK_SET) == 0 && fread(out, 1, n, f) == n;
    }
    uint32_t u32(uint64_t at, bool* ok = nullptr) const {
        uint8_t b[4] = {0, 0, 0, 0};
        const bool good = read(at, b, 4);
        if (ok) *ok = good;
        return good ? be32(b) : 0;
    }
};

// The VOBU address map: its entries, bounded by the file.
struct AddressMap {
    const Ifo& ifo;
    uint64_t at = 0;
    uint32_t n = 0;
    AddressMap(const Ifo& i, uint32_t sector) : ifo(i), at(uint64_t(sector) * kSector) {
        const uint32_t last = ifo.u32(at);
        n = last >= 3 ? (last - 3) / 4 : 0;
        const uint64_t room = ifo.size > at + 4 ? (ifo.size - at - 4) / 4 : 0;
        if (n > room) n = uint32_t(room);
    }
    uint32_t entry(uint32_t i) const { return ifo.u32(at + 4 + 4 * uint64_t(i)); }
};

// The title of the map entry's program chain whose sectors hold sector; c when none.
int title_holding(int c, uint32_t sector) {
    const TitleMapEntry& e = tmaps[c];
    for (int k = 0; k < tmaps_index; ++k) {
        const TitleMapEntry& t = tmaps[k];
        if (t.ifoflag == e.ifoflag && t.pgc_no == e.pgc_no && uint32_t(t.s_add) <= sector && sector <= uint32_t(t.e_add))
            return k;
    }
    return c;
}

void make_current(int title) {
    g_DVD_cur_cell = title;
    DVD_Set_Title_Times(title);
}

}  // namespace

void DVD_Set_Title_Times(int cell) {
    if (cell < 0 || cell >= tmaps_index) return;
    const TitleMapEntry& e = tmaps[cell];
    uint32_t end = 0;
    for (int k = 0; k <= cell; ++k)
        if (tmaps[k].ifoflag == e.ifoflag && tmaps[k].pgc_no == e.pgc_no) end += uint32_t(tmaps[k].times);
    g_DVD_cell_end_time = end;
    g_DVD_cur_Timebase = uint32_t(e.timebase);
    g_DVD_TotalSec = uint32_t(e.pgc_total_sec);
}

void DVD_Set_Track_Times(int cell) {
    if (cell < 0 || cell >= CellCount) return;
    const uint32_t len = uint32_t(CellSector[cell][1] - CellSector[cell][0] + 150) / 75;
    g_DVD_cell_end_time = len;
    g_DVD_TotalSec = len;
    g_DVD_cur_Timebase = 0;
}

void Disc_Open_Raw() {
    if (DiscDevice.load() >= 0) return;
    int fd = Box_open("/dev/sr0", O_RDONLY | O_NONBLOCK);
    if (fd >= 0) DiscDevice = fd;
}

void Disc_Set_Track(int cell) {
    Disc_Lock lock;
    g_DVD_cur_cell = CurrentCell = cell;
    CurrentSector = CellSector[cell][0];
    inneroffset = 0;  // a sector half read belongs to the old position
}

int Disc_Title_Range(int title) {
    const TitleMapEntry& e = tmaps[title];
    uint32_t before = 0;
    const int v = QVRecordDVD_Fvob_Find(uint32_t(e.s_add), e.ifoflag, &before);
    if (v >= vob_num) return -1;
    vob_no = v;
    cdrom_song_end_addr = int64_t(e.cycle) * kSector;
    cdrom_song_start_addr = int64_t(uint32_t(e.s_add) - before) * kSector;
    return v;
}

void Disc_Set_Play_Path(int entry) {
    PlayList_Lock();
    vob_file_path(entry, g_play_path, sizeof g_play_path);
    PlayList_Unlock();
}

void DVD_SeekToCell(int cell) {
    if (CD_Flag == 1) {
        if (cell < 0 || cell >= CellCount) return;
        Disc_Open_Raw();
        Disc_Set_Track(cell);
        jump_done();
        return;
    }
    if (cell < 0 || cell >= tmaps_index) return;
    const int old = vob_no;
    const int v = Disc_Title_Range(cell);
    if (v < 0) {
        // No file of the title set holds the title: the reading position stays.
        printf("start_sector = %d ===> no VOB file\n", tmaps[cell].s_add);
        return;
    }
    char path[192];
    vob_file_path(v, path, sizeof path);
    printf("cdrom_song_start_addr = %lld, tmp_path_dvd = %s\n", (long long)cdrom_song_start_addr.load(), path);
    open_vob_file(v);
    if (v != old) Get_SPUInfo();
    if (file_vob && fseeko(file_vob, off_t(cdrom_song_start_addr.load()), SEEK_SET) != 0)
        perror("DVD_SeekToCell => fseeko : ");
    jump_done();
}

void DVD_CellChanged() {
    if (g_DVD_Trick_Mode != 0) return;
    if (CD_Flag == 1) {
        if (g_DVD_RepeatMode == 1 || CellCount <= 0) return;
        const int next = g_DVD_cur_cell + 1 >= CellCount ? 0 : g_DVD_cur_cell + 1;
        g_DVD_cur_cell = CurrentCell = next;
        g_DVD_prev_sec = 0;
        DVD_Set_Track_Times(next);
        return;
    }
    if (tmaps_index <= 0) return;
    if (g_DVD_RepeatMode == 1) {
        DVD_SeekToCell(g_DVD_cur_cell);
        g_DVD_cur_sec = 0;
        Player_Flush();
    } else {
        // The titles follow each other in the files: the feeder reads on.
        g_DVD_cur_cell = next_title(g_DVD_cur_cell);
    }
    g_DVD_prev_sec = 0;
    DVD_Set_Title_Times(g_DVD_cur_cell);
}

void DVD_SeekToSecond(uint32_t t) {
    if (CD_Flag != 2 || tmaps_index <= 0) return;
    const int c = std::clamp(g_DVD_cur_cell, 0, tmaps_index - 1);
    const TitleMapEntry e = tmaps[c];
    if (t >= uint32_t(e.pgc_total_sec)) {
        const int next = next_title(c);
        g_DVD_Trick_Mode = 0;
        g_DVD_prev_sec = 0;
        make_current(next);
        DVD_SeekToCell(next);
        Player_Flush();
        return;
    }
    Ifo ifo(e);
    if (!ifo.f) {
        DVD_SeekToCell(c);  // back to the title's start
        return;
    }
    // Time map: the VOBU of the last map point at or before t.
    uint32_t T = 0, target = uint32_t(e.s_add), step = 0;
    const uint32_t m = ifo.u32(0xD4);
    if (m != 0) {
        const uint64_t table = uint64_t(m) * kSector;
        bool ok = false;
        const uint32_t off = ifo.u32(table + 8 + 4 * uint64_t(uint32_t(e.pgc_no)), &ok);
        uint8_t head[4];
        if (ok && ifo.read(table + off, head, 4) && head[0] != 0) {
            const uint32_t u = head[0], count = uint32_t(head[2]) << 8 | head[3];
            T = t / u * u;
            if (T < u) {
                T = 0;
            } else {
                const uint32_t k = std::min(T / u, count);
                target = ifo.u32(table + off + 4 * uint64_t(k)) & 0x7FFFFFFFu;
            }
        }
    }
    step = 2 * (t - T);
    const AddressMap map(ifo, ifo.u32(0xE4));
    const uint32_t n = map.n;
    if (n == 0) {
        DVD_SeekToCell(c);  // no VOBU to look up: the title's start
        return;
    }
    // The address map entry of target, walked to from the guess.
    auto find_entry = [&](uint32_t g) {
        if (g >= n) g = std::min(T, n - 1);
        if (target == 0) return g;
        uint32_t x = map.entry(g);
        for (uint32_t k = 0; k < n && x != target; ++k) {
            if (x < target && g + 1 < n) ++g;
            else if (x > target && g > 0) --g;
            else break;
            x = map.entry(g);
        }
        return g;
    };
    int64_t i = int64_t(find_entry(2 * (T + uint32_t(e.pgc_start_sec)))) + step;
    int found = c;  // the title the position lies in
    bool to_next_title = false, finishing = false;
    bool fine = false;   // after the first turn: one VOBU a step
    int dir = 0;         // the direction of the last move: +1 on, -1 back
    int64_t behind = -1;  // the last VOBU seen at or before t
    for (uint32_t round = 0; round <= 2 * n + 2; ++round) {
        i = std::clamp<int64_t>(i, 0, int64_t(n) - 1);
        const uint32_t x = map.entry(uint32_t(i));
        uint32_t earlier = 0;
        const int v = QVRecordDVD_Fvob_Find(x, e.ifoflag, &earlier);
        if (v >= vob_num) {
            printf("start_sector = %d, seek_sec = %d ===> ??? ", int(x), int(t));
            break;
        }
        if (v != vob_no || !file_vob) {
            vob_no = v;
            open_vob_file(v);
            Get_SPUInfo();
        }
        if (!file_vob) break;
        if (fseeko(file_vob, off_t(x - earlier) * kSector, SEEK_SET) != 0) {
            perror("DVD_SeekToSecond => fseeko : ");
            break;
        }
        found = title_holding(c, x);
        uint8_t nav[64];
        if (fread(nav, 1, sizeof nav, file_vob) != sizeof nav) {
            perror("DVD_SeekToSecond => fread : ");
            break;
        }
        if (be32(nav) != 0x1BA || be32(nav + 14) != 0x1BB || be32(nav + 38) != 0x1BF || nav[44] != 0) return;
        fseeko(file_vob, -off_t(sizeof nav), SEEK_CUR);  // the feeder starts at the navigation pack
        const uint32_t sec = be32(nav + 57) / 90000u + uint32_t(tmaps[found].timebase);
        if (sec == t || finishing) break;
        if (sec < t && i >= int64_t(n) - 1) {
            if (c + 1 < tmaps_index && !to_next_title && uint32_t(tmaps[c + 1].timebase) >= sec) {
                // The wanted second lies in the next title's VOBUs: search from its start.
                to_next_title = true;
                target = uint32_t(tmaps[c + 1].s_add);
                T = step = 0;
                i = find_entry(0);
                dir = 0;
                behind = -1;
                fine = false;
                continue;
            }
            if (c + 1 >= tmaps_index) {
                make_current(0);
                found = 0;
            }
            break;
        }
        // No VOBU may carry the wanted second exactly: after the first turn the
        // search goes one VOBU at a time, and the next turn takes the VOBU at
        // or before the second.
        const int now = sec < t ? 1 : -1;
        if (dir != 0 && now != dir) {
            if (fine) {
                if (sec < t || behind < 0) break;
                i = behind;
                finishing = true;
                continue;
            }
            fine = true;
        }
        if (sec < t) behind = i;
        if (sec > t && i == 0) break;
        dir = now;
        i += fine ? now : int64_t(t) - int64_t(sec);
    }
    if (found != g_DVD_cur_cell) make_current(found);
    g_DVD_prev_sec = 0;
    pack_parser_reset = 1;
}

void Change_PreviewSong() {
    const int cursor = OSDSongCursorIndex;
    if (CD_Flag == 1) {
        DVD_SeekToCell(cursor);
        return;
    }
    if (cursor < 0 || cursor >= tmaps_index) return;
    g_DVD_cur_cell = cursor;
    DVD_SeekToCell(cursor);
    Player_Flush();
}
