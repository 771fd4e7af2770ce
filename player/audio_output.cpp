// The small layer through which everything changes the channel mode, volume and
// mute of the DAC, S/PDIF and HDMI outputs, the volume scale of the box, and the
// hooks where an external amplifier's volume would follow.
#include <mutex>

#include "core/core_services.h"
#include "core/kx20.h"
#include "player/player.h"

// Sets channel mode, volume and mute on the audio outputs and steps an amplifier volume up and
// down around decoder start and stop. The setters for the single outputs look up the connector,
// turn a level into a table volume and end in change, which rewrites the output's settings under
// one lock. The fades read this volume, walk it in steps of 5 and pass each step to
// Uart_Set_BBE_Volume_dummy, whose body is empty.
std::atomic<int> g_BBEVolume{85};

// Level 0 is silence; from level 1 on 2 dB a level up to 0 dB.
const int32_t Norvo_Vol_Table[21] = {-9000, -3800, -3600, -3400, -3200, -3000, -2800, -2600, -2400, -2200, -2000,
                                     -1800, -1600, -1400, -1200, -1000, -800,  -600,  -400,  -200,  0};

namespace {

// The player thread and the key dispatcher both change the outputs: each
// read-change-write is one step with respect to the others.
std::mutex g_output_lock;

// Keeps the index inside the 21 entries of Norvo_Vol_Table: -3 becomes 0 and 25 becomes 20.
int clamp_level(int level) { return level < 0 ? 0 : level > 20 ? 20 : level; }

// Reads the current settings, lets how alter them and writes them back, so fields that how leaves
// alone keep their values. A null output is ignored. The lock is held while how runs, so how must
// not call change itself.
template <class Change>
void change(NEXUS_AudioOutput output, Change how) {
    if (!output) return;
    std::lock_guard<std::mutex> lock(g_output_lock);
    NEXUS_AudioOutputSettings s;
    NEXUS_AudioOutput_GetSettings(output, &s);
    how(s);
    NEXUS_AudioOutput_SetSettings(output, &s);
}

}  // namespace

// Gives null when the board has no first DAC, which change then ignores; the other three getters
// work the same way.
NEXUS_AudioOutput Player_Dac_Output() {
    return platformConfig.outputs.audioDacs[0] ? NEXUS_AudioDac_GetConnector(platformConfig.outputs.audioDacs[0])
                                               : nullptr;
}
NEXUS_AudioOutput Player_Spdif_Output() {
    return platformConfig.outputs.spdif[0] ? NEXUS_SpdifOutput_GetConnector(platformConfig.outputs.spdif[0]) : nullptr;
}
NEXUS_AudioOutput Player_Hdmi_Output() {
    return platformConfig.outputs.hdmi[0] ? NEXUS_HdmiOutput_GetAudioConnector(platformConfig.outputs.hdmi[0])
                                          : nullptr;
}
NEXUS_AudioOutput Player_I2s_Output() {
    return platformConfig.outputs.i2s[0] ? NEXUS_I2sOutput_GetConnector(platformConfig.outputs.i2s[0]) : nullptr;
}

void Nexus_AudioOutput_ChannelMode_Control(NEXUS_AudioOutput output, int mode) {
    change(output, [&](NEXUS_AudioOutputSettings& s) { s.channelMode = NEXUS_AudioChannelMode(mode); });
}

// Takes a table volume, not a level, and does not clamp it: 0 is full and 100 units make 1 dB.
void Nexus_Volume_Control(NEXUS_AudioOutput output, int32_t volume) {
    change(output, [&](NEXUS_AudioOutputSettings& s) { s.leftVolume = s.rightVolume = volume; });
}

// Sets volume and mute in a single write, so no other change can fall between the two.
void Nexus_AudioOutput_Control(NEXUS_AudioOutput output, int32_t volume, int muted) {
    change(output, [&](NEXUS_AudioOutputSettings& s) {
        s.leftVolume = s.rightVolume = volume;
        // Only the low byte counts as the flag: 1 and -1 mute, 256 does not.
        s.muted = uint8_t(muted) != 0;
    });
}

void Nexus_Mute_Control(NEXUS_AudioOutput output, int muted) {
    change(output, [&](NEXUS_AudioOutputSettings& s) { s.muted = uint8_t(muted) != 0; });
}

void AudioDac_AudioOutput_ChannelMode_Control(int mode) { Nexus_AudioOutput_ChannelMode_Control(Player_Dac_Output(), mode); }
void SPDIF_AudioOutput_ChannelMode_Control(int mode) { Nexus_AudioOutput_ChannelMode_Control(Player_Spdif_Output(), mode); }
void HDMI_AudioOutput_ChannelMode_Control(int mode) { Nexus_AudioOutput_ChannelMode_Control(Player_Hdmi_Output(), mode); }

// Level 10, for instance, selects -2000, which is 20 dB below full.
void AudioDac_Volume_Control(int level) { Nexus_Volume_Control(Player_Dac_Output(), Norvo_Vol_Table[clamp_level(level)]); }
void SPDIF_Audio_Volume_Control(int level) {
    Nexus_Volume_Control(Player_Spdif_Output(), Norvo_Vol_Table[clamp_level(level)]);
}
void HDMI_Audio_Volume_Control(int level) {
    Nexus_Volume_Control(Player_Hdmi_Output(), Norvo_Vol_Table[clamp_level(level)]);
}

void AudioDac_AudioOutput_Control(int level, int muted) {
    Nexus_AudioOutput_Control(Player_Dac_Output(), Norvo_Vol_Table[clamp_level(level)], muted);
}
void SPDIF_AudioOutput_Control(int level, int muted) {
    Nexus_AudioOutput_Control(Player_Spdif_Output(), Norvo_Vol_Table[clamp_level(level)], muted);
}
void HDMI_AudioOutput_Control(int level, int muted) {
    Nexus_AudioOutput_Control(Player_Hdmi_Output(), Norvo_Vol_Table[clamp_level(level)], muted);
}

void debug_Set_DefaultAudioDacVolume(const char* caller, int line, int on) {
    KX20_LOG(1, "DAC default volume %d from %s:%d", on, caller ? caller : "?", line);
    // Values other than 0 and 1 are logged but change nothing.
    if (on != 0 && on != 1) return;
    change(Player_Dac_Output(), [&](NEXUS_AudioOutputSettings& s) {
        s.channelMode = NEXUS_AudioChannelMode(2);
        // Off is reached through the lowest volume; the mute flag stays as it was.
        s.leftVolume = s.rightVolume = on ? 0 : -9000;
    });
}

void player_BBE_Mute_On_Fade_Out_dummy_2() {
    // The volume is read once, at the start. From 85 the hook receives 17 down to 0, and only then
    // is the decoder stopped.
    for (int v = g_BBEVolume; v >= 0; v -= 5) Uart_Set_BBE_Volume_dummy(v / 5);
    if (audioDecoder) NEXUS_AudioDecoder_Stop(audioDecoder);
}

void player_BBE_Mute_Off_Fade_In_dummy_2() {
    // The decoder starts before the rise from 0, so sound is already running as the steps go up.
    // Without a decoder only the steps are made.
    if (audioDecoder) NEXUS_AudioDecoder_Start(audioDecoder, &audioProgram);
    // Reads g_BBEVolume again on each pass, so a change made meanwhile moves the end of the rise.
    for (int v = 0; v <= g_BBEVolume; v += 5) Uart_Set_BBE_Volume_dummy(v / 5);
}

void player_BBE_Mute_On_Fade_Out_dummy_1() {}
void player_BBE_Mute_Off_Fade_In_dummy_1() {}

void Uart_Set_BBE_Volume_dummy(int) {}
