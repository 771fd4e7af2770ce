// Everything of the platform's media parts, for the player.
#pragma once

#include "nexus_audio_decoder.h"
#include "nexus_audio_input.h"
#include "nexus_audio_mixer.h"
#include "nexus_audio_output.h"
#include "nexus_audio_playback.h"
#include "nexus_file.h"
#include "nexus_media_types.h"
#include "nexus_pid_channel.h"
#include "nexus_playback.h"
#include "nexus_playpump.h"
#include "nexus_stc_channel.h"
#include "nexus_video_decoder.h"
