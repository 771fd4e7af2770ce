// Player operations whose own modules are not built yet; the module that builds
// the real operation deletes its entry here.
#include <atomic>
#include "core/kx20.h"
#include "player/player.h"

// ---- BBE and audio-effect settings -----------------------------------------
int Read_BBESetting() { return 0; }
int Read_AudioEffect_Setting() { return 0; }

// ---- Score display ---------------------------------------------------------
void CalculateScore(const char*, int, const char*, int) {}

// ---- Second audio path for mood and effect sounds ---------------------------
void FillDataForAudioPlayback_Second() {}
void Stop_Second_AudioDecoder() {}

// ---- Preview and background video on the second display ---------------------
std::atomic<int> g_vga_preview_flag;
std::atomic<int> g_BG_play_flag;
char g_play_preview_path[256];
void Proc_PlayerPreview() {}
void vga_BG_video_stop_() {
    g_vga_preview_flag = 0;
    g_preview_playing = 0;
}

// ---- Disc playback feeding and play time ------------------------------------
std::atomic<uint32_t> read_byte;
std::atomic<int64_t> cdrom_song_start_addr, cdrom_song_end_addr;
void FillDataForPlaypump() {}
void Get_Current_PlayTime() {}
void DVDCheck_Job() {}
