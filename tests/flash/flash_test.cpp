// Image writes, the MAC record and the version text on the host's flash model.
#include <errno.h>
#include <string.h>
#include <unistd.h>

#include "catalogue/catalogue.h"
#include "core/core_services.h"
#include "core/flash.h"
#include "core/kx20.h"
#include "flash_test.h"
#include "host.h"

namespace {

using flashtest::FlashRoot;

struct Area {
    const char* name;
    int (*write)(const char*);
    uint32_t start;
    size_t smallest;
    size_t largest;
};
const Area kAreas[] = {
    {"kernel", Flash_kernel_update, 0x190000, 4096, 0x1000000 - 0x190000},
    {"logo", Flash_Logo_update, 0x090000, 256, 0x100000},
    {"loader", Flash_CFE_update, 0x000000, 256, 0x80000},
};

class FlashWrite : public FlashRoot {
  protected:
    int Run(int (*write)(const char*), const std::string& path, std::string* out = nullptr) {
        testing::internal::CaptureStdout();
        int rc = write(path.c_str());
        fflush(stdout);
        std::string o = testing::internal::GetCapturedStdout();
        if (out) *out = o;
        return rc;
    }
    // The flash equals the set-up one outside [from, to).
    void ExpectUntouchedOutside(size_t from, size_t to) {
        std::string flash = Flash();
        EXPECT_TRUE(flash.compare(0, from, initial_, 0, from) == 0) << "changed before 0x" << std::hex << from;
        EXPECT_TRUE(flash.compare(to, std::string::npos, initial_, to, std::string::npos) == 0)
            << "changed after 0x" << std::hex << to;
    }
};

TEST_F(FlashWrite, SmallestImageOfEachArea) {
    for (const Area& a : kAreas) {
        SCOPED_TRACE(a.name);
        root_.write("/dev/brcm0", initial_);
        Host_Flash_ClearRequests();
        std::string out;
        EXPECT_EQ(-1, Run(a.write, Image("short.img", a.smallest - 1), &out));
        EXPECT_NE(std::string::npos, out.find("file size err")) << out;
        EXPECT_TRUE(Host_Flash_Requests().empty());
        EXPECT_EQ(0, Run(a.write, Image("least.img", a.smallest), &out)) << out;
        std::string flash = Flash();
        EXPECT_EQ(ImageBytes(a.smallest), flash.substr(a.start, a.smallest));
        // A whole number of pages: nothing is written after the file's last byte.
        EXPECT_EQ(a.smallest / 256, Of(Host_FlashProgram).size());
        EXPECT_EQ(std::string(0x10000 - a.smallest, '\xFF'), flash.substr(a.start + a.smallest, 0x10000 - a.smallest));
        ExpectUntouchedOutside(a.start, a.start + 0x10000);
    }
}

TEST_F(FlashWrite, KernelOf65537BytesTwoBlocksAnd257Pages) {
    std::string out;
    ASSERT_EQ(0, Run(Flash_kernel_update, Image("vmlinuz", 65537), &out)) << out;
    std::vector<Host_FlashRequest> erases = Of(Host_FlashErase), pages = Of(Host_FlashProgram);
    ASSERT_EQ(2u, erases.size());
    EXPECT_EQ(0x190000u, erases[0].address);
    EXPECT_EQ(0x1A0000u, erases[1].address);
    EXPECT_EQ(0xD800u, erases[0].length);
    EXPECT_EQ(0xD800u, erases[1].length);
    ASSERT_EQ(257u, pages.size());
    for (size_t i = 0; i < pages.size(); ++i) {
        ASSERT_EQ(0x190000u + 256u * i, pages[i].address);
        ASSERT_EQ(256u, pages[i].length);
    }
    // The second erase comes right before the 257th page.
    std::vector<Host_FlashRequest> all = Host_Flash_Requests();
    ASSERT_GE(all.size(), 259u);
    EXPECT_EQ(Host_FlashErase, all[257].kind);
    EXPECT_EQ(0x1A0000u, all[258].address);
    // Then the written range is read back before the end.
    EXPECT_FALSE(Of(Host_FlashRead).empty());
    for (const Host_FlashRequest& r : Of(Host_FlashRead)) EXPECT_GE(r.address, 0x190000u);

    std::string flash = Flash(), file = ImageBytes(65537);
    EXPECT_TRUE(flash.compare(0x190000, 65537, file) == 0);
    EXPECT_EQ(std::string(255, '\xFF'), flash.substr(0x1A0001, 255));  // the last page: one byte, then 0xFF
    ExpectUntouchedOutside(0x190000, 0x1B0000);
}

TEST_F(FlashWrite, RefusedImagesLeaveTheFlashAlone) {
    struct Case {
        const char* what;
        const Area* area;
        size_t size;
        const char* sum;   // checksum file content; null: none, "" keep the one sha256sum wrote
        const char* says;  // part of the printed reason
    };
    const std::string wrong_sum = std::string(64, 'a') + "  image.bin\n";
    const Case cases[] = {
        {"kernel one byte over", &kAreas[0], 0x1000000 - 0x190000 + 1, "", "its area holds"},
        {"logo one byte over", &kAreas[1], 0x100001, "", "its area holds"},
        {"loader one byte over", &kAreas[2], 0x80001, "", "its area holds"},
        {"no checksum file", &kAreas[1], 5000, nullptr, "no checksum file"},
        {"wrong checksum", &kAreas[0], 70000, wrong_sum.c_str(), "does not match"},
        {"not a checksum line", &kAreas[2], 1000, "abc  image.bin\n", "not a sha256sum line"},
        {"empty checksum file", &kAreas[2], 1000, "\n", "not a sha256sum line"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Host_Flash_ClearRequests();
        std::string path = Image("image.bin", c.size, c.sum != nullptr);
        if (c.sum && *c.sum) root_.write(path + ".sha256", c.sum);
        std::string out;
        EXPECT_EQ(-1, Run(c.area->write, path, &out));
        EXPECT_NE(std::string::npos, out.find(c.says)) << out;
        EXPECT_NE(std::string::npos, out.find("refused")) << out;
        EXPECT_TRUE(Of(Host_FlashErase).empty());
        EXPECT_TRUE(Of(Host_FlashProgram).empty());
        EXPECT_TRUE(Flash() == initial_);
        unlink(root_.path(path + ".sha256").c_str());
    }
}

TEST_F(FlashWrite, ChecksumLineForms) {
    // sha256sum's binary-mode marker and upper-case digits are the same checksum.
    std::string path = Image("logo.raw", 3000);
    std::string line = root_.read(path + ".sha256");
    std::string hex = line.substr(0, 64);
    for (char& ch : hex) ch = char(toupper(static_cast<unsigned char>(ch)));
    root_.write(path + ".sha256", hex + " *logo.raw\n");
    std::string out;
    EXPECT_EQ(0, Run(Flash_Logo_update, path, &out)) << out;
    root_.write(path + ".sha256", hex);  // no newline, no name
    EXPECT_EQ(0, Run(Flash_Logo_update, path, &out)) << out;
    root_.write(path + ".sha256", hex + "0  logo.raw\n");  // 65 digits
    EXPECT_EQ(-1, Run(Flash_Logo_update, path, &out)) << out;
}

TEST_F(FlashWrite, FirstFailedRequestStopsTheWrite) {
    struct Case {
        const char* what;
        Host_FlashKind kind;
        unsigned after;
        bool silent;
        size_t requests_of_kind;  // how many of that kind were made
    } cases[] = {
        {"tenth page fails", Host_FlashProgram, 9, false, 10},
        {"second erase fails", Host_FlashErase, 1, false, 2},
        {"first erase fails", Host_FlashErase, 0, false, 1},
        {"a page is lost without an error", Host_FlashProgram, 300, true, 600},
        {"the read-back fails", Host_FlashRead, 0, false, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        root_.write("/dev/brcm0", initial_);
        Host_Flash_ClearRequests();
        Host_Flash_ClearFaults();
        Host_Flash_SetFault(c.kind, c.after, c.silent ? 0 : EIO, c.silent);
        std::string out;
        EXPECT_EQ(-1, Run(Flash_kernel_update, Image("k.img", 600 * 256), &out));
        EXPECT_EQ(c.requests_of_kind, Of(c.kind).size());
        std::vector<Host_FlashRequest> all = Host_Flash_Requests();
        ASSERT_FALSE(all.empty());
        if (!c.silent) {
            EXPECT_TRUE(all.back().failed);  // nothing after the failed request
            EXPECT_EQ(c.kind, all.back().kind);
            EXPECT_NE(std::string::npos, out.find("failed")) << out;
        } else {
            EXPECT_NE(std::string::npos, out.find("read-back differs")) << out;
        }
        ExpectUntouchedOutside(0x190000, 0x1C0000);
    }
}

TEST_F(FlashWrite, DeviceOrFileMissing) {
    std::string out;
    EXPECT_EQ(-1, Run(Flash_Logo_update, "/mnt/net2/update/none.raw", &out));
    EXPECT_NE(std::string::npos, out.find("open file:/mnt/net2/update/none.raw  fail\n")) << out;
    unlink(root_.path("/dev/brcm0").c_str());
    EXPECT_EQ(-1, Run(Flash_Logo_update, Image("logo.raw", 1000), &out));
    EXPECT_EQ("open fail\n", out);
}

// The MAC record of SN 123456789, byte by byte.
std::string mac_record_123456789() {
    std::string r(256, '\0');
    r[7] = '\x84';
    const unsigned char entry[8] = {0x4A, 0x31, 0x23, 0x45, 0x67, 0x89, 0, 0};
    for (int i = 0; i < 8; ++i) memcpy(&r[size_t(12 + 8 * i)], entry, 8);
    unsigned sum = 0x84 + 8 * (0x4A + 0x31 + 0x23 + 0x45 + 0x67 + 0x89);
    r[140] = r[141] = char(sum & 0xFF);
    return r;
}

class FlashMac : public FlashRoot {
  protected:
    void SetUp() override {
        FlashRoot::SetUp();
        snprintf(SN, sizeof SN, "%s", "123456789");
    }
    std::string Set() {
        testing::internal::CaptureStdout();
        Flash_MAC_set();
        fflush(stdout);
        return testing::internal::GetCapturedStdout();
    }
};

TEST_F(FlashMac, RecordWrittenOnceForTheSerialNumber) {
    std::string out = Set();
    EXPECT_NE(std::string::npos, out.find("Now set the MAC ")) << out;
    std::vector<Host_FlashRequest> erases = Of(Host_FlashErase), pages = Of(Host_FlashProgram);
    ASSERT_EQ(1u, erases.size());
    EXPECT_EQ(0x080000u, erases[0].address);
    EXPECT_EQ(8192u, erases[0].length);
    ASSERT_EQ(1u, pages.size());
    EXPECT_EQ(0x080000u, pages[0].address);
    std::string flash = Flash();
    EXPECT_EQ(mac_record_123456789(), flash.substr(0x080000, 256));
    EXPECT_EQ(std::string(8192 - 256, '\xFF'), flash.substr(0x080100, 8192 - 256));
    EXPECT_TRUE(flash.compare(0x082000, std::string::npos, initial_, 0x082000, std::string::npos) == 0);

    uint8_t got[24] = {0};
    Flash_MAC_get(got);
    EXPECT_EQ(0, memcmp(got, mac_record_123456789().data(), 24));

    // Already matching: read, printed, nothing erased or written.
    Host_Flash_ClearRequests();
    out = Set();
    EXPECT_NE(std::string::npos, out.find("MAC from Flash: 4a:31:23:45:67:89 \n")) << out;
    EXPECT_EQ(std::string::npos, out.find("Now set the MAC"));
    EXPECT_TRUE(Of(Host_FlashErase).empty());
    EXPECT_TRUE(Of(Host_FlashProgram).empty());

    // Another serial number rewrites the record.
    snprintf(SN, sizeof SN, "%s", "987654321");
    Host_Flash_ClearRequests();
    Set();
    EXPECT_EQ(1u, Of(Host_FlashErase).size());
    EXPECT_EQ(std::string("\x4A\x39\x87\x65\x43\x21", 6), Flash().substr(0x080000 + 12, 6));
}

TEST_F(FlashMac, NoSerialNumberNoWrite) {
    memset(SN, 0, sizeof SN);
    std::string out = Set();
    EXPECT_NE(std::string::npos, out.find("no machine serial number")) << out;
    EXPECT_TRUE(Of(Host_FlashErase).empty());
    EXPECT_TRUE(Flash() == initial_);
}

TEST_F(FlashMac, WithoutDeviceNothingHappens) {
    unlink(root_.path("/dev/brcm0").c_str());
    EXPECT_EQ("open fail\n", Set());
    uint8_t got[24];
    memset(got, 0x5A, sizeof got);
    testing::internal::CaptureStdout();
    Flash_MAC_get(got);
    snprintf(BCM_Driver_VER, sizeof BCM_Driver_VER, "%s", "old");
    Get_BCM_Driver_VER();
    fflush(stdout);
    EXPECT_EQ("open fail\nopen fail\n", testing::internal::GetCapturedStdout());
    for (uint8_t b : got) EXPECT_EQ(0x5A, b);
    EXPECT_STREQ("old", BCM_Driver_VER);
}

TEST_F(FlashMac, DriverVersionText) {
    testing::internal::CaptureStdout();
    Get_BCM_Driver_VER();
    fflush(stdout);
    EXPECT_EQ(std::string("BCM_Driver_VER is: ") + kHost_FlashVersionText + "\n", testing::internal::GetCapturedStdout());
    EXPECT_STREQ(kHost_FlashVersionText, BCM_Driver_VER);
    std::vector<Host_FlashRequest> log = Host_Flash_Requests();
    ASSERT_EQ(1u, log.size());
    EXPECT_EQ(Host_FlashVersion, log[0].kind);
}

TEST_F(FlashMac, TestReadOfAPage) {
    uint8_t got[40];
    ASSERT_EQ(0, Flash_Test_Read(got, sizeof got, 3));
    EXPECT_EQ(0, memcmp(got, initial_.data() + 0x088000 + 3 * 256, sizeof got));
}

}  // namespace
