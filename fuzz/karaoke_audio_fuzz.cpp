// The karaoke sound line audio<SN>.dat and the learned amplifier-remote codes
// over arbitrary bytes: every level read lies in its range (treble and bass
// -7..7, the other five 0..8), and the codes file is taken only whole.
#include <stdio.h>
#include <string.h>

#include <string>

#include "core/pic.h"
#include "fuzz_support.h"
#include "kx20_vga/kx20_vga.h"
#include "player/bbe.h"
#include "setup/setup.h"
#include "temp_root.h"
#include "tv/tv.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static bool ready = [] {
        boxtest::UseMemoryRoot("karaoke-audio-fuzz");
        snprintf(SN, sizeof SN, "%s", "123456789");
        return true;
    }();
    (void)ready;
    const auto parts = fuzz::Cut(fuzz::Bytes(data, size), 2);
    fuzz::WriteBoxFile("/mnt/vod_tarn/audio123456789.dat", parts[0]);
    Treble_Value = Bass_Value = 0;
    Mic1_Value = Treble_Effect_Value = Bass_Effect_Value = Surroud_Effect_Value = Delay_Effect_Value = 4;
    Load_KARAOKE_Audio_Value();
    fuzz::Check(Treble_Value >= -7 && Treble_Value <= 7 && Bass_Value >= -7 && Bass_Value <= 7, "treble or bass");
    for (int v : {int(Mic1_Value), Treble_Effect_Value, Bass_Effect_Value, Surroud_Effect_Value, Delay_Effect_Value})
        fuzz::Check(v >= 0 && v <= 8, "an effect level");

    fuzz::WriteBoxFile("/mnt/vod_tarn/BoxK5R_KeyValue_norvo.dat", parts[1]);
    uint8_t before[16][4];
    memset(BoxK5R_KeyValue, 0xA5, sizeof BoxK5R_KeyValue);
    memcpy(before, BoxK5R_KeyValue, sizeof before);
    Read_BoxK5RKeyValue();
    if (parts[1].size() >= 64) fuzz::Check(memcmp(BoxK5R_KeyValue, parts[1].data(), 64) == 0, "the 64 code bytes");
    else fuzz::Check(memcmp(BoxK5R_KeyValue, before, sizeof before) == 0, "a short codes file changed the codes");
    return 0;
}
