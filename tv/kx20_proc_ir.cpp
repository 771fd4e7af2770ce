// The TV key dispatcher's key mailbox to the player thread.
#include "core/kx20.h"
#include "player/playlist.h"
#include "tv/tv.h"

volatile int TVMenu;

int SendIR(uint8_t key) {
    g_ir_key_received = key;
    if (key) {
        // The player takes one key per turn of its loop; between items it waits.
        for (int i = 0; i < 500 && g_ir_key_received != 0; ++i) Host_SleepMs(2);
    }
    return TVMenu;
}
