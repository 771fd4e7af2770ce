// kx20-fixture: writes box data into a box root from a small description.
#include <stdio.h>
#include <stdlib.h>

#include <fstream>
#include <iostream>
#include <sstream>

#include "fixture.h"
#include "host.h"

namespace {

// The words, keys and defaults listed here repeat what Apply and song_field accept, so a change
// there has to be made here too.
const char kUsage[] =
    "usage: kx20-fixture ROOT DESCRIPTION   (a file, or - for standard input)\n"
    "       kx20-fixture ROOT --synthetic SONGS SINGERS [SEED] [DISK]\n"
    "\n"
    "Description lines (# starts a comment):\n"
    "  sn DIGITS9                       serial number naming the settings files (default 123456789)\n"
    "  basicsetting [B=V ...]           basicsetting<SN>.dat: a new box's bytes, byte B set to V\n"
    "  setup [B=V ...]                  setup<SN>.dat likewise (V a number, 0x.. or 'c')\n"
    "  volume TEXT                      volume<SN>.txt holding TEXT\n"
    "  password DIGITS6                 password<SN>.dat (mode 0600)\n"
    "  disk N                           later songs and singers go to /mnt/netN/vod_tarn (default 1)\n"
    "  song NUMBER|NAME|SINGER[|k=v ...] one song; 5-digit numbers go to song_kx20.txt, 8-digit to\n"
    "                                   song_kx20_8.txt; keys mode lang cat sspell words kind dance\n"
    "                                   type spell volume flag flag2 bg\n"
    "  singer CODE|NAME                 one line of singer_kx20.txt\n"
    "  synthetic SONGS SINGERS [SEED]   a generated catalogue (a fifth of the songs 5-digit)\n"
    "  top FILE|NUMBER,NUMBER,...       top-list file of /mnt/vod_tarn (top1_8.txt ...) of songs above\n"
    "  favourites MEMBER|NUMBER,...     a member's favourites files (collection/love<MEMBER>.txt, _8.txt)\n"
    "  orderpy                          the order list's letter keys (/mnt/prog_tarn/orderpy.txt)\n"
    "  file /BOX/PATH|TEXT              any small file (\\n for a line end)\n";

}  // namespace

// Brings the three kinds of input, a file, standard input or --synthetic, into one description
// text for Apply. Exit code 2 means wrong arguments, 1 a failure while working.
int main(int argc, char** argv) {
    if (argc < 3) {
        fputs(kUsage, stderr);
        return 2;
    }
    // Has to happen before Apply, whose writes are resolved against this root.
    if (Box_SetRoot(argv[1]) != 0) {
        fprintf(stderr, "kx20-fixture: cannot use %s\n", argv[1]);
        return 1;
    }
    std::string description;
    if (std::string(argv[2]) == "--synthetic") {
        if (argc < 5) {
            fputs(kUsage, stderr);
            return 2;
        }
        description = "disk " + std::string(argc > 6 ? argv[6] : "1") + "\nsynthetic " + argv[3] + " " + argv[4] +
                      " " + (argc > 5 ? argv[5] : "1") + "\n";
    } else if (std::string(argv[2]) == "-") {
        std::stringstream ss;
        ss << std::cin.rdbuf();
        description = ss.str();
    } else {
        // Names may hold GBK bytes, so the file is read in binary and passed on byte for byte.
        std::ifstream f(argv[2], std::ios::binary);
        if (!f) {
            fprintf(stderr, "kx20-fixture: cannot read %s\n", argv[2]);
            return 1;
        }
        std::stringstream ss;
        ss << f.rdbuf();
        description = ss.str();
    }
    std::string error;
    if (fixture::Apply(description, &error) != 0) {
        fprintf(stderr, "kx20-fixture: %s\n", error.c_str());
        return 1;
    }
    return 0;
}
