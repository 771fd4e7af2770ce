// One copy run of the song import over the marked entries: the progress page
// with its bar and speed line, the delete key, the free-space count-down, and
// the summary page of the songs recorded.
#include <stdio.h>
#include <string.h>
#include <sys/statfs.h>


#include "catalogue/message_tables.h"
#include "core/core_services.h"
#include "core/fonts.h"
#include "core/kx20.h"
#include "disc/disc.h"
#include "host_port.h"
#include "nexus_memory.h"
#include "bdbg.h"
#include "import/copy_engine.h"
#include "import/import.h"
#include "import/usb_import.h"
#include "tv/pages.h"
#include "tv/tv.h"

using namespace tvpages;

namespace {



void unmark_from(int entry) {
    for (int i = entry; i <= copy_icount && i < COPYDATA_SIZE; ++i) COPYDATA[i].crlf[0] = COPYDATA[i].crlf[1] = 0;
}

void stick_message(int y) {
    QVCopy_Red_Message(80, y, 640, y + 50, 125, y, Program_update[7], 500, true);
}

// The speed line: MB/s, what is left and the time it takes.
void speed_line(long long kb_done, long long ms, long long kb_left) {
    if (ms <= 0) return;
    const long long speed = kb_done * 1000 / ms;  // KB/s
    TV_FillSurface(60, 282, 620, 32, kBlue);
    if (speed <= 0) return;
    const long long mb = kb_left / 1024, seconds = kb_left / speed;
    const long long whole = speed / 1024, part = ((speed * 1000 / 1024) % 1000) / 10;
    char text[128];
    if (mb <= 1024)
        snprintf(text, sizeof text, "%2lld.%02lld MB/s,%s%lld MB,%s%lld%s", whole, part, Add_Song[76], mb, Add_Song[77],
                 seconds, Add_Song[79]);
    else if (mb <= 5120)
        snprintf(text, sizeof text, "%2lld.%02lld MB/s,%s%lld.%02lld GB,%s%lld%s", whole, part, Add_Song[76], mb / 1000,
                 (mb % 1000) / 10, Add_Song[77], seconds, Add_Song[79]);
    else
        snprintf(text, sizeof text, "%2lld.%02lld MB/s,%s%lld.%01lld GB,%s%lld%s", whole, part, Add_Song[76], mb / 1000,
                 (mb % 1000) / 100, Add_Song[77], seconds / 60, Add_Song[78]);
    show_str32(70, 282, kWhite, kBlue, text);
}

enum class Outcome { Copied, Ripped, Cancelled, Failed, Skipped };

Outcome copy_usb(int entry, const char* target, uint8_t* buffer, long long* kb_left) {
    Get_MountCount(0);
    if (g_MountCount < 2) {
        stick_message(175);
        return Outcome::Skipped;
    }
    char source[257];
    memcpy(source, USB_LIST[entry] + USB_ENTRY_PATH, 256);
    source[256] = 0;
    const long long size = entry < 300 ? cdfsize[entry] : 0;
    long long expected = size / COPY_BUFFER_SIZE;
    if (expected < 1) expected = 1;
    Box_IR = 0;
    const uint32_t start = Host_MonotonicMs();
    long long bar = 1, last_bytes = 0;
    auto cancelled = [] {
        KX20_Uart_Read_Datax(__FILE__, __LINE__, 0);
        const uint8_t key = Box_IR.exchange(0);
        if (key == KEY_DELETE) {
            Box_sync();
            COPY_DISC_STATUS = 4;
            return true;
        }
        return false;
    };
    auto block = [&](long long i, long long bytes) {
        *kb_left -= (bytes - last_bytes) / 1024;
        last_bytes = bytes;
        if (bar * expected / 404 < i) {
            long long w = 404 * i / expected;
            bar = w > bar ? w : bar + 1;
            if (bar <= 404) TV_FillSurface(170, 239, int(bar), 12, kRed);
        }
        if (i % 100 == 0) speed_line(bytes / 1024, (long long)(Host_MonotonicMs() - start), *kb_left);
        Host_StepSeen("copy block", int(i), int(expected), int(bar));
    };
    const CopyResult r = QVCopy_Copy_File(source, target, buffer, COPY_BUFFER_SIZE, cancelled, block);
    Box_sync();
    switch (r) {
        case CopyResult::Copied: return Outcome::Copied;
        case CopyResult::Cancelled: return Outcome::Cancelled;
        case CopyResult::ReadFailed:
            if (last_bytes == 0 && !Box_Exists(source)) {
                // The source did not open: the stick may have gone.
                Get_MountCount(0);
                if (g_MountCount < 2) stick_message(225);
                else QVCopy_Red_Message(220, 214, 398, 254, 245, 219, Add_Song[36], 500);
            } else {
                QVCopy_Red_Message(220, 214, 398, 254, 245, 219, Add_Song[35], 500);
            }
            return Outcome::Failed;
        case CopyResult::WriteFailed:
            QVCopy_Red_Message(220, 214, 398, 254, 245, 219, Add_Song[37], 500);
            return Outcome::Failed;
    }
    return Outcome::Failed;
}

// A VCD track ripped into its song file; a failed or empty rip costs no song
// already there.
Outcome copy_vcd(int entry, const char* target) {
    const CopyResult r = QVCopy_Place_File(target, [entry](const char* temporary) {
        const int ok = save_disc(entry, temporary);
        if (COPY_DISC_STATUS == 4) return CopyResult::Cancelled;
        return ok ? CopyResult::Copied : CopyResult::ReadFailed;
    });
    if (r == CopyResult::Copied) return Outcome::Copied;
    if (r == CopyResult::Cancelled) return Outcome::Cancelled;
    QVCopy_Red_Message(220, 214, 398, 254, 245, 219, Add_Song[35], 500);
    return Outcome::Failed;
}

}  // namespace

void QVCopy_Process_View(const char* number) {
    QVShowPictureInTv(COPY_DISC_STATUS == 1 ? "/mnt/net1/vod_tarn/record/fast_status.pd"
                                            : "/mnt/net1/vod_tarn/record/detail_status.pd");
    show_str32(188, 55, kWhite, kBlack, QVCopy_Kind_Text());
    char text[24];
    snprintf(text, sizeof text, "%s%d", qv_copy_now_song < 10 ? "0" : "", int(qv_copy_now_song));
    show_str32(426, 122, kRed, kWhite, text);
    snprintf(text, sizeof text, "%s%d", symbol_count + 1 < 10 ? "0" : "", symbol_count + 1);
    show_str32(536, 122, kRed, kWhite, text);
    snprintf(text, sizeof text, "%.8s", number);
    show_str32(204, 184, kWhite, kBlack, text);
    snprintf(text, sizeof text, "%8lld", (long long)copy_disc_now_hd_size);
    show_str32(287, 363, kWhite, kBlack, text);
}

void QVCopy_Source_File() {
    void* memory = nullptr;
    NEXUS_Memory_Allocate(COPY_BUFFER_SIZE, nullptr, &memory);
    if (!memory) BDBG_P_AssertFailed("copy buffer", __FILE__, __LINE__);
    uint8_t* buffer = static_cast<uint8_t*>(memory);
    if (CD_Flag == 2) QVRecordDVD_Start_Read();
    if (CD_Flag == 1 && open_disc() != 0) {
        QVCopy_Red_Message(220, 214, 398, 254, 245, 219, Add_Song[35], 500);
        NEXUS_Memory_Free(buffer);
        return;
    }
    songinfo_copysong = 0;
    qv_copy_now_song = 0;
    long long kb_left = 0;
    if (CD_Flag == 0)
        for (int i = 0; i <= copy_icount && i < COPYDATA_SIZE; ++i)
            if (COPYDATA[i].crlf[0] == 'A') kb_left += cdfsize[i] / 1024;
    const uint32_t start = Host_MonotonicMs();
    long long total = 0;
    const int disk = QVCopy_Target_Disk();
    for (int i = 0; i <= copy_icount && i < COPYDATA_SIZE && COPY_DISC_STATUS != 4; ++i) {
        SongData& e = COPYDATA[i];
        if (e.crlf[0] != 'A') continue;
        qv_copy_now_song = qv_copy_now_song + 1;
        char number[9];
        memcpy(number, e.number, 8);
        number[8] = 0;
        char target[SONG_PATH_MAX + 8];
        char suffix[8];
        if (CD_Flag == 1) snprintf(suffix, sizeof suffix, "x.dat");
        else snprintf(suffix, sizeof suffix, "x.%.4s", reinterpret_cast<const char*>(USB_LIST[i] + USB_ENTRY_SUFFIX));
        Outcome outcome = Outcome::Failed;
        if (CD_Flag == 2) {
            // The title's rip builds the path, shows the page and records the
            // song itself; a cancel clears the later marks there too.
            if (!QVRecordDVD_Pick_Out(cdpos[i], i)) {
                QVCopy_Red_Message(240, 130, 418, 170, 265, 135, Add_Song[35], 1000);
                e.crlf[0] = e.crlf[1] = 0;
                continue;
            }
            outcome = COPY_DISC_STATUS == 4 ? Outcome::Cancelled : Outcome::Ripped;
        } else if (!QVCopy_Target_Path(disk, number, suffix, target, sizeof target) || QVCopy_Check_Dir(number) != 1) {
            QVCopy_Red_Message(220, 214, 398, 254, 245, 219, Add_Song[37], 500);
        } else {
            QVCopy_Process_View(number);
            outcome = CD_Flag == 1 ? copy_vcd(i, target) : copy_usb(i, target, buffer, &kb_left);
        }
        if (outcome == Outcome::Cancelled) {
            COPY_DISC_STATUS = 4;
            unmark_from(i);
            Box_sync();
        } else if (outcome == Outcome::Copied) {
            TV_FillSurface(170, 239, 404, 12, kRed);
            Box_sync();
            QVCopy_Add_Songtxt(i);
        } else if (outcome != Outcome::Ripped) {
            // A ripped title was recorded by the rip and keeps its mark for the summary.
            e.crlf[0] = e.crlf[1] = 0;
        }
        if (outcome == Outcome::Skipped || outcome == Outcome::Failed) continue;
        const long long mb = CD_Flag == 1 ? 50 : CD_Flag == 2 ? 250 : cdfsize[i] / (1024 * 1024);
        total += CD_Flag == 0 ? cdfsize[i] : mb * 1024 * 1024;
        copy_disc_now_hd_size = copy_disc_now_hd_size - mb;
        if (COPY_DISC_STATUS == 4) break;
        if (copy_disc_now_hd_size <= 300) {
            unmark_from(i + 1);
            QVCopy_Red_Message(188, 234, 430, 274, 213, 239, Add_Song[40], 1000);
            break;
        }
    }
    if (CD_Flag == 1) close_disc();
    if (CD_Flag == 2) QVRecordDVD_Close_Read();
    NEXUS_Memory_Free(buffer);
    const uint32_t ms = Host_MonotonicMs() - start;
    printf("copy: %lld bytes in %u ms\n", total, ms);
}

void QVCopy_Show_SongInfo(int page) {
    QVShowPictureInTv("/mnt/net1/vod_tarn/record/record_list.pd");
    char mount[24];
    snprintf(mount, sizeof mount, "/mnt/net%d", QVCopy_Target_Disk());
    struct statfs st;
    if (Box_statfs(mount, &st) == 0) copy_disc_now_hd_size = (long long)st.f_bavail * (long long)st.f_bsize / (1024 * 1024);
    const long long mb = copy_disc_now_hd_size;
    long long fit = CD_Flag == 2 ? (mb - 300) / 250 : (mb - 100) / 50;
    if (fit < 0) fit = 0;
    char text[48];
    show_str32(312, 80, kWhite, kBlack, QVCopy_Kind_Text());
    snprintf(text, sizeof text, "%4lld", fit);
    show_str32(524, 80, kWhite, kBlack, text);
    if (page == 0) songinfo_tpage = songinfo_copysong > 0 ? (songinfo_copysong + 6) / 7 : 1;
    snprintf(text, sizeof text, "%d", page + 1);
    show_str32(460, 113, kWhite, kBlack, text);
    snprintf(text, sizeof text, "%d", int(songinfo_tpage));
    show_str32(583, 113, kWhite, kBlack, text);
    if (songinfo_copysong <= 0) return;
    int skip = 7 * page, row = 0;
    for (int i = 0; i <= copy_icount && i < COPYDATA_SIZE && row < 7; ++i) {
        SongData& e = COPYDATA[i];
        if (e.crlf[0] != 'A') continue;
        if (skip > 0) {
            --skip;
            continue;
        }
        const int tone = e.singer_kind == 'M' ? 30 : e.singer_kind == 'F' ? 31 : e.singer_kind == 'G' ? 32 : 33;
        if (tone == 33) e.singer_kind = 'O';
        snprintf(text, sizeof text, "%.8s%s", e.number, Add_Song[tone] ? Add_Song[tone] : "");
        const int y = 176 + 37 * row;
        show_str32(75, uint16_t(y), kWhite, kBlack, text);
        char name[21] = {0};
        memcpy(name, e.name, 20);
        check_string_length(name, 1, 20);
        show_str32(325, uint16_t(y), kWhite, kBlack, name);
        ++row;
    }
}
