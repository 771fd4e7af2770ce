/*
 * Fills the emulated flash with a known pattern before each test, keeps a copy in initial_ to
 * compare with, and supplies update images and a filtered copy of the request log.
 */
#include "flash_test.h"

#include <stdio.h>

#include "core/flash.h"
#include "host.h"

namespace flashtest {

// Values run from 0x11 to 0xF0, so a pattern byte can't pass for an erased 0xFF or a programmed
// 0x00.
uint8_t InitialByte(size_t i) { return uint8_t(0x11 + (i * 7 + (i >> 12)) % 0xE0); }

void FlashRoot::SetUp() {
    std::string flash(FLASH_SIZE, '\0');
    for (size_t i = 0; i < flash.size(); ++i) flash[i] = char(InitialByte(i));
    root_.write(Host_FlashDevicePath(), flash);
    initial_ = flash;
    Host_Flash_ClearRequests();
    Host_Flash_ClearFaults();
    Host_Flash_OnRequest(nullptr);
}

void FlashRoot::TearDown() {
    Host_Flash_OnRequest(nullptr);
    Host_Flash_ClearFaults();
}

std::string FlashRoot::ImageBytes(size_t size) {
    std::string s(size, '\0');
    // Repeats every 251 bytes, out of step with 256-byte pages, so neighbouring pages differ.
    for (size_t i = 0; i < size; ++i) s[i] = char((i * 131 + 17) % 251);
    return s;
}

std::string FlashRoot::Image(const std::string& name, size_t size, bool checksum) {
    std::string box = "/mnt/net2/update/" + name;
    root_.write(box, ImageBytes(size));
    // The cd makes the checksum file list the bare name, without the temporary root's path.
    if (checksum) {
        // The checksum file as a user makes it, with the real tool.
        std::string cmd = "cd " + Box_ShellQuote(root_.path("/mnt/net2/update")) + " && sha256sum " +
                          Box_ShellQuote(name) + " > " + Box_ShellQuote(name + ".sha256");
        EXPECT_EQ(0, system(cmd.c_str()));
    }
    return box;
}

std::vector<Host_FlashRequest> FlashRoot::Of(Host_FlashKind kind) const {
    std::vector<Host_FlashRequest> out;
    for (const Host_FlashRequest& r : Host_Flash_Requests())
        if (r.kind == kind) out.push_back(r);
    return out;
}

}  // namespace flashtest
