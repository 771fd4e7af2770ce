// The audio mixer: mixes its inputs into one sound for the outputs.
#pragma once

#include "nexus_audio_input.h"
#include "nexus_media_types.h"

typedef struct NEXUS_AudioMixerSettings {
    bool mixUsingDsp;          // mix in the DSP (needed for some sample-rate mixes)
    NEXUS_AudioInput master;   // the input whose timing the mix follows
} NEXUS_AudioMixerSettings;

void NEXUS_AudioMixer_GetDefaultSettings(NEXUS_AudioMixerSettings* settings);
// settings may be null (defaults).
NEXUS_AudioMixerHandle NEXUS_AudioMixer_Open(const NEXUS_AudioMixerSettings* settings);
void NEXUS_AudioMixer_Close(NEXUS_AudioMixerHandle handle);
void NEXUS_AudioMixer_GetSettings(NEXUS_AudioMixerHandle handle, NEXUS_AudioMixerSettings* settings);
NEXUS_Error NEXUS_AudioMixer_SetSettings(NEXUS_AudioMixerHandle handle, const NEXUS_AudioMixerSettings* settings);
NEXUS_Error NEXUS_AudioMixer_AddInput(NEXUS_AudioMixerHandle handle, NEXUS_AudioInput input);
NEXUS_Error NEXUS_AudioMixer_RemoveInput(NEXUS_AudioMixerHandle handle, NEXUS_AudioInput input);
NEXUS_Error NEXUS_AudioMixer_RemoveAllInputs(NEXUS_AudioMixerHandle handle);
NEXUS_AudioInput NEXUS_AudioMixer_GetConnector(NEXUS_AudioMixerHandle handle);
