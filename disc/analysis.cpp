// Disc analysis: the VCD's song list and track table, the DVD's files and title map.
#include <dirent.h>
#include <fcntl.h>
#include <linux/cdrom.h>
#include <stdio.h>
#include <string.h>
#include <unistd.h>

#include <algorithm>
#include <string>
#include <vector>

#include "disc/disc_private.h"
#include "host_port.h"
#include "import/copy_engine.h"
#include "player/player.h"
#include "player/playlist.h"
#include "setup/setup.h"

namespace {

// Finds out what disc is in the drive and builds the tables used to copy or play its songs. For a
// VCD, the large files in mpegav are listed first, then the table of contents is read, and the two
// are paired so that the same index names a song and its track. For a DVD, the directory is sorted
// into IFO and VOB entries, and each IFO's program chains are turned into title map entries timed
// from the VOB files. The results are global, and several steps read what an earlier one left, so
// their order matters.
constexpr uint32_t kShortTrack = 4512;  // last - first below it: under a minute of video
constexpr int kVcdEntries = 23;

// Disc structures are big-endian; assembling the bytes by hand gives the same value on any host.
uint32_t be32(const uint8_t* b) { return uint32_t(b[0]) << 24 | uint32_t(b[1]) << 16 | uint32_t(b[2]) << 8 | b[3]; }
uint16_t be16(const uint8_t* b) { return uint16_t(b[0] << 8 | b[1]); }
int bcd(uint8_t v) { return (v >> 4) * 10 + (v & 15); }
// Hours, minutes and seconds with one decimal digit per half byte: bytes 01 02 03 give 3600 + 120
// + 3 = 3723.
int bcd_seconds(const uint8_t* b) { return bcd(b[0]) * 3600 + bcd(b[1]) * 60 + bcd(b[2]); }

// ISO 9660 keeps a folder's records sorted by name; Linux shows them in lower case.
std::string iso_key(const char* name) {
    // The case matters for the order of '_', which sorts after 'Z' but before 'a'. Only the sort
    // key is folded; callers get the names as read.
    std::string k = name;
    for (char& c : k)
        if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
    return k;
}

// Removes entry k of the track table; the later entries move up.
void remove_track(int k) {
    for (int i = k; i + 1 < CellCount; ++i) {
        CellSector[i][0] = CellSector[i + 1][0];
        CellSector[i][1] = CellSector[i + 1][1];
        Cell[i][0] = Cell[i + 1][0];
        Cell[i][1] = Cell[i + 1][1];
    }
    --CellCount;
}

// The VCD's songs and the tracks left after open_disc, paired: song k is
// entry k of the track table, the file at position p of mpegav being track p + 2.
void pair_vcd_songs() {
    // copy_icount is the index of the last song here, -1 for none; with no songs every track is
    // removed.
    int songs = copy_icount + 1;
    // The kept pairs are gathered aside because the search still reads cdpos; writing in place
    // could disturb later matches.
    int64_t sizes[DISC_SONGS];
    uint8_t positions[DISC_SONGS];
    int kept = 0;
    for (int k = 0; k < CellCount;) {
        int song = -1;
        for (int s = 0; s < songs && song < 0; ++s)
            if (cdpos[s] + 2 == Cell[k][0]) song = s;
        if (song < 0) {
            remove_track(k);
            continue;
        }
        sizes[kept] = cdfsize[song];
        positions[kept] = cdpos[song];
        ++kept;
        ++k;
    }
    memcpy(cdfsize, sizes, sizeof(int64_t) * size_t(kept));
    memcpy(cdpos, positions, size_t(kept));
    // Back to a last index: three pairs give 2, no pair gives -1.
    copy_icount = kept - 1;
}

void print_map() {
    printf("\nVideo name\tVideo size\tIFO Flag\tS_ADD\tE_ADD\tTIMEBASE\tPGC_NO\tPGC_TOTAL_SEC\tPGC_START_SEC\n");
    for (int i = 0; i < tmaps_index; ++i) {
        const TitleMapEntry& t = tmaps[i];
        printf("%d\t%d\t%d\t%d\t%d\t%d\t%d\t%d\t%d\n", i, t.cycle, t.ifoflag, t.s_add, t.e_add, t.timebase, t.pgc_no,
               t.pgc_total_sec, t.pgc_start_sec);
    }
}

}  // namespace

// A directory name kept in an entry: at most 19 bytes.
static void keep_name(VobEntry& e, const char* name) {
    size_t n = strnlen(name, sizeof e.name - 1);
    memcpy(e.name, name, n);
    e.name[n] = 0;
}

void Disc_Fill_Path(VobEntry& e) {
    // The extra zero byte ends the string even if the entry's name field is completely filled.
    char name[sizeof e.name + 1] = {};
    memcpy(name, e.name, sizeof e.name);
    snprintf(e.path, sizeof e.path, "%s/%s/%s", "/mnt/cdrom", "video_ts", name);
}

int Disc_ReadDir(const char* path, char names[][64], int max) {
    DIR* d = Box_opendir(path);
    if (!d) return -1;
    std::vector<std::string> all;
    while (dirent* e = readdir(d)) all.push_back(std::string(e->d_name).substr(0, 60));
    closedir(d);
    // Sorting comes before the cut at max, so a crowded folder yields its first names in disc
    // order. The position-to-track rule for VCDs and the IFO-before-VOB rule for DVDs both depend
    // on this order.
    std::stable_sort(all.begin(), all.end(), [](const std::string& a, const std::string& b) {
        return iso_key(a.c_str()) < iso_key(b.c_str());
    });
    int n = 0;
    for (auto& name : all) {
        if (n >= max) break;
        snprintf(names[n++], 64, "%s", name.c_str());
    }
    return n;
}

int open_disc() {
    CDROM_Stop();
    Host_SleepMs(1000);
    Box_sync();
    int fd = Box_open("/dev/sr0", O_RDONLY | O_NONBLOCK);
    if (fd < 0) {
        perror("open");
        return -1;
    }
    Disc_Lock lock;
    DiscDevice = fd;
    CellCount = 0;
    // For type 6 the table of contents is enough; any other type must also mount and carry a VCD
    // or SVCD info file.
    if (g_video_type != 6) {
        if (!Disc_Mount()) return -1;
        FILE* info = Box_fopen("/mnt/cdrom/vcd/info.vcd", "rb");
        if (!info) info = Box_fopen("/mnt/cdrom/svcd/info.svd", "rb");
        if (!info) return -1;
        fclose(info);
    }
    cdrom_tochdr hdr{};
    if (Box_ioctl(fd, CDROMREADTOCHDR, &hdr) != 0) return -1;
    int first = hdr.cdth_trk0, last = hdr.cdth_trk1;
    // A table of contents outside what a CD can hold is no disc to read.
    if (first < 1 || last < first || last - 1 > MAX_DISC_CELLS) return -1;
    CellCount = last - 1;
    // Entries of tracks the table does not list stay empty and are left out below.
    memset(Cell, 0, sizeof Cell);
    memset(CellSector, 0, sizeof CellSector);
    for (int t = first; t <= last; ++t) {
        cdrom_tocentry e{};
        e.cdte_track = uint8_t(t);
        e.cdte_format = CDROM_LBA;
        if (Box_ioctl(fd, CDROMREADTOCENTRY, &e) != 0) return -1;
        // Track 1 is not a song and gets no entry, so track t is stored at t - 2 and the table
        // holds last - 1 entries.
        if (t == 1) continue;
        Cell[t - 2][0] = t;
        Cell[t - 2][1] = 1;
        CellSector[t - 2][0] = e.cdte_addr.lba;
        // A track ends one sector before the next begins: starts at 1000 and 20000 give the first
        // one the range 1000 to 19999.
        if (t > 2) CellSector[t - 3][1] = e.cdte_addr.lba - 1;
    }
    cdrom_tocentry out{};
    out.cdte_track = CDROM_LEADOUT;
    out.cdte_format = CDROM_LBA;
    if (Box_ioctl(fd, CDROMREADTOCENTRY, &out) != 0) return -1;
    // The last track has no successor, so the lead-out marks its end.
    if (CellCount > 0) CellSector[CellCount - 1][1] = out.cdte_addr.lba - 1;
    for (int k = 0; k < CellCount;) {
        // The difference is taken in 64 bits so that odd sector values can't overflow it. k moves
        // on only if the entry stays.
        if (Cell[k][0] == 0 || int64_t(CellSector[k][1]) - CellSector[k][0] < kShortTrack) remove_track(k);
        else ++k;
    }
    inneroffset = 0;
    g_DVD_cur_cell = 0;
    CurrentCell = 0;
    CurrentSector = CellCount > 0 ? CellSector[0][0] : 0;
    return 0;
}

int QVReadCDROM_DIR() {
    CD_Flag = 0;
    CDROM_Stop();
    Host_SleepMs(1000);
    Box_sync();
    cdrom_tray_open = 0;
    // In this mode only the track table is built; no files are listed and the result is 0.
    if (SetupPageFlag != 2 && g_video_type == 6) {
        open_disc();
        CD_Flag = 1;
        return 0;
    }
    Disc_Mount();
    Host_SleepMs(1000);
    // Static to keep the large array off the stack, so the function must not run twice at the same
    // time.
    static char names[MAX_DIR_NAMES][64];
    int n = Disc_ReadDir("/mnt/cdrom/mpegav", names, MAX_DIR_NAMES);
    // The folder decides the type: mpegav makes it a VCD, otherwise video_ts a DVD. With neither,
    // CD_Flag stays 0 and -1 is returned.
    if (n >= 0) {
        CD_Flag = 1;
        printf("I find the disk in cdrom is VCD\n");
    } else if (DIR* d = Box_opendir("/mnt/cdrom/video_ts")) {
        closedir(d);
        CD_Flag = 2;
        printf("I find the disk in cdrom is DVD\n");
    } else {
        perror("opendir");
        return -1;
    }
    copy_icount = 0;
    ricount = 0;
    if (CD_Flag == 2) {
        QVRecordDVD_Save_Ifo_Info();
        // The call leaves the number of titles; the return value is the index of the last one, so
        // -1 means none.
        copy_icount = copy_icount - 1;
        return copy_icount;
    }
    for (int i = 0; i < n && ricount < kVcdEntries; ++i) {
        // This passes over "." and ".." without counting them, so the first real file gets
        // position 0.
        if (strlen(names[i]) < 3) continue;
        char path[128];
        snprintf(path, sizeof path, "/mnt/cdrom/mpegav/%s", names[i]);
        struct stat st {};
        double size = Box_stat(path, &st) == 0 ? double(st.st_size) * 1.1 : 0;
        // The limit applies to the size after the 10 percent allowance, so a file of about 9.1
        // million bytes already passes. A failed stat counts as size 0.
        if (size >= 10000000.0) {
            cdfsize[copy_icount] = int64_t(size);
            cdpos[copy_icount] = uint8_t(ricount);
            copy_icount = copy_icount + 1;
        }
        // Small or unreadable files are counted as well, because a song's position has to match
        // its track number.
        ++ricount;
    }
    copy_icount = copy_icount - 1;
    open_disc();
    // Songs without a track and tracks without a song are left out, so song k
    // is read from entry k; no pair left is no usable disc.
    pair_vcd_songs();
    return copy_icount;
}

void QVRecordDVD_Find_Dirfile() {
    file_num = 0;
    ifo_num = 0;
    vob_num = 0;
    static char names[MAX_DIR_NAMES][64];
    int n = Disc_ReadDir("/mnt/cdrom/video_ts", names, MAX_DIR_NAMES);
    if (n < 0) return;
    file_num = n;
    for (int i = 0; i < n; ++i) {
        const char* name = names[i];
        // The disc-wide menu files belong to no title set, so neither their IFO nor their VOB is
        // listed.
        bool menu = strstr(name, "video_ts") || strstr(name, "VIDEO_TS");
        if ((strstr(name, ".ifo") || strstr(name, ".IFO")) && !menu) {
            if (ifo_num >= MAX_VOB_FILES) continue;
            VobEntry& e = strifo[ifo_num];
            memset(&e, 0, sizeof e);
            keep_name(e, name);
            // For an IFO entry, size holds its index and title counts its VOB files. For a VOB
            // entry, size is in bytes and title is the index of its IFO.
            e.size = uint32_t(ifo_num);
            e.title = 0;
            ++ifo_num;
        } else if ((strstr(name, ".vob") || strstr(name, ".VOB")) && !menu && !strstr(name, "_0.vob") &&
                   !strstr(name, "_0.VOB")) {
            // A title VOB file belongs to the title set listed before it.
            if (vob_num >= MAX_VOB_FILES || ifo_num == 0) continue;
            VobEntry& e = strvob[vob_num];
            memset(&e, 0, sizeof e);
            keep_name(e, name);
            e.title = ifo_num - 1;
            Disc_Fill_Path(e);
            struct stat st {};
            // If stat fails, size stays 0 and Get_VOBU_PTM tries again later.
            if (Box_stat(e.path, &st) == 0) e.size = uint32_t(st.st_size);
            else perror("QVRecordDVD_Find_Dirfile => stat : ");
            strifo[ifo_num - 1].title++;
            ++vob_num;
        }
    }
}

void QVRecordDVD_Save_Ifo_Info() {
    QVRecordDVD_Find_Dirfile();
    for (int i = 0; i < ifo_num; ++i) Disc_Fill_Path(strifo[i]);
    tmaps_index = 0;
    g_DVD_TotalSec = 0;
    // The VOB list must be complete by now, since the analysis reads times from those files. Each
    // call appends to the same map.
    for (int i = 0; i < ifo_num; ++i) QVRecordDVD_Analysis_Ifo(strifo[i].path, int(strifo[i].size));
    for (int i = 0; i < tmaps_index; ++i) {
        // 512 sectors of 2048 bytes make 1 MiB, so the size is rounded down to whole MiB: 1300
        // sectors give 2 MiB.
        cdfsize[i] = int64_t(tmaps[i].cycle / 512) << 20;
        cdpos[i] = uint8_t(i);
    }
    copy_icount = tmaps_index;
    ricount = tmaps_index;
    print_map();
}

// Maps a sector counted from the start of a title set to the VOB file holding it. With files of
// 500000 and 400000 sectors, sector 600000 is in the second and before is 500000. Past the end it
// returns vob_num, and before gets the total.
int QVRecordDVD_Fvob_Find(uint32_t sector, int ifoflag, uint32_t* before) {
    uint64_t sum = 0;
    for (int i = 0; i < vob_num && i < MAX_VOB_FILES; ++i) {
        if (strvob[i].title != ifoflag) continue;
        uint64_t sectors = strvob[i].size / 2048;
        // Sectors count from 0: the sum of the earlier files is the first sector of the next.
        if (sum + sectors > sector) {
            if (before) *before = uint32_t(sum);
            return i;
        }
        sum += sectors;
    }
    if (before) *before = uint32_t(sum > UINT32_MAX ? UINT32_MAX : sum);
    return vob_num;
}

int Get_VOBU_PTM(int ifoflag, uint32_t sector) {
    for (int i = 0; i < vob_num && i < MAX_VOB_FILES; ++i) {
        // Files whose size is unknown would count as empty and shift every later sector, so their
        // size is fetched before the search.
        if (strvob[i].title != ifoflag || strvob[i].size != 0) continue;
        Disc_Fill_Path(strvob[i]);
        struct stat st {};
        if (Box_stat(strvob[i].path, &st) == 0) strvob[i].size = uint32_t(st.st_size);
    }
    uint32_t before = 0;
    int v = QVRecordDVD_Fvob_Find(sector, ifoflag, &before);
    if (v >= vob_num) return 0;
    FILE* f = Box_fopen(strvob[v].path, "rb");
    if (!f) {
        perror("Get_VOBU_PTM => fopen");
        return 0;
    }
    uint8_t b[64];
    int result = 0;
    if (fseeko(f, off_t(sector - before) * 2048, SEEK_SET) != 0) {
        perror("Get_VOBU_PTM => fseek");
    } else if (fread(b, 1, sizeof b, f) != sizeof b) {
        // The time is trusted only if the sector starts with a navigation pack: pack header,
        // system header and private stream 2 with substream 0.
        perror("Get_VOBU_PTM => fread");
    } else if (be32(b) == 0x1BA && be32(b + 14) == 0x1BB && be32(b + 38) == 0x1BF && b[44] == 0) {
        // The clock runs at 90000 ticks a second, so 900000 becomes 10. Fractions are dropped, and
        // failures also return 0.
        result = int(be32(b + 57) / 90000u);
    }
    fclose(f);
    return result;
}

void QVRecordDVD_Analysis_Ifo(const char* ifo_path, int ifoflag) {
    if (tmaps_index >= MAX_TITLE_MAP) return;
    FILE* f = Box_fopen(ifo_path, "rb");
    if (!f) {
        printf("ifo file not exist!\n");
        return;
    }
    auto seek = [f](uint64_t at) {
        if (at > uint64_t(INT64_MAX) || fseeko(f, off_t(at), SEEK_SET) != 0)
            perror("QVRecordDVD_Analysis_Ifo ===> fseek : ");
    };
    auto read = [f](void* out, size_t n) {
        if (fread(out, 1, n, f) == n) return true;
        perror("QVRecordDVD_Analysis_Ifo ===> fread : ");
        return false;
    };
    // The kept cells of this IFO, for the repeat check: at most the map's entries.
    struct Kept {
        uint8_t vob, cell;
    };
    // Static for its size, but kept_count starts at 0 on each call, so repeats are only found
    // within one IFO.
    static Kept kept[MAX_TITLE_MAP];
    int kept_count = 0;
    uint8_t mat[2048];
    uint8_t head[8];
    if (!read(mat, sizeof mat)) return (void)fclose(f);
    const uint64_t P = uint64_t(be32(mat + 0xCC)) * 2048;
    seek(P);
    if (!read(head, 8)) return (void)fclose(f);
    const int n = be16(head);
    // The limit is the size of offsets below.
    if (n > 298) {
        printf("ifo file error....! pgci_num = %d\n", n);
        fclose(f);
        return;
    }
    uint32_t offsets[298];
    for (int i = 0; i < n; ++i) {
        uint8_t srp[8];
        if (!read(srp, 8)) return (void)fclose(f);
        // Offsets count from the start of the table at P, not from the start of the file.
        offsets[i] = be32(srp + 4);
    }
    int32_t running_start = 0;
    bool full = false;
    for (int i = 0; i < n && !full; ++i) {
        const uint64_t pgc = P + offsets[i];
        uint8_t b4[4], rest[230];
        seek(pgc);
        if (!read(b4, 4) || !read(rest, sizeof rest)) break;
        const int c = b4[3];
        // rest begins at byte 4 of the chain, where its playing time is; a chain without time is
        // skipped.
        if (bcd_seconds(rest) == 0) continue;
        // The 4 bytes already read into b4 are subtracted from the field's position.
        const uint64_t O = be16(rest + (0xE8 - 4));
        seek(pgc + O);  // the cell playback table
        struct Cell24 {
            uint32_t first, last_start, last_end;
        } cells[255];
        int kept_here = 0;
        bool broken = false;
        for (int j = 0; j < c; ++j) {
            uint8_t a[8], b[16];
            seek(pgc + O + 24u * uint64_t(j));
            if (!read(a, 8) || !read(b, 16)) {
                broken = true;
                break;
            }
            const uint32_t s_add = be32(b + 0), last_start = be32(b + 8), last_end = be32(b + 12);
            // A cell without time or of fewer than 1025 sectors is no song.
            if (bcd_seconds(a + 4) == 0 || int64_t(last_end) - int64_t(s_add) < 1024) continue;
            uint8_t pos[4];
            // The position records, 4 bytes each, are read from directly behind the c playback
            // records of 24 bytes.
            seek(pgc + O + 24u * uint64_t(c) + 4u * uint64_t(j));
            if (!read(pos, 4)) {
                broken = true;
                break;
            }
            bool repeat = false;
            for (int k = 0; k < kept_count && !repeat; ++k)
                repeat = pos[1] && pos[3] && kept[k].vob == pos[1] && kept[k].cell == pos[3];
            if (repeat) continue;
            if (kept_count < MAX_TITLE_MAP) kept[kept_count++] = {pos[1], pos[3]};
            cells[kept_here++] = {s_add, last_start, last_end};
        }
        // A broken cell table ends the file with the map as it stood before this PGC.
        if (broken) break;
        // The kept cells become map entries.
        int32_t sum = 0;
        const int begin = tmaps_index;
        for (int k = 0; k < kept_here; ++k) {
            if (tmaps_index >= MAX_TITLE_MAP) {
                full = true;
                break;
            }
            TitleMapEntry& t = tmaps[tmaps_index];
            t.s_add = int32_t(cells[k].first);
            t.e_add = int32_t(cells[k].last_end);
            const int t1 = Get_VOBU_PTM(ifoflag, cells[k].first), t2 = Get_VOBU_PTM(ifoflag, cells[k].last_start);
            // Measured from the start of the first unit to the start of the last, so the last
            // unit's own length isn't included.
            t.times = t2 - t1;
            t.pgc_start_sec = running_start;
            // Added to a time read from the disc, this gives the position within the chain. If a
            // first cell runs from 10 to 70, its timebase is -10; a second one starting at 5 gets
            // 60 - 5 = 55, so its start lands on 60.
            t.timebase = sum - t1;
            t.ifoflag = ifoflag;
            t.pgc_no = i;
            sum += t.times;
            ++tmaps_index;
        }
        // The total is known only after the last cell, so it is filled in afterwards for this
        // chain's entries alone.
        for (int k = begin; k < tmaps_index; ++k) tmaps[k].pgc_total_sec = sum;
        running_start += sum;
    }
    // Both end sectors are included, hence the + 1. Entries of earlier IFOs are recomputed to the
    // same value.
    for (int k = 0; k < tmaps_index; ++k) tmaps[k].cycle = int32_t(uint32_t(tmaps[k].e_add) - uint32_t(tmaps[k].s_add) + 1);
    fclose(f);
}
