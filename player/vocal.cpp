// Which of the vocal and the accompaniment the audience hears: the side of a
// single stereo track, or the audio track of a multi-track file.
#include <atomic>
#include "player/player.h"
#include "tv/tv.h"

std::atomic<int32_t> g_audio_flag = 1;
std::atomic<int8_t> current_track_no;

void QVSwitch_Audio(int8_t show) {
    if (audio_track_count >= 2) {
        // The track choice carries the vocal decision.
        if (show == 1) QVShow_Info();
        return;
    }
    int mode;
    if (g_song_type == 'J' || g_SceneMode > 0)
        mode = 0;
    else if (OrderSongCount == 0 || g_audio_flag != 2)
        mode = g_current_vocal_type == 0 ? 2 : 1;
    else
        mode = g_current_vocal_type == 0 ? 1 : 2;
    if (show == 1) QVShow_Info();
    AudioDac_AudioOutput_ChannelMode_Control(mode);
    SPDIF_AudioOutput_ChannelMode_Control(mode);
    HDMI_AudioOutput_ChannelMode_Control(mode);
}

int QVVocal_Start_Track(int track_count, int track, int audio_flag, int vocal_type) {
    if (track < 0 || track >= track_count) track = 0;
    if (audio_flag == 2) return vocal_type == 0 ? 0 : 1;
    // Choice 1 moves off the track that carries the vocal.
    if (vocal_type == 0 && track == 0) return 1;
    if (vocal_type != 0 && track == 1) return 0;
    return track;
}
