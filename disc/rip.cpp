// Sector reading and ripping: the raw reader of a CD track, the VCD and DVD
// rips into song files, and the import preview of a disc song.
#include <errno.h>
#include <fcntl.h>
#include <linux/cdrom.h>
#include <stdio.h>
#include <string.h>
#include <unistd.h>

#include <algorithm>

#include "catalogue/catalogue.h"
#include "catalogue/message_tables.h"
#include "core/core_services.h"
#include "core/fonts.h"
#include "core/kx20.h"
#include "disc/disc_private.h"
#include "host_port.h"
#include "import/copy_engine.h"
#include "import/import.h"
#include "import/usb_import.h"
#include "nexus_display.h"
#include "nexus_memory.h"
#include "nexus_video_window.h"
#include "player/player.h"
#include "player/playlist.h"
#include "setup/setup.h"
#include "tv/tv.h"


namespace {

// Because the chunk is a whole number of payloads, a rip that starts on a sector edge stays on one
// from chunk to chunk.
constexpr uint32_t kVcdChunk = 74368;  // 32 payloads of 2324 bytes
constexpr int kBarX = 170, kBarY = 239, kBarMax = 404;
// Limit on the short reads of one title in total; good sectors in between do not reset the count.
constexpr int kDvdReadErrors = 20;

int g_bar_width;  // main thread: the progress bar drawn so far

// The bar only grows. A width past kBarMax is ignored, not clamped, so callers may overshoot.
// g_bar_width must go back to 0 before each rip or the new bar stays hidden behind the old width.
void bar(int width) {
    if (width > g_bar_width && width < kBarMax + 1) {
        TV_FillSurface(kBarX, kBarY, width, 12, kDiscRed);
        g_bar_width = width;
    }
}

// The input snapshot of a rip pass: true when the delete key cancels.
bool cancelled() {
    KX20_Uart_Read_Datax(__FILE__, __LINE__, 0);
    // The exchange takes the key and clears it in one step, so one press cancels once. Other keys
    // pressed during a rip are consumed here and dropped.
    uint8_t key = Box_IR.exchange(0);
    if (key != KEY_DELETE) return false;
    Box_sync();
    COPY_DISC_STATUS = 4;
    return true;
}

// The song file of a rip, written through the seam's descriptor calls.
int create_song_file(const char* path) { return Box_open(path, O_WRONLY | O_CREAT | O_TRUNC | O_LARGEFILE, 0666); }

}  // namespace

// Fills dst from the shared position (CurrentCell, CurrentSector, inneroffset), which carries over
// between calls. Returns 0 on a bad position or failed read, 2 when a track ends outside playback,
// otherwise 1. *count holds the bytes copied, even after a failure partway.
int copy_disc(uint8_t* dst, int size, int* count) {
    Disc_Lock lock;
    const bool playback = g_DVD_Mode == 1;
    const bool pcm = playback && g_video_type == 5;
    // PCM takes the whole raw sector. Otherwise the copy skips 24 bytes of sync, header and
    // subheader and takes the 2324 bytes behind them.
    const uint32_t payload = pcm ? 2352 : 2324, from = pcm ? 0 : 24;
    const uint32_t len = size > 0 ? uint32_t(size) : 0;
    uint32_t got = 0;
    if (count) *count = 0;
    memset(sectorbuffer, 0xFF, sizeof sectorbuffer);
    const int fd = DiscDevice.load();
    // A reading position outside the track table reads nothing.
    if (fd < 0 || CurrentCell < 0 || CurrentCell >= CellCount || inneroffset >= payload) return 0;
    const int first = CellSector[CurrentCell][0];
    // Sectors per pixel of the bar, the end sector included; the minimum of 1 avoids a division by
    // zero. A track of 40700 sectors gives step 100, so the last widths reach 407 and bar()
    // ignores those above 404.
    const uint32_t step = std::max<uint32_t>(1, uint32_t(CellSector[CurrentCell][1] - first + 1) / kBarMax);
    while (got < len) {
        // The drive wants minute, second and frame, counted from 150 frames before sector 0.
        // Sector 10000 gives f = 10150, that is 2:15:25. The ioctl takes the address from the
        // buffer it then overwrites, so it is written anew for each read.
        const uint32_t f = uint32_t(CurrentSector) + 150;
        sectorbuffer[0] = uint8_t(f / 4500);
        sectorbuffer[1] = uint8_t((f / 75) % 60);
        sectorbuffer[2] = uint8_t(f % 75);
        if (Box_ioctl(fd, CDROMREADRAW, sectorbuffer) != 0) {
            perror("ioctl");
            printf("read_disc: error ioctl \n");
            return 0;
        }
        // A request may end inside a sector. With size 4096 and payload 2324 the copies are 2324
        // and 1772 bytes; the next call reads that second sector again and goes on with its last
        // 552.
        const uint32_t n = std::min(len - got, payload - inneroffset);
        memcpy(dst, sectorbuffer + from + inneroffset, n);
        got += n;
        if (count) *count = int(got);
        inneroffset += n;
        dst += n;
        if (inneroffset < payload) return 1;
        inneroffset = 0;
        ++CurrentSector;
        if (!playback && disc_recording == 1) bar(int(uint32_t(CurrentSector - first) / step));
        if (CurrentSector > CellSector[CurrentCell][1]) {
            if (!playback) return 2;
            if (CurrentCell == g_DVD_cur_cell) {
                // Repeat mode 1 keeps CurrentCell, so the same cell starts over; otherwise the
                // next one follows, and cell 0 after the last. The call returns here with the
                // buffer possibly part full, so the caller needs *count.
                if (g_DVD_RepeatMode != 1) {
                    CurrentCell = CurrentCell + 1 >= CellCount ? 0 : CurrentCell + 1;
                    if (g_video_type == 5) DVD_CellChanged();
                }
                CurrentSector = CellSector[CurrentCell][0];
                WAV_total_read_size = 0;
                return 1;
            }
        }
    }
    return 1;
}

// Returns 1 for a finished rip and for a cancelled one, whose partial file stays at path; only
// COPY_DISC_STATUS, set in cancelled(), tells them apart. Returns 0 on failure.
int save_disc(int track, const char* path) {
    if (track < 0 || track >= CellCount) return 0;
    {
        // Held just while the position is set. copy_disc takes the lock itself for each chunk,
        // which leaves it free between chunks.
        Disc_Lock lock;
        CurrentCell = track;
        CurrentSector = CellSector[track][0];
        inneroffset = 0;  // a preview may have left a sector half read
    }
    int f = create_song_file(path);
    if (f < 0) {
        printf("save file open fail \n");
        return 0;
    }
    void* mem = nullptr;
    if (NEXUS_Memory_Allocate(kVcdChunk, nullptr, &mem) != 0 || !mem) {
        Box_close(f);
        Box_unlink(path);
        Box_sync();
        return 0;
    }
    uint8_t* buffer = static_cast<uint8_t*>(mem);
    const uint64_t start = Host_MonotonicMs();
    uint64_t written = 0;
    bool failed = false, cancel = false;
    g_bar_width = 0;
    // Lets copy_disc draw the progress bar; every way out of the loop passes the line that clears
    // it.
    disc_recording = 1;
    for (;;) {
        if (cancelled()) {
            cancel = true;
            break;
        }
        int got = 0;
        int rc = copy_disc(buffer, int(kVcdChunk), &got);
        if (rc == 0) {
            printf("copy_disc fail \n");
            failed = true;
            break;
        }
        // Only the last chunk can be short. A track of 100 sectors gives three full chunks, then 4
        // sectors, 9296 bytes, with rc 2. When the track ends exactly on a chunk, that full chunk
        // already returns 2.
        size_t want = rc == 1 ? kVcdChunk : size_t(got);
        if (!Box_Write_All(f, buffer, want)) {
            perror("fwrite");
            failed = true;
            break;
        }
        written += want;
        Host_StepSeen("disc rip", int(written / 2324), 0, 0);
        if (rc == 2) {
            printf("copy_disc finish \n");
            break;
        }
    }
    disc_recording = 0;
    NEXUS_Memory_Free(mem);
    // Write errors held back by the system can first show at fsync or close, so both count as a
    // failed rip.
    if (Box_fsync(f) != 0) failed = true;
    if (Box_close(f) != 0) failed = true;
    Box_sync();
    uint64_t ms = Host_MonotonicMs() - start;
    printf("save_disc: %llu bytes in %llu ms\n", (unsigned long long)written, (unsigned long long)ms);
    if (cancel) return 1;
    // A failed or empty rip is no song: nothing of it stays.
    if (failed || written == 0) {
        Box_unlink(path);
        Box_sync();
        return 0;
    }
    return 1;
}

// Opens all files or none: if one fails, those before it are closed and nulled, and
// QVRecordDVD_Pick_Out then refuses on the null entry.
void QVRecordDVD_Start_Read() {
    for (int i = 0; i < vob_num && i < MAX_VOB_FILES; ++i) {
        Disc_Fill_Path(strvob[i]);
        fvob[i] = Box_fopen(strvob[i].path, "rb");
        if (!fvob[i]) {
            for (int k = 0; k < i; ++k) {
                fclose(fvob[k]);
                fvob[k] = nullptr;
            }
            return;
        }
    }
    for (int i = 0; i < vob_num && i < MAX_VOB_FILES; ++i) {
        fseeko(fvob[i], 0, SEEK_END);
        off_t end = ftello(fvob[i]);
        // ftello gives -1 on failure, which is stored as size 0.
        strvob[i].size = end > 0 ? uint32_t(end) : 0;
        fseeko(fvob[i], 0, SEEK_SET);
    }
    printf("\nVideo name\tVideo size\tIFO Flag\n");
    for (int i = 0; i < vob_num; ++i) printf("%s\t%u\t%d\n", strvob[i].name, strvob[i].size, strvob[i].title);
}

void QVRecordDVD_Close_Read() {
    for (auto& f : fvob) {
        if (f && fclose(f) != 0) perror("fclose ==> ");
        // Nulling the slot makes a second call find nothing to close.
        f = nullptr;
    }
}

// Copies one title into the song file of COPYDATA[entry]. The files must have been opened by
// QVRecordDVD_Start_Read. Returns 1 when copied or cancelled, 0 otherwise.
int QVRecordDVD_Pick_Out(int title, int entry) {
    if (title < 0 || title >= tmaps_index || entry < 0 || entry >= COPYDATA_SIZE) return 0;
    const TitleMapEntry& t = tmaps[title];
    uint32_t before = 0;
    int v = QVRecordDVD_Fvob_Find(uint32_t(t.s_add), t.ifoflag, &before);
    // Outside the opened files (or their opening failed): nothing to read.
    if (v >= vob_num || !fvob[v] || t.cycle <= 0) return 0;
    // s_add counts sectors across the set, so the sectors before file v come off first: s_add 5000
    // with before 3000 seeks to 2000 * 2048 = 4096000.
    fseeko(fvob[v], off_t(uint32_t(t.s_add) - before) * 2048, SEEK_SET);
    const int count = t.cycle;
    const int step = std::max(1, count / kBarMax);

    // The 8 copied bytes carry no terminator; the ninth, zeroed here, ends the string.
    char number[9] = {};
    memcpy(number, COPYDATA[entry].number, 8);
    char path[SONG_PATH_MAX + 8];
    get_song_path_by_no(QVCopy_Target_Disk(), number, path);
    strcat(path, ".vob");
    QVCopy_Check_Dir(number);
    QVCopy_Process_View(number);

    g_bar_width = 0;
    // The title goes to a temporary file: the number's older files are removed
    // only once it is whole and in place.
    const CopyResult r = QVCopy_Place_File(path, [&](const char* temporary) {
        const int out = create_song_file(temporary);
        if (out < 0) return CopyResult::WriteFailed;
        CopyResult result = CopyResult::Copied;
        int errors = 0;
        long long written = 0;
        uint8_t sector[2048];
        // done is not advanced in the header, because a switch to the next file must not count as
        // a sector.
        for (int done = 0; done < count;) {
            if (cancelled()) {
                result = CopyResult::Cancelled;
                break;
            }
            size_t n = fread(sector, 1, sizeof sector, fvob[v]);
            if (n == 0 && feof(fvob[v])) {
                // The title goes on in the next file of its set; the file's
                // end is no sector of the title.
                int next = v + 1;
                while (next < vob_num && strvob[next].title != t.ifoflag) ++next;
                // With no further file the loop ends with result still Copied, so a title shorter
                // than its cycle count is kept if it has any bytes.
                if (next >= vob_num || !fvob[next]) break;
                v = next;
                fseeko(fvob[v], 0, SEEK_SET);
                continue;
            }
            if (n < sizeof sector) {
                perror("QVRecordDVD_Pick_Out : fread ===>");
                // Clears the end-of-file mark too. After a short tail the next fread returns 0
                // with feof set anew, and that leads to the next file.
                clearerr(fvob[v]);
                Host_SleepMs(3);
                if (++errors >= kDvdReadErrors) {
                    result = CopyResult::ReadFailed;
                    break;
                }
            }
            // The bytes of a short read are still written and the sector counts as done; it is not
            // retried.
            if (n > 0 && !Box_Write_All(out, sector, n)) {
                result = CopyResult::WriteFailed;
                break;
            }
            written += (long long)n;
            ++done;
            bar(done / step);
            Host_StepSeen("disc rip", done, count, 0);
        }
        // A title of no bytes is no song.
        if (result == CopyResult::Copied && written == 0) result = CopyResult::ReadFailed;
        // Short titles would otherwise end early: 100 sectors at step 1 reach only width 100.
        if (result == CopyResult::Copied) bar(kBarMax);
        // A close error replaces only Copied, so a cancel or an earlier failure keeps its own
        // result.
        if (Box_close(out) != 0 && result == CopyResult::Copied) result = CopyResult::WriteFailed;
        return result;
    });
    // The copy moves v along as it changes files, so this rewinds up to the last file read.
    for (int i = 0; i <= v && i < vob_num; ++i)
        if (fvob[i]) fseeko(fvob[i], 0, SEEK_SET);
    Box_sync();
    if (r == CopyResult::Cancelled) {
        for (int i = entry; i <= copy_icount && i < COPYDATA_SIZE; ++i) reinterpret_cast<uint8_t*>(&COPYDATA[i])[66] = 0;
        return 1;
    }
    if (r != CopyResult::Copied) return 0;
    // Reached only once the file is in place, so the song text gets no entry for a failed or
    // cancelled copy.
    QVCopy_Add_Songtxt(entry);
    return 1;
}

void Get_PreviewData() {
    if (copy_disc_flag != 1) return;
    g_Preview_Flag = 1;
    int fw = 720, fh = 480;
    if (g_display_TV) {
        NEXUS_DisplaySettings ds;
        NEXUS_Display_GetSettings(g_display_TV, &ds);
        Disc_Format_Size(ds.format, &fw, &fh);
    }
    // Scales a 720 x 480 layout to the display format, multiplying first because 435 / 720 alone
    // is 0. At 720 x 576, top 123 becomes 147 and height 162 becomes 194.
    Disc_Place_Window(g_window_TV, 435 * fw / 720, 123 * fh / 480, 216 * fw / 720, 162 * fh / 480);
    Disc_Place_Window(g_window_VGA, 773, 184, 384, 243);
    // The OSD keeps its 480-row coordinates whatever the format, so this rectangle is not scaled.
    TV_FillSurface(435, 123, 216, 162, 0);
    const int cursor = OSDSongCursorIndex;
    if (CD_Flag == 1) {
        Disc_Open_Raw();
        if (cursor < 0 || cursor >= CellCount) return;
        Disc_Set_Track(cursor);
    } else if (CD_Flag == 2) {
        if (cursor < 0 || cursor >= tmaps_index) return;
        const int v = Disc_Title_Range(cursor);
        if (v < 0) return;
        Disc_Set_Play_Path(v);
        g_DVD_cur_sec = 0;
    }
}

void Test_SaveDiscData() {
    // Playback stops before the cursor is checked, so it ends even when no title is selected.
    close_disc();
    CDROM_Stop();
    const int cursor = OSDSongCursorIndex;
    if (cursor < 0 || cursor >= tmaps_index) return;
    int fd = Box_open("/dev/sr0", O_RDONLY | O_NONBLOCK);
    if (fd < 0) return;
    char path[64];
    snprintf(path, sizeof path, "/mnt/net1/%ld.vob", long(cursor));
    const int out = create_song_file(path);
    if (out < 0) {
        Box_close(fd);
        return;
    }
    uint8_t block[2048];
    // The start address is used as a byte offset, not a sector number; each block adds 2048.
    off_t at = off_t(cdrom_song_start_addr.load());
    for (int i = 0; i < tmaps[cursor].cycle; ++i, at += 2048) {
        // A short read counts as a failure. Blocks written before a read or write failure stay in
        // the file.
        if (Box_pread(fd, block, sizeof block, at) != ssize_t(sizeof block)) {
            QVCopy_Red_Message(220, 214, 398, 254, 245, 219, Add_Song[35], 500);
            break;
        }
        if (!Box_Write_All(out, block, sizeof block)) {
            QVCopy_Red_Message(220, 214, 398, 254, 245, 219, Add_Song[37], 500);
            break;
        }
    }
    Box_close(out);
    Box_close(fd);
    Box_sync();
}
