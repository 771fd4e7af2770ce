// IR receiver 0, fed from the control port ("ir 0xA05FF708", "ir 0x... repeat").
#include <ctype.h>
#include <stdlib.h>
#include <string.h>

#include <deque>
#include <mutex>

#include "host.h"
#include "nexus_host.h"
#include "nexus_ir_input.h"

// Queues injected infrared codes for the one receiver that can be open, and tells its client
// through the dataReady callback. A code comes in as text through control_ir or directly through
// NexusHost_InjectIr, is appended to the queue of the open receiver, and stays there until
// NEXUS_IrInput_GetEvents takes it out. g_ir_mutex guards g_open, the queue and the settings;
// g_callback_mutex is held around the callback. Where both are taken, g_callback_mutex comes
// first.
struct NEXUS_IrInput {
    NEXUS_IrInputSettings settings;
    std::deque<NEXUS_IrInputEvent> queue;
};

namespace {

std::mutex g_ir_mutex;
NEXUS_IrInput* g_open = nullptr;     // receiver 0 while open
std::mutex g_callback_mutex;         // one callback at a time, as the platform's scheduler does

// "CODE" or "CODE repeat"; CODE a 32-bit number, 0x... hexadecimal or decimal,
// written out whole ("0x", "-1", "12ab" and a code past 32 bits are refused).
bool parse_ir(const std::string& args, uint32_t* code, bool* repeat) {
    const bool hex = args.size() >= 2 && args[0] == '0' && (args[1] == 'x' || args[1] == 'X');
    const unsigned base = hex ? 16 : 10;
    size_t at = hex ? 2 : 0, first = at;
    uint64_t v = 0;
    for (; at < args.size() && args[at] != ' '; ++at) {
        const int c = (unsigned char)args[at];
        // A character that is no digit of the base becomes 99 or a value from 10 up in neither
        // base, which the next check refuses.
        const unsigned d = isdigit(c) ? unsigned(c - '0') : hex && isxdigit(c) ? unsigned(tolower(c) - 'a' + 10) : 99;
        if (d >= base) return false;
        v = v * base + d;
        // Tested after each digit, so v stays below 2^36 and cannot wrap in 64 bits however long
        // the text is.
        if (v > 0xFFFFFFFFu) return false;
    }
    if (at == first) return false;
    *code = uint32_t(v);
    *repeat = args.compare(at, std::string::npos, " repeat") == 0;
    // What follows the code must be nothing or exactly " repeat"; "5 " fails both tests.
    return at == args.size() || *repeat;
}

std::string control_ir(const std::string& args) {
    uint32_t code;
    bool repeat;
    if (!parse_ir(args, &code, &repeat)) return "error: usage: ir CODE [repeat]";
    return NexusHost_InjectIr(code, repeat) ? "ok" : "error: no IR receiver open";
}

}  // namespace

void NEXUS_IrInput_GetDefaultSettings(NEXUS_IrInputSettings* settings) {
    if (!settings) return;
    memset(settings, 0, sizeof *settings);
    settings->repeatFilter = true;
}

NEXUS_IrInputHandle NEXUS_IrInput_Open(unsigned index, const NEXUS_IrInputSettings* settings) {
    if (index != 0) return nullptr;
    std::lock_guard<std::mutex> lock(g_ir_mutex);
    if (g_open) return nullptr;
    g_open = new NEXUS_IrInput;
    if (settings) g_open->settings = *settings;
    else NEXUS_IrInput_GetDefaultSettings(&g_open->settings);
    Host_Control_Register("ir", control_ir);
    // "keys": how many keys the loops were given, and the last one.
    Host_Control_Register("keys", [](const std::string&) { return Host_KeysGiven(); });
    return g_open;
}

void NEXUS_IrInput_Close(NEXUS_IrInputHandle handle) {
    if (!handle) return;
    // Waits for a running callback, so none is under way once the receiver is deleted. This must
    // not be called from the dataReady callback, which would lock the same mutex twice.
    std::lock_guard<std::mutex> cb(g_callback_mutex);
    std::lock_guard<std::mutex> lock(g_ir_mutex);
    if (handle == g_open) g_open = nullptr;
    delete handle;
}

NEXUS_Error NEXUS_IrInput_GetEvents(NEXUS_IrInputHandle handle, NEXUS_IrInputEvent* events, size_t num_events,
                                    size_t* num_returned, bool* overflow) {
    if (!handle || !events || !num_returned) return NEXUS_INVALID_PARAMETER;
    std::lock_guard<std::mutex> lock(g_ir_mutex);
    size_t n = 0;
    while (n < num_events && !handle->queue.empty()) {
        events[n++] = handle->queue.front();
        handle->queue.pop_front();
    }
    *num_returned = n;
    // The queue has no size limit, so no event is dropped; those beyond num_events wait for the
    // next call.
    if (overflow) *overflow = false;
    return NEXUS_SUCCESS;
}

bool NexusHost_InjectIr(uint32_t code, bool repeat) {
    std::lock_guard<std::mutex> cb(g_callback_mutex);
    NEXUS_CallbackDesc desc;
    {
        std::lock_guard<std::mutex> lock(g_ir_mutex);
        if (!g_open) return false;
        g_open->queue.push_back({code, repeat});
        // Copied here and called after g_ir_mutex is released, so the callback can call
        // NEXUS_IrInput_GetEvents, which takes that mutex.
        desc = g_open->settings.dataReady;
    }
    if (desc.callback) desc.callback(desc.context, desc.param);
    return true;
}

bool NexusHost_IrSettings(NEXUS_IrInputSettings* out) {
    std::lock_guard<std::mutex> lock(g_ir_mutex);
    if (!g_open) return false;
    if (out) *out = g_open->settings;
    return true;
}
