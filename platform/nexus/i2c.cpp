// I2C channels. The platform opens all of them at start; transfers go to the
// device simulator over the link socket, or to an in-process test device.
#include <stdio.h>
#include <string.h>

#include <map>
#include <mutex>

#include "nexus_i2c.h"
#include "nexus_link.h"
#include "nexus_link_internal.h"

// Checks I2C calls against a fixed table of channels and carries out the transfers. A handle is
// the address of a table entry, so opening and closing allocate nothing and just flip its open
// flag. Write and Read first validate the handle, then look for an in-process device attached to
// that channel; without one they send a text request through NexusLink_Transfer and interpret the
// reply. Two mutexes split the state: g_i2c_mutex guards the open flags and settings,
// g_transfer_mutex the device map and whole transfers.
struct NEXUS_I2c {
    unsigned channel;
    bool open;
    NEXUS_I2cSettings settings;
};

namespace {

std::mutex g_i2c_mutex;
// The entries start open, so NEXUS_I2c_Open returns null for a channel until NEXUS_I2c_Close has
// been called on it. The index of an entry must equal its channel number.
NEXUS_I2c g_channels[NEXUS_NUM_I2C_CHANNELS] = {
    {0, true, {NEXUS_I2cClockRate_e100Khz, false, false, 0}},
    {1, true, {NEXUS_I2cClockRate_e100Khz, false, false, 0}},
    {2, true, {NEXUS_I2cClockRate_e100Khz, false, false, 0}},
    {3, true, {NEXUS_I2cClockRate_e100Khz, false, false, 0}},
};
// Serialises whole transfers across channels, the in-process devices included.
std::mutex g_transfer_mutex;

std::map<unsigned, NexusHost_I2cDevice>& devices() {
    static auto* m = new std::map<unsigned, NexusHost_I2cDevice>;
    return *m;
}

// Compares addresses without dereferencing h, so null or a stray pointer is simply refused.
bool is_channel(NEXUS_I2cHandle h) {
    for (auto& c : g_channels)
        if (h == &c) return true;
    return false;
}

bool valid_open(NEXUS_I2cHandle h) {
    if (!is_channel(h)) return false;
    std::lock_guard<std::mutex> lock(g_i2c_mutex);
    return h->open;
}

std::string hex(const uint8_t* data, size_t length) {
    std::string s;
    char b[3];
    for (size_t i = 0; i < length; ++i) {
        snprintf(b, sizeof b, "%02x", data[i]);
        s += b;
    }
    return s;
}

int nibble(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

}  // namespace

// Called by the platform's configuration: the handles it opened at start.
NEXUS_I2cHandle NexusI2c_PlatformHandle(unsigned channel) {
    return channel < NEXUS_NUM_I2C_CHANNELS ? &g_channels[channel] : nullptr;
}

void NEXUS_I2c_GetDefaultSettings(NEXUS_I2cSettings* settings) {
    if (!settings) return;
    memset(settings, 0, sizeof *settings);
    settings->clockRate = NEXUS_I2cClockRate_e100Khz;
}

NEXUS_I2cHandle NEXUS_I2c_Open(unsigned channel, const NEXUS_I2cSettings* settings) {
    if (channel >= NEXUS_NUM_I2C_CHANNELS) return nullptr;
    std::lock_guard<std::mutex> lock(g_i2c_mutex);
    NEXUS_I2c* c = &g_channels[channel];
    if (c->open) return nullptr;  // one owner at a time
    c->open = true;
    if (settings) c->settings = *settings;
    else NEXUS_I2c_GetDefaultSettings(&c->settings);
    return c;
}

void NEXUS_I2c_Close(NEXUS_I2cHandle handle) {
    if (!is_channel(handle)) return;
    std::lock_guard<std::mutex> lock(g_i2c_mutex);
    handle->open = false;
}

NEXUS_Error NEXUS_I2c_GetSettings(NEXUS_I2cHandle handle, NEXUS_I2cSettings* settings) {
    // valid_open locks g_i2c_mutex itself and lets go again, so it has to run before the lock
    // below; std::mutex is not recursive.
    if (!settings || !valid_open(handle)) return NEXUS_INVALID_PARAMETER;
    std::lock_guard<std::mutex> lock(g_i2c_mutex);
    *settings = handle->settings;
    return NEXUS_SUCCESS;
}

NEXUS_Error NEXUS_I2c_SetSettings(NEXUS_I2cHandle handle, const NEXUS_I2cSettings* settings) {
    if (!settings || !valid_open(handle)) return NEXUS_INVALID_PARAMETER;
    std::lock_guard<std::mutex> lock(g_i2c_mutex);
    handle->settings = *settings;
    return NEXUS_SUCCESS;
}

NEXUS_Error NEXUS_I2c_Write(NEXUS_I2cHandle handle, uint16_t chipAddr, uint8_t subAddr, const uint8_t* data,
                            size_t length) {
    // A zero length may come with a null data pointer; hex then yields an empty string.
    if (!valid_open(handle) || (length && !data)) return NEXUS_INVALID_PARAMETER;
    std::lock_guard<std::mutex> lock(g_transfer_mutex);
    auto it = devices().find(handle->channel);
    if (it != devices().end()) {
        bool ok = it->second.write && it->second.write(chipAddr, subAddr, data, length);
        return ok ? NEXUS_SUCCESS : NEXUS_UNKNOWN;
    }
    char head[64];
    // Channel 1, chip 0x50, sub-address 0x10 and the bytes 01 ff give "i2c-write 1 50 10 01ff".
    snprintf(head, sizeof head, "i2c-write %x %x %x ", handle->channel, chipAddr, subAddr);
    std::string reply;
    if (!NexusLink_Transfer(head + hex(data, length), &reply)) return NEXUS_TIMEOUT;
    return reply == "ok" ? NEXUS_SUCCESS : NEXUS_UNKNOWN;
}

NEXUS_Error NEXUS_I2c_Read(NEXUS_I2cHandle handle, uint16_t chipAddr, uint8_t subAddr, uint8_t* data,
                           size_t length) {
    if (!valid_open(handle) || !data || length == 0) return NEXUS_INVALID_PARAMETER;
    std::lock_guard<std::mutex> lock(g_transfer_mutex);
    auto it = devices().find(handle->channel);
    if (it != devices().end()) {
        bool ok = it->second.read && it->second.read(chipAddr, subAddr, data, length);
        return ok ? NEXUS_SUCCESS : NEXUS_UNKNOWN;
    }
    char req[64];
    snprintf(req, sizeof req, "i2c-read %x %x %x %zx", handle->channel, chipAddr, subAddr, length);
    std::string reply;
    if (!NexusLink_Transfer(req, &reply)) return NEXUS_TIMEOUT;
    // For length 2 the reply must look like "ok 01ff", exactly 3 + 2 * 2 = 7 characters. This
    // check keeps the indexes in the loop in range.
    if (reply.compare(0, 3, "ok ") != 0 || reply.size() != 3 + 2 * length) return NEXUS_UNKNOWN;
    for (size_t i = 0; i < length; ++i) {
        int hi = nibble(reply[3 + 2 * i]), lo = nibble(reply[4 + 2 * i]);
        // Bytes decoded before a bad digit stay in data, so the buffer counts only on success.
        if (hi < 0 || lo < 0) return NEXUS_UNKNOWN;
        data[i] = uint8_t(hi << 4 | lo);
    }
    return NEXUS_SUCCESS;
}

// Replaces a device already attached to the channel. Sharing g_transfer_mutex with the transfers
// rules out a swap during one; a device's own functions run under that mutex and so must not start
// transfers, attach or detach.
void NexusHost_AttachI2cDevice(unsigned channel, NexusHost_I2cDevice device) {
    std::lock_guard<std::mutex> lock(g_transfer_mutex);
    devices()[channel] = std::move(device);
}

void NexusHost_DetachI2cDevice(unsigned channel) {
    std::lock_guard<std::mutex> lock(g_transfer_mutex);
    devices().erase(channel);
}
