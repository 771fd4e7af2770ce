// Types shared by the media parts of the platform: transport and codec
// enumerations and the handles that pass between playback, decoders and outputs.
#pragma once

#include "nexus_types.h"

typedef enum NEXUS_TransportType {
    NEXUS_TransportType_eUnknown = 0,
    NEXUS_TransportType_eEs = 1,
    NEXUS_TransportType_eTs = 2,
    NEXUS_TransportType_eMpeg2Pes = 3,
    NEXUS_TransportType_eVob = 4,
    NEXUS_TransportType_eMpeg1Ps = 5,
    NEXUS_TransportType_eDssEs = 6,
    NEXUS_TransportType_eDssPes = 7,
    NEXUS_TransportType_eAsf = 8,
    NEXUS_TransportType_eAvi = 9,
    NEXUS_TransportType_eMp4 = 10,
    NEXUS_TransportType_eFlv = 11,
    NEXUS_TransportType_eMkv = 12,
    NEXUS_TransportType_eWav = 13
} NEXUS_TransportType;

typedef enum NEXUS_VideoCodec {
    NEXUS_VideoCodec_eUnknown = 0,
    NEXUS_VideoCodec_eMpeg1 = 1,
    NEXUS_VideoCodec_eMpeg2 = 2,
    NEXUS_VideoCodec_eMpeg4Part2 = 3,
    NEXUS_VideoCodec_eH263 = 4,
    NEXUS_VideoCodec_eH264 = 5,
    NEXUS_VideoCodec_eVc1 = 8,
    NEXUS_VideoCodec_eVc1SimpleMain = 9,
    NEXUS_VideoCodec_eDivx311 = 10,
    NEXUS_VideoCodec_eAvs = 11
} NEXUS_VideoCodec;

typedef enum NEXUS_AudioCodec {
    NEXUS_AudioCodec_eUnknown = 0,
    NEXUS_AudioCodec_eMpeg = 1,
    NEXUS_AudioCodec_eMp3 = 2,
    NEXUS_AudioCodec_eAac = 3,
    NEXUS_AudioCodec_eAacPlus = 5,
    NEXUS_AudioCodec_eAacPlusAdts = 6,
    NEXUS_AudioCodec_eAc3 = 7,
    NEXUS_AudioCodec_eAc3Plus = 8,
    NEXUS_AudioCodec_eDts = 9,
    NEXUS_AudioCodec_eLpcmDvd = 10,
    NEXUS_AudioCodec_eLpcmHdDvd = 11,
    NEXUS_AudioCodec_eLpcmBluRay = 12,
    NEXUS_AudioCodec_eDtsHd = 13,
    NEXUS_AudioCodec_eWmaStd = 14,
    NEXUS_AudioCodec_eWmaPro = 16,
    NEXUS_AudioCodec_eAvs = 17,
    NEXUS_AudioCodec_ePcmWav = 19
} NEXUS_AudioCodec;

// Normal decode rate of a trick state; 0 holds the decoder.
#define NEXUS_NORMAL_DECODE_RATE 1000

typedef enum NEXUS_PtsType {
    NEXUS_PtsType_eCoded = 0,
    NEXUS_PtsType_eInterpolatedFromValidPTS = 1,
    NEXUS_PtsType_eInterpolatedFromInvalidPTS = 3
} NEXUS_PtsType;

typedef struct NEXUS_StcChannel* NEXUS_StcChannelHandle;
typedef struct NEXUS_PidChannel* NEXUS_PidChannelHandle;
typedef struct NEXUS_Playpump* NEXUS_PlaypumpHandle;
typedef struct NEXUS_Playback* NEXUS_PlaybackHandle;
typedef struct NEXUS_FilePlay* NEXUS_FilePlayHandle;
typedef struct NEXUS_VideoDecoder* NEXUS_VideoDecoderHandle;
typedef struct NEXUS_AudioDecoder* NEXUS_AudioDecoderHandle;
typedef struct NEXUS_AudioPlayback* NEXUS_AudioPlaybackHandle;
typedef struct NEXUS_AudioMixer* NEXUS_AudioMixerHandle;
typedef struct NEXUS_AudioDac* NEXUS_AudioDacHandle;
typedef struct NEXUS_SpdifOutput* NEXUS_SpdifOutputHandle;
typedef struct NEXUS_I2sOutput* NEXUS_I2sOutputHandle;

// The sound a decoder, PCM playback or mixer gives, and the input of an output.
typedef struct NEXUS_AudioInputObject* NEXUS_AudioInput;
typedef struct NEXUS_AudioOutputObject* NEXUS_AudioOutput;

// Handles owned by the display side of the platform, named here only so that
// the media side can pass them on. Repeating an identical typedef is harmless.
typedef struct NEXUS_VideoInputObject* NEXUS_VideoInput;
typedef struct NEXUS_HdmiOutput* NEXUS_HdmiOutputHandle;
