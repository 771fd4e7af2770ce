// Clean-up of the player's objects, in the order the clean-up calls them.
#include <atomic>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/time.h>
#include <unistd.h>

#include "catalogue/catalogue.h"
#include "core/core_services.h"
#include "core/kx20.h"
#include "core/kx20_uart.h"
#include "core/pic.h"
#include "disc/disc.h"
#include "import/import.h"
#include "player/player.h"
#include "player/player_internal.h"
#include "setup/setup.h"
#include "tv/tv.h"
#include "vga/vga.h"
#include "player/player_item.h"

using namespace player_item;

// ---------------------------------------------------------------------------
// Clean-up of the player's objects, in the order the clean-up calls them.

void Close_Player_Objects() {
    if (g_video_start == 1 && videoDecoder) NEXUS_VideoDecoder_Stop(videoDecoder);
    if (audioDecoder) NEXUS_AudioDecoder_Stop(audioDecoder);
    if (compressedDecoder) NEXUS_AudioDecoder_Stop(compressedDecoder);
    if (playback) NEXUS_Playback_Stop(playback);
    close_play_file(&play_file);
    if (playback) {
        destroy_playback(&playback);
        videoPidChannel = audioPidChannel = nullptr;
    }
    close_playpump(&playpump);
    // Every other box thread is parked by now, perhaps one holding the lock at a
    // safe point: it is taken only when free.
    std::unique_lock<std::recursive_mutex> second(g_second_path_mutex, std::try_to_lock);
    if (g_second_decoder_start == 1) close_second_playback();
}

void Close_Video_Decoder() {
    if (!videoDecoder) return;
    NEXUS_VideoInput_Shutdown(NEXUS_VideoDecoder_GetConnector(videoDecoder));
    NEXUS_VideoDecoder_Close(videoDecoder);
    videoDecoder = nullptr;
}

void Close_Audio() {
    remove_output_inputs(__LINE__, true);
    shut_down_mixer_output();
    close_audio_decoder(&audioDecoder);
    close_audio_decoder(&audioDecoder2);
    close_audio_decoder(&compressedDecoder);
    close_mixer();
}

void Close_Stc_Channel() { close_stc(&stcChannel); }
