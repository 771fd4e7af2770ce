// Both microcontroller packet parsers on arbitrary bytes: the parser state
// stays within its packets and the touch ring within its slots, whatever comes.
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "core/kx20.h"
#include "core/kx20_uart.h"
#include "fuzz_support.h"

namespace {

using fuzz::Check;

void reset_all() { fuzz::ResetSerialInput(); }

void check_state(const KeyParser& p, int max_packet) {
    Check(p.DataCount >= 0 && p.DataCount < max_packet, "packet position out of range");
    Check(p.DataCount == 0 || p.CodeType != 0, "a packet open without its type");
    Check(g_current_save_index >= 0 && g_current_save_index < TOUCH_RING_SIZE, "ring write index out of range");
    Check(g_current_read_index >= 0 && g_current_read_index < TOUCH_RING_SIZE, "ring read index out of range");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // The clock packet prints each of its bytes.
    static bool quiet = freopen("/dev/null", "w", stdout) != nullptr;
    (void)quiet;
    struct {
        void (*parse)(uint8_t);
        const KeyParser* state;
        int max;
    } const parsers[] = {
        {proc_key2, &g_key2_parser, PROC_KEY2_MAX_PACKET},
        {proc_key1, &g_key1_parser, PROC_KEY1_MAX_PACKET},
    };
    for (const auto& p : parsers) {
        reset_all();
        KernelToUser snapshot;
        for (size_t i = 0; i < size; ++i) {
            p.parse(data[i]);
            check_state(*p.state, p.max);
            // Snapshots in between, as the main loop takes them.
            if (i % 7 == 6) Copy(&snapshot, 1);
        }
        Copy(&snapshot, 1);
        check_state(*p.state, p.max);
    }
    return 0;
}
