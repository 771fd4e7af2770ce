// Audio outputs: the DAC, S/PDIF, I2S and the audio of the HDMI output. Each is
// reached through its connector, which takes one input and has its settings.
#pragma once

#include "nexus_audio_input.h"
#include "nexus_media_types.h"

typedef enum NEXUS_AudioChannelMode {
    NEXUS_AudioChannelMode_eStereo = 0,
    NEXUS_AudioChannelMode_eLeft = 1,     // the left channel on both sides
    NEXUS_AudioChannelMode_eRight = 2,    // the right channel on both sides
    NEXUS_AudioChannelMode_eSwapped = 3
} NEXUS_AudioChannelMode;

typedef enum NEXUS_AudioVolumeType {
    NEXUS_AudioVolumeType_eDecibel = 0,  // volumes in hundredths of a dB, 0 = full
    NEXUS_AudioVolumeType_eLinear = 1
} NEXUS_AudioVolumeType;

typedef struct NEXUS_AudioOutputSettings {
    NEXUS_AudioChannelMode channelMode;
    NEXUS_AudioVolumeType volumeType;
    int32_t leftVolume;
    int32_t rightVolume;
    bool muted;
    unsigned defaultSampleRate;
} NEXUS_AudioOutputSettings;

NEXUS_Error NEXUS_AudioOutput_AddInput(NEXUS_AudioOutput output, NEXUS_AudioInput input);
NEXUS_Error NEXUS_AudioOutput_RemoveInput(NEXUS_AudioOutput output, NEXUS_AudioInput input);
NEXUS_Error NEXUS_AudioOutput_RemoveAllInputs(NEXUS_AudioOutput output);
void NEXUS_AudioOutput_GetSettings(NEXUS_AudioOutput output, NEXUS_AudioOutputSettings* settings);
NEXUS_Error NEXUS_AudioOutput_SetSettings(NEXUS_AudioOutput output, const NEXUS_AudioOutputSettings* settings);

// The DAC and S/PDIF outputs are the platform's (NEXUS_PlatformConfiguration).
NEXUS_AudioOutput NEXUS_AudioDac_GetConnector(NEXUS_AudioDacHandle dac);
NEXUS_AudioOutput NEXUS_SpdifOutput_GetConnector(NEXUS_SpdifOutputHandle spdif);

// I2S output 0 is opened by the platform; it may be closed and opened again
// with other settings.
typedef enum NEXUS_I2sOutputSclkRate {
    NEXUS_I2sOutputSclkRate_e64Fs = 0,
    NEXUS_I2sOutputSclkRate_e128Fs = 1
} NEXUS_I2sOutputSclkRate;

typedef enum NEXUS_I2sOutputMclkRate {
    NEXUS_I2sOutputMclkRate_e128Fs = 0,
    NEXUS_I2sOutputMclkRate_e256Fs = 1,
    NEXUS_I2sOutputMclkRate_e384Fs = 2,
    NEXUS_I2sOutputMclkRate_e512Fs = 3,
    NEXUS_I2sOutputMclkRate_eAuto = 4
} NEXUS_I2sOutputMclkRate;

typedef struct NEXUS_I2sOutputSettings {
    bool lsbAtLRClock;       // data starts with the word clock edge
    bool alignedToLRClock;   // data justified to the word clock
    bool lrPolarity;         // left channel while the word clock is high
    NEXUS_I2sOutputSclkRate sclkRate;
    NEXUS_I2sOutputMclkRate mclkRate;
} NEXUS_I2sOutputSettings;

void NEXUS_I2sOutput_GetDefaultSettings(NEXUS_I2sOutputSettings* settings);
NEXUS_I2sOutputHandle NEXUS_I2sOutput_Open(unsigned index, const NEXUS_I2sOutputSettings* settings);
void NEXUS_I2sOutput_Close(NEXUS_I2sOutputHandle handle);
void NEXUS_I2sOutput_GetSettings(NEXUS_I2sOutputHandle handle, NEXUS_I2sOutputSettings* settings);
NEXUS_AudioOutput NEXUS_I2sOutput_GetConnector(NEXUS_I2sOutputHandle handle);

// The audio side of an HDMI output (the output itself belongs to the display
// part of the platform).
NEXUS_AudioOutput NEXUS_HdmiOutput_GetAudioConnector(NEXUS_HdmiOutputHandle hdmi);
// Called from a platform thread when a sink is plugged in or pulled out;
// null callback: none. The status is read with the HDMI output's own calls.
NEXUS_Error NEXUS_HdmiOutput_SetHotplugCallback(NEXUS_HdmiOutputHandle hdmi, const NEXUS_CallbackDesc* callback);
