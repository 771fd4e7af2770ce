// The next-song thread: takes the next entry of the play list, or a filler when
// nothing is ordered, finds its media file on the disks and hands it to the
// player through PlayStatus 3.
#include <atomic>
#include <ctype.h>
#include <dirent.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

#include "catalogue/catalogue.h"
#include "core/kx20.h"
#include "disc/disc.h"
#include "import/import.h"
#include "player/next_song.h"
#include "player/player.h"
#include "setup/setup.h"
#include "tv/tv.h"

// The transport-stream kinds last: songs imported from a stick keep them.
const char* const SongType[SONG_TYPE_COUNT] = {"wmv", "dat", "mpg", "vob", "avi", "mp3", "mp4", "mkv",
                                               "wav", "avc", "WMV", "DAT", "MPG", "VOB", "AVI", "MP3",
                                               "MP4", "MKV", "WAV", "AVC", "ts",  "m2ts", "tp"};

std::atomic<int32_t> Device_Effect_Flag;
std::atomic<int32_t> F8_Song_Index;
std::atomic<int32_t> Multi_PublicPlayNo;

namespace {

// What the previous choice ended with.
uint8_t g_prev_F9_Flag;
int8_t g_prev_Preview_Flag;

bool public_play_on() { return Multi_PublicPlayFlag == 1; }

// Public play chooses the songs only with the long list; otherwise it is on
// without effect and the idle clip is the filler.
bool public_play_chooses() { return Settings_Read_View().play_list_24 == '0' && public_play_on(); }

int step100(int order) { return order + 1 >= 100 ? 0 : order + 1; }

void public_play_off() {
    Multi_PublicPlayFlag = 0;
    Save_PublicSetting(0);
}

int extension_kind(const char* ext) {
    if (strcmp(ext, "wmv") == 0) return 3;
    if (strcmp(ext, "avi") == 0) return 2;
    if (strcmp(ext, "mp3") == 0) return 4;
    if (strcmp(ext, "wav") == 0) return 4;
    return 0;
}

// The item handed over last was the idle clip.
bool g_idle_clip_last;

void hand_over(const char* path, int video_type, int vocal_type) {
    g_idle_clip_last = false;
    size_t n = strnlen(path, sizeof g_play_path - 1);
    // Under the play-list lock, so that a reader outside the two threads can
    // take a whole name.
    PlayList_Lock();
    memmove(g_play_path, path, n);
    g_play_path[n] = 0;
    PlayList_Unlock();
    g_video_type = int8_t(video_type);
    g_current_vocal_type = uint8_t(vocal_type);
    // Always last, with release: the player reads the companions after it.
    g_song_play_status.store(3, std::memory_order_release);
}

void clip(const char* path) {
    g_song_type = '8';
    hand_over(path, 1, 0);
}

// Lock held: the record at g_cur_point for the hand-over. The entry is the item
// now, so a cut key its order posted and the player has not taken is withdrawn.
void take_slot_locked(SongData* out) {
    memcpy(out, &g_Play_List[g_cur_point], sizeof *out);
    PlayList_Withdraw_Cut_Locked();
}

// Lock held: the listed entry when the list holds one.
bool take_listed_locked(SongData* out) {
    if (OrderSongCount == 0) return false;
    take_slot_locked(out);
    return true;
}

// The listed entry taken from the play list. Returns true when an item was
// handed over.
bool listed_entry(const SongData& record) {
    if (usb_copy_flag || g_USB_Mode) return false;
    if (Device_Effect_Flag > 0 && F9_Flag == 0) {
        char path[256];
        snprintf(path, sizeof path, "/mnt/vod_tarn/effect%d.mpg", int(Device_Effect_Flag));
        if (Box_Exists(path)) {
            clip(path);
            return true;
        }
        // A missing effect clip must not cost the listed song its turn.
        Device_Effect_Flag = 0;
    }
    char path[256];
    int index = Find_Song_Media(record.number, path, sizeof path);
    if (index < 0) return false;

    g_song_type = int8_t(toupper(uint8_t(record.mode)));
    if (g_song_type == 'J') {
        memcpy(g_mp3_name, record.background, 3);
        g_mp3_name[3] = 0;
    }
    g_dance_flag = record.dance >= '1' && record.dance <= '8';
    g_current_vocal_type = g_song_type != 0 && strchr("13579FHJ", g_song_type) ? 0 : 1;
    if (strcmp(SongType[index], "wav") == 0) g_wav_flag = 1;
    hand_over(path, extension_kind(SongType[index]), g_current_vocal_type);
    return true;
}

// The idle clip is handed over unchecked; when it is missing the player fails
// at once, so wait a second first rather than spin between the two threads. A
// clip that is there but played nothing last time (a corrupt file) costs the
// player a start at every try: the wait doubles with each failure in a row, up
// to 16 s. A change of the list (an order) or a key sent to the player ends
// it, and the choice starts again without the clip (false: no item). The
// change is counted from the choice's own look at the list (orders_seen,
// keys_seen): an order landing between that look and the wait ends it too.
int g_idle_clip_failures;  // in a row; the next-song thread's own

bool idle_clip(uint16_t orders_seen, uint32_t keys_seen) {
    const char* path = "/mnt/vod_tarn/conti0.mpg";
    const bool failing = g_idle_clip_last && Player_Item_Failed();
    if (!Box_Exists(path)) {
        g_idle_clip_failures = 0;
        Host_SleepMs(1000);
    } else if (failing) {
        const int64_t wait_ms = int64_t(1000) << g_idle_clip_failures;  // 1, 2, 4, 8, 16 s
        if (g_idle_clip_failures < 4) ++g_idle_clip_failures;
        Host_StepSeen("idle clip waits", int(wait_ms), 0, 0);
        auto news = [orders_seen, keys_seen] {
            return OrderSongCount != orders_seen || g_player_keys_posted != keys_seen;
        };
        if (g_play_list_notice.Wait(news, wait_ms)) return false;
    } else {
        g_idle_clip_failures = 0;
    }
    clip(path);
    g_idle_clip_last = true;
    return true;
}

// Public play with an empty list: orders the next public-play song, from a
// copy of the list (the setup menu may replace it meanwhile).
void public_play() {
    uint8_t list[sizeof MultiPlayList];
    {
        std::lock_guard<std::mutex> hold(g_public_play_lock);
        memcpy(list, MultiPlayList, sizeof list);
    }
    if (PublicPlay_Order >= 100) PublicPlay_Order = 0;
    bool any = false;
    for (int i = 0; i < 100; ++i) any = any || list[i * 10] != 0;
    if (!any) public_play_off();
    if (!g_prev_Preview_Flag && public_play_on()) {
        char number[9];
        memcpy(number, &list[PublicPlay_Order * 10], 8);
        number[8] = 0;
        if (list[PublicPlay_Order * 10] && atoi(number) == Multi_PublicPlayNo)
            PublicPlay_Order = uint8_t(step100(PublicPlay_Order));
    }
    int tries = 1;
    while (public_play_on()) {
        const uint8_t* entry = &list[PublicPlay_Order * 10];
        if (entry[0] == 0) {
            PublicPlay_Order = uint8_t(step100(PublicPlay_Order));
            if (tries >= 101) {
                public_play_off();
                break;
            }
            ++tries;
            continue;
        }
        char number[9];
        memcpy(number, entry, 8);
        number[8] = 0;
        char path[256];
        if (Find_Song_Media(number, path, sizeof path) >= 0) {
            F9_Flag = 1;
            if (QVSearch_Song(number, 0) == 1) {
                g_audio_flag = entry[9] ? 2 : 1;
                break;
            }
        }
        PublicPlay_Order = uint8_t(step100(PublicPlay_Order));
        if (tries >= 100) {
            F9_Flag = 0;
            public_play_off();
            break;
        }
        ++tries;
    }
}

void usb_item() {
    int index;
    if (g_USB_Mode == 4) {
        index = file_page * 10 + file_index;
    } else {
        index = file_index;
        file_index = file_index + 1 >= g_USB_file_count ? 0 : file_index + 1;
    }
    if (index < 0 || index >= USB_FILE_LIST_SIZE) return;
    const char* path = g_USB_file_list[index];
    size_t n = strlen(path);
    char ext[5] = {0};
    for (size_t i = 0; i < 4 && n >= 4; ++i) ext[i] = char(tolower(uint8_t(path[n - 4 + i])));
    if (g_MountCount < 2 && g_DVD_Mode == 0) {  // the stick is gone
        g_song_play_status = 1;
        Host_SleepMs(1000);
    }
    int kind = 0;
    if (strcmp(ext, ".wmv") == 0) kind = 3;
    else if (strcmp(ext, ".avi") == 0) kind = 2;
    else if (strcmp(ext, ".mp3") == 0 || strcmp(ext, ".wma") == 0) kind = 4;
    else if (strcmp(ext, ".wav") == 0) kind = 5;
    hand_over(path, kind, 0);
}

void special_items() {
    if (SetupPageFlag == 2 && !usb_copy_flag && !copy_disc_flag && g_Preview_Flag == 1) {
        char path[256] = {0};
        bool found = false;
        for (int d = 1; d <= g_MountCount && !found; ++d) {
            for (int e = 0; e < 20 && !found; ++e) {
                snprintf(path, sizeof path, "/mnt/net%d/song/9/99/99997.%s", d, SongType[e]);
                found = Box_Exists(path);
            }
        }
        hand_over(path, 0, g_current_vocal_type);  // the last name tried when none exists
        return;
    }
    if (g_MountCount < 2 && usb_copy_flag) {
        g_song_play_status = 1;
        Host_SleepMs(1000);
        return;
    }
    if (usb_copy_flag) {
        const int index = preview_npage * 6 + OSDSongCursorIndex;
        uint8_t entry[281];
        if (!USB_List_Entry_Copy(index, entry) || entry[280] != 0) {
            g_song_play_status = 4;
            return;
        }
        const char* ext = reinterpret_cast<const char*>(&entry[18]);
        int kind = strncmp(ext, "wmv", 3) == 0 ? 3 : strncmp(ext, "avi", 3) == 0 ? 2 : strncmp(ext, "mp3", 3) == 0 ? 4 : 0;
        char path[257];
        memcpy(path, &entry[23], 256);
        path[256] = 0;
        hand_over(path, kind, 0);
        return;
    }
    if (copy_disc_flag || (g_DVD_Mode == 1 && g_USB_Mode == 0)) {
        g_current_vocal_type = 0;
        if (g_video_type != 6) g_video_type = 0;
        g_song_play_status = 3;
    }
}

}  // namespace

int search_file_suffix_case_insensitive(const char* base, int count, const char* const* extensions, char* out) {
    const char* slash = strrchr(base, '/');
    if (!slash) return -1;
    std::string dir(base, size_t(slash - base + 1));
    const char* stem = slash + 1;
    size_t stem_len = strlen(stem);
    DIR* d = Box_opendir(dir.c_str());
    if (!d) return -1;
    int found = -1;
    while (struct dirent* e = readdir(d)) {
        const char* name = e->d_name;
        if (strncmp(name, stem, stem_len) != 0 || name[stem_len] != '.') continue;
        const char* ext = name + stem_len + 1;
        for (int i = 0; i < count; ++i) {
            if (strcasecmp(ext, extensions[i]) == 0) {
                // The last matching entry of the directory wins, with its own spelling;
                // a name too long for the path buffer is no path.
                char path[256];
                const int n = snprintf(path, sizeof path, "%s.%s", base, ext);
                if (n > 0 && n < int(sizeof path)) {
                    memcpy(out, path, size_t(n) + 1);
                    found = i;
                }
                break;
            }
        }
    }
    closedir(d);
    Box_sync();
    return found;
}

int Find_Song_Media(const char* number, char* out, size_t out_size) {
    if (out_size < 256) return -1;
    for (int d = 1; d <= g_MountCount; ++d) {
        char base[256];
        get_song_path_by_no(d, number, base);
        int index = search_file_suffix_case_insensitive(base, SONG_TYPE_COUNT, SongType, out);
        if (index >= 0) return index;
    }
    return -1;
}

bool NextSong_Choose() {
    g_wav_flag = 0;
    const uint32_t keys_seen = g_player_keys_posted;

    // Finish the previous entry, from one look at the list under its lock. A
    // public-play song is started with first_play still 1, so it is advanced past
    // all the same; after the idle clip (public play on or not) first_play 1 means
    // the entry at g_cur_point is an order that has not started yet.
    int advanced = -1;
    PlayList_Lock();
    const bool public_chooses = public_play_chooses();
    if (OrderSongCount > 0 && (first_play == 0 || public_chooses)) {
        advanced = PlayList_Advance_Locked();
        first_play = 0;
    } else if (OrderSongCount > 0 && first_play == 1) {
        first_play = 0;
    }
    PlayList_Unlock();
    PlayList_Advance_Refresh(advanced);
    Host_StepSeen("next song finished the entry", advanced, OrderSongCount, first_play);
    if (public_play_on() && g_prev_F9_Flag == 1 && F9_Flag == 0) PublicPlay_Order = uint8_t(PublicPlay_Order + 1);

    OriginalF9_Flag = F9_Flag.load();

    if (g_SetupFlag != 0 && g_Preview_Flag != 0) {
        special_items();
        return true;
    }
    if (g_DVD_Mode == 1) {
        if (g_USB_Mode == 0) special_items();
        else usb_item();
        return true;
    }
    if (g_USB_Mode != 0) {
        usb_item();
        return true;
    }

    // Each decision below reads the list once, under the lock, and takes the
    // entry it hands over in the same look: an order landing meanwhile is
    // either in it or comes after it (and cuts the filler chosen).
    SongData record{};
    bool item = false;
    bool listed = false;
    uint16_t orders_seen = OrderSongCount;  // what the look at the list saw, for the idle clip's wait
    if (F8_Flag == 1) {
        struct timeval tv;
        long r = Host_GetTimeOfDay(&tv) == 0 ? long(tv.tv_usec) : long(rand());
        if (g_TotalSong > 0) {
            F8_Song_Index = int32_t(r % g_TotalSong);
            PlayList_RandomRefill(&g_SongData[F8_Song_Index]);
            PlayList_Lock();
            listed = take_listed_locked(&record);
            PlayList_Unlock();
            item = listed && listed_entry(record);
        } else {
            item = idle_clip(orders_seen, keys_seen);  // nothing to draw from
        }
    } else if (public_play_chooses()) {
        PlayList_Lock();
        listed = take_listed_locked(&record);
        PlayList_Unlock();
        if (!listed) {
            public_play();
            PlayList_Lock();
            if (public_play_on()) {
                take_slot_locked(&record);
                listed = true;
            } else {
                first_play = 1;
                F9_Flag = 1;
                orders_seen = OrderSongCount;
                listed = take_listed_locked(&record);
            }
            PlayList_Unlock();
        }
        item = listed ? listed_entry(record) : idle_clip(orders_seen, keys_seen);
    } else {
        // With an empty list there is no entry to play, public play or not: the
        // slot at g_cur_point only holds what an earlier pass left there.
        PlayList_Lock();
        orders_seen = OrderSongCount;
        listed = take_listed_locked(&record);
        if (listed) {
            first_play = 0;  // started now, also when it was ordered after the look above
        } else {
            first_play = 1;
            F9_Flag = 1;
        }
        PlayList_Unlock();
        item = listed ? listed_entry(record) : idle_clip(orders_seen, keys_seen);
    }

    if (Device_Effect_Flag != 0) Device_Effect_Flag = 0;
    if (!item) return false;

    if (F9_Flag == 0 && listed) PlayedList_Add(&record);
    Show_Message = Message_Flag == 1 && (F9_Flag == 1 || OrderSongCount == 0) ? 1 : 0;
    if (public_play_chooses()) {
        char number[9];
        memcpy(number, record.number, 8);
        number[8] = 0;
        Multi_PublicPlayNo = atoi(number);
    }
    g_prev_F9_Flag = F9_Flag;
    g_prev_Preview_Flag = g_Preview_Flag;
    return true;
}

void* kx20_proc_next_song(void*) {
    for (;;) {
        // A pause after each choice, then asleep until the player asks for the
        // next item (a choice that left PlayStatus at 1 is taken up again then).
        Host_SleepMs(10);
        g_song_play_status.Wait([] { return g_song_play_status == 1; }, -1);
        Get_MountCount(0);
        // A choice without an item starts again at once while it makes progress
        // through the list; otherwise it waits a turn, so the thread never spins.
        for (;;) {
            uint16_t before = OrderSongCount;
            if (NextSong_Choose()) break;
            if (!(OrderSongCount < before)) Host_SleepMs(10);
        }
    }
    return nullptr;
}
