// BBE.dat and audio_effect.dat: load rules, defaults and the live values.
#include <stdio.h>
#include <string.h>

#include "catalogue/catalogue.h"
#include "catalogue/list_lines.h"
#include "core/kx20.h"
#include "host_port.h"
#include "player/bbe.h"
#include "tv/tv.h"

// Keeps two copies of the sound settings: records laid out like their files, and the live
// variables that are shown and changed. The Read functions load a record and set the live values,
// and write a default file when theirs cannot be opened or is too short. The Save functions check
// the ranges, bring the record up to date and write it whole. Which BBE values go live depends on
// g_basic_setting, so that has to be loaded before Read_BBESetting runs.
BBE_Information g_BBE_Infomation;
AudioEffect_Information g_AudioEffect_Infomation = {1, 1, 1, 1, 1, 1};

uint8_t BBE_Switch_Flag = 1;
char BBE_Default_Value = '0';
uint8_t Surround_Sound = 0;
// These levels differ from the factory pair -3 and -5. They stay in force if the default file
// cannot be written, or if the mode read in Read_BBESetting is none of '0', '1' and '2'.
int Bass_Value = 6;
int Treble_Value = -6;
int Mic2_Value = 1, Surroud_Effect_Value = 1, Bass_Effect_Value = 1, Treble_Effect_Value = 1, Delay_Effect_Value = 1;

namespace {

const char kBBEFile[] = "/mnt/vod_tarn/BBE.dat";
const char kEffectFile[] = "/mnt/vod_tarn/audio_effect.dat";
constexpr int kFactoryBass = -3, kFactoryTreble = -5;

void print_bbe() {
    printf("read BBE Setting: BBE_Switch_Flag=%d Surround_Sound=%d Bass_Value=%d Treble_Value=%d \n",
           BBE_Switch_Flag, Surround_Sound, Bass_Value, Treble_Value);
}

// A bass or treble out of range falls back to its factory value, live and in the record.
void check_levels() {
    // The bounds are inclusive: 7 passes, 8 becomes -3. The record is corrected too because a save
    // of the switch alone does not copy the live levels into it.
    if (Bass_Value < -7 || Bass_Value > 7) {
        fprintf(stderr, "(%s %d)invalid bass_value %d, set to default value\n", __FILE__, __LINE__, Bass_Value);
        Bass_Value = kFactoryBass;
        g_BBE_Infomation.bass = kFactoryBass;
    }
    if (Treble_Value < -7 || Treble_Value > 7) {
        fprintf(stderr, "(%s %d)invalid treble_value %d, set to default value\n", __FILE__, __LINE__, Treble_Value);
        Treble_Value = kFactoryTreble;
        g_BBE_Infomation.treble = kFactoryTreble;
    }
}

// missing tells a file that did not open from one that is too short, where the returned count is
// below size. The callers log the two cases differently but create a default for both.
size_t read_file(const char* path, void* data, size_t size, bool* missing) {
    FILE* f = Fopen_Regular_File(path);
    *missing = f == nullptr;
    if (!f) return 0;
    size_t got = fread(data, 1, size, f);
    fclose(f);
    return got;
}

void record_to_live() {
    Surround_Sound = g_BBE_Infomation.surround;
    Bass_Value = g_BBE_Infomation.bass;
    Treble_Value = g_BBE_Infomation.treble;
}

}  // namespace

int Read_BBESetting() {
    BBE_Information rec;
    bool missing = false;
    size_t got = read_file(kBBEFile, &rec, sizeof rec, &missing);
    if (missing) {
        printf("read bbe.dat error\n");
        printf("now,create default bbe.dat\n");
    } else if (got < sizeof rec) {
        printf("BBE.dat file size error\n");
    } else {
        // The record takes the file's content before the mode is looked at, so in factory mode the
        // operator's values are still there for the menu to bring back.
        g_BBE_Infomation = rec;
        // The mode picks the live values: '0' factory values with BBE on, '1' the operator's with
        // BBE on, '2' the operator's with BBE off. The live switch follows this mode, not the
        // switch byte of the file.
        const char mode = g_basic_setting.Audio_EffectRecordFlag;
        if (mode == '0') {
            BBE_Default_Value = '0';
            BBE_Switch_Flag = 1;
            Surround_Sound = 0;
            Bass_Value = kFactoryBass;
            Treble_Value = kFactoryTreble;
        } else if (mode == '1') {
            BBE_Default_Value = '1';
            BBE_Switch_Flag = 1;
            record_to_live();
        } else if (mode == '2') {
            BBE_Switch_Flag = 0;
            BBE_Default_Value = '1';
            // Set in the record so that the flag check below passes whatever the file held.
            g_BBE_Infomation.default_flag = '1';
            record_to_live();
        }
        // In mode '0' the live levels have just been set from the factory constants, so there is
        // nothing to check.
        if (mode != '0') check_levels();
        if (g_BBE_Infomation.default_flag != '0' && g_BBE_Infomation.default_flag != '1') {
            fprintf(stderr, "(%s %d)invalid bbe default_value %d, set to default value\n", __FILE__, __LINE__,
                    g_BBE_Infomation.default_flag);
            BBE_Default_Value = '0';
        }
        print_bbe();
        return 0;
    }
    // The default record: BBE off, factory values.
    BBE_Information def{};
    // The empty braces above have zeroed the record, so surround and reserved are 0 without being
    // set here.
    def.switch_flag = 0;
    def.default_flag = '0';
    def.bass = kFactoryBass;
    def.treble = kFactoryTreble;
    // The file is written before the record or the live values change, so a failed write returns
    // -1 with both as they were.
    if (Write_File_Atomic(kBBEFile, &def, sizeof def) != 0) {
        printf("create default bbe.dat error\n");
        return -1;
    }
    g_BBE_Infomation = def;
    BBE_Switch_Flag = 0;
    BBE_Default_Value = '0';
    Surround_Sound = 0;
    Bass_Value = kFactoryBass;
    Treble_Value = kFactoryTreble;
    print_bbe();
    return 0;
}

int Save_BBESetting(int all) {
    if (BBE_Default_Value == '0') return 0;  // factory values are never stored
    check_levels();
    // Without all, the switch is the one field copied from the live values; the full 12 bytes are
    // written either way.
    g_BBE_Infomation.switch_flag = BBE_Switch_Flag;
    if (all == 1) {
        g_BBE_Infomation.surround = Surround_Sound;
        g_BBE_Infomation.bass = Bass_Value;
        g_BBE_Infomation.default_flag = BBE_Default_Value;
        g_BBE_Infomation.treble = Treble_Value;
    }
    // The record has already changed when the write fails, so memory can be ahead of the file; the
    // caller learns of it from rc.
    int rc = Write_File_Atomic(kBBEFile, &g_BBE_Infomation, sizeof g_BBE_Infomation);
    if (rc != 0) printf("write bbe.dat error\n");
    Box_sync();
    return rc;
}

int Read_AudioEffect_Setting() {
    AudioEffect_Information rec;
    bool missing = false;
    size_t got = read_file(kEffectFile, &rec, sizeof rec, &missing);
    if (missing || got < sizeof rec) {
        if (missing) {
            printf("read audio_effect.dat error\n");
            printf("now,create default audio_effect.dat\n");
        } else {
            printf("audio_effect.dat file size error\n");
        }
        // Filling with the byte 1 gives level 1 in each field, because the fields are single
        // bytes.
        memset(&rec, 1, sizeof rec);
        // A failed write returns before the record and the live levels are touched, and the
        // operator's sound file is not applied either.
        if (Write_File_Atomic(kEffectFile, &rec, sizeof rec) != 0) {
            printf("create default audio_effect.dat error\n");
            return -1;
        }
    } else {
        printf("audio_effect.dat file size right\n");
    }
    Box_sync();
    g_AudioEffect_Infomation = rec;
    Mic1_Value = rec.mic1;
    Mic2_Value = rec.mic2;
    Surroud_Effect_Value = rec.surround;
    Bass_Effect_Value = rec.bass;
    Treble_Effect_Value = rec.treble;
    Delay_Effect_Value = rec.delay;
    // Has to follow the assignments above, which would otherwise overwrite the levels it sets.
    Load_KARAOKE_Audio_Value();
    return 0;
}

int Save_AudioEffect_Setting() {
    int mic1 = Mic1_Value;
    // Entry 0 is null because Mic1_Value has its own branches in the loop; levels[0] must not be
    // dereferenced.
    int* levels[6] = {nullptr, &Mic2_Value, &Surroud_Effect_Value, &Bass_Effect_Value, &Treble_Effect_Value,
                               &Delay_Effect_Value};
    int8_t* stored[6] = {&g_AudioEffect_Infomation.mic1,     &g_AudioEffect_Infomation.mic2,
                         &g_AudioEffect_Infomation.surround, &g_AudioEffect_Infomation.bass,
                         &g_AudioEffect_Infomation.treble,   &g_AudioEffect_Infomation.delay};
    static const char* const names[6] = {"mic1", "mic2", "surround", "bass", "treble", "delay"};
    for (int i = 0; i < 6; ++i) {
        int v = i == 0 ? mic1 : *levels[i];
        // The unsigned cast lets one comparison catch both ends: -1 becomes 4294967295 and fails
        // like 16, while 0 and 15 pass.
        if (unsigned(v) > 15u) {
            fprintf(stderr, "(%s %d)invalid %s effect value %d, set to default value\n", __FILE__, __LINE__, names[i], v);
            // A bad level becomes 1 both live and in the record, and the save goes on with the
            // others.
            v = 1;
            if (i == 0) Mic1_Value = 1;
            else *levels[i] = 1;
        }
        *stored[i] = int8_t(v);
    }
    printf("write audio_effect.dat right,sizeof (g_AudioEffect_Infomation)=%d\n", int(sizeof g_AudioEffect_Infomation));
    int rc = Write_File_Atomic(kEffectFile, &g_AudioEffect_Infomation, sizeof g_AudioEffect_Infomation);
    if (rc != 0) printf("write audio_effect.dat error\n");
    Box_sync();
    return rc;
}

void Send_BBE_Setup(int, int, int, int, int) {}
