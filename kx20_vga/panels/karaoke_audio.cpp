// The operator's karaoke sound file and the mood-sound requester of the touch
// interfaces and the remote.
#include <stdio.h>

#include "catalogue/list_lines.h"
#include "core/kx20.h"
#include "host_port.h"
#include "kx20_vga/kx20_vga.h"
#include "player/bbe.h"
#include "player/player.h"
#include "tv/tv.h"

void Load_KARAOKE_Audio_Value() {
    char path[64];
    snprintf(path, sizeof path, "%s/audio%s.dat", "/mnt/vod_tarn", SN);
    FILE* f = Fopen_Regular_File(path);
    if (!f) {
        Box_IR = 112;
        return;
    }
    char line[256];
    int v[7];
    int got = 0;
    if (fgets(line, sizeof line, f))
        got = sscanf(line, "%d,%d,%d,%d,%d,%d,%d", &v[0], &v[1], &v[2], &v[3], &v[4], &v[5], &v[6]);
    // A value out of its range would index the level tables: it takes its
    // fallback. Values the line lacks leave theirs as they were.
    static const int kFallback[7] = {0, 0, 4, 4, 4, 3, 6};
    volatile int* const values[7] = {&Treble_Value,      &Bass_Value,           &Mic1_Value,
                                     &Treble_Effect_Value, &Bass_Effect_Value, &Surroud_Effect_Value,
                                     &Delay_Effect_Value};
    for (int i = 0; i < got && i < 7; ++i) {
        const int low = i < 2 ? -7 : 0, high = i < 2 ? 7 : 8;
        *values[i] = v[i] < low || v[i] > high ? kFallback[i] : v[i];
    }
    fclose(f);
}

// The player's hook after every volume key; the karaoke values have nothing to follow.
void VGA_proc_KARAOKE_Audio(int, int) {}

void proc_qifen(int n) {
    if (g_second_decoder_start == 1 || song_restart == 1) return;
    const char* form = audio_sample_rate == 44100   ? "/mnt/vod_tarn/effect/effect0%d.wav"
                       : audio_sample_rate == 48000 ? "/mnt/vod_tarn/effect/effect1%d.wav"
                                                    : nullptr;
    if (!form) return;
    {
        std::lock_guard<std::mutex> hold(g_effect_path_mutex);
        if (n >= 1 && n <= 4) snprintf(g_file_effect_path, sizeof g_file_effect_path, form, n);
        if (!Box_Exists(g_file_effect_path)) return;
    }
    int expected = 0;
    if (!Device_Effect_Flag.compare_exchange_strong(expected, 1)) return;  // an effect is already in hand
    for (int i = 0; i < 10 && Device_Effect_Flag == 1; ++i) Host_SleepMs(10);
    expected = 1;
    Device_Effect_Flag.compare_exchange_strong(expected, 0);
}

void Stop_Mood_Sound() {
    if (Device_Effect_Flag == 0) return;
    for (int i = 0; i < 100 && Device_Effect_Flag >= 1 && Device_Effect_Flag <= 4; ++i) Host_SleepMs(10);
    Stop_Second_AudioDecoder();
}

bool End_Scene_Sound() {
    if (g_SceneMode <= 0) return false;
    g_SceneMode = 0;
    TV_FillSurface(0, 0, 720, 480, 0);
    SendIR(1);
    return true;
}

bool Start_Scene_Sound(int scene, bool clear_tv) {
    if (scene < 1 || scene > 6) return false;
    g_SceneMode = int8_t(scene);
    char path[128];
    snprintf(path, sizeof path, "/mnt/vod_tarn/scene_audio/%s", Scene_Audio_File[scene - 1]);
    printf("scene %d: %s\n", scene, path);
    if (!Box_Exists(path)) return false;
    if (clear_tv) TV_FillSurface(0, 0, 720, 480, 0);
    SendIR(1);
    return true;
}
