// The host's flash model: the three requests decoded from the program's
// buffers, the version answer, malformed requests, faults and the open.
#include <errno.h>
#include <fcntl.h>
#include <string.h>
#include <unistd.h>

#include "core/flash.h"
#include "flash_device.h"
#include "flash_test.h"
#include "host.h"

namespace {

using flashtest::FlashRoot;
using flashtest::InitialByte;

class FlashModel : public FlashRoot {
  protected:
    void SetUp() override {
        // Writes the image first: without one the open below fails.
        FlashRoot::SetUp();
        fd_ = Box_open("/dev/brcm0", O_RDWR);
        ASSERT_GE(fd_, 0);
    }
    void TearDown() override {
        close(fd_);
        FlashRoot::TearDown();
    }
    ssize_t Erase(uint32_t address, size_t arg) {
        // Four fixed bytes, then the address with its low byte first: 0x190000 goes as 00 00 19
        // 00.
        uint8_t rq[8] = {0x0A, 0x05, 0x05, 0x0A, uint8_t(address), uint8_t(address >> 8), uint8_t(address >> 16),
                         uint8_t(address >> 24)};
        // arg is the erase length sent as the write count, not the size of rq, which stays 8
        // bytes. Success returns arg.
        return Box_DeviceWrite(fd_, rq, arg);
    }
    ssize_t Program(uint32_t address, uint8_t fill, size_t arg = 256) {
        uint8_t rq[260];
        memcpy(rq, &address, 4);  // little-endian host
        memset(rq + 4, fill, 256);
        // The count covers the 256 data bytes alone, not the 4 address bytes before them.
        return Box_DeviceWrite(fd_, rq, arg);
    }
    std::string Read(uint32_t address, size_t n, ssize_t* rc = nullptr) {
        // One buffer takes the address in and the data out, so it needs 4 bytes even when n is
        // smaller. With n = 10 and address 0 it is all zero, which asks for the version instead of
        // flash.
        std::string buf(std::max<size_t>(n, 4), '\0');
        memcpy(buf.data(), &address, 4);
        ssize_t r = Box_DeviceRead(fd_, buf.data(), n);
        if (rc) *rc = r;
        buf.resize(n);
        return buf;
    }
    int fd_ = -1;
};

TEST_F(FlashModel, ReadAnswersTheFlashAtTheAddress) {
    ssize_t rc = 0;
    std::string got = Read(0x123456, 300, &rc);
    EXPECT_EQ(300, rc);
    EXPECT_EQ(initial_.substr(0x123456, 300), got);
}

TEST_F(FlashModel, EraseLengthsAndAlignment) {
    // 0xD800 erases a whole 64 KB block and 8192 an 8 KB one, each only at a multiple of the size
    // erased. 0x10000 is refused as a length although that many bytes go.
    struct Case {
        uint32_t address;
        size_t arg;
        bool ok;
        size_t erased;  // bytes from the address that become 0xFF
    } cases[] = {
        {0x190000, 0xD800, true, 0x10000}, {0x080000, 8192, true, 8192}, {0x082000, 8192, true, 8192},
        {0x190100, 0xD800, false, 0},      {0x081000, 8192, false, 0},   {0x190000, 0x10000, false, 0},
        {0x190000, 4096, false, 0},        {FLASH_SIZE, 0xD800, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << c.address << " arg " << c.arg);
        // Restores the pattern through the file while fd_ stays open, so no case sees an earlier
        // erase.
        root_.write("/dev/brcm0", initial_);
        errno = 0;
        ssize_t rc = Erase(c.address, c.arg);
        std::string flash = Flash();
        if (!c.ok) {
            EXPECT_EQ(-1, rc);
            EXPECT_EQ(EINVAL, errno);
            // Compared inside EXPECT_TRUE so that a mismatch doesn't print the whole flash.
            EXPECT_TRUE(flash == initial_);
            continue;
        }
        EXPECT_EQ(ssize_t(c.arg), rc);
        EXPECT_EQ(std::string(c.erased, '\xFF'), flash.substr(c.address, c.erased));
        // Nothing before or after the block changes.
        EXPECT_EQ(initial_.substr(0, c.address), flash.substr(0, c.address));
        EXPECT_EQ(initial_.substr(c.address + c.erased), flash.substr(c.address + c.erased));
    }
}

TEST_F(FlashModel, ProgramOnlyClearsBits) {
    ASSERT_EQ(0xD800, Erase(0x090000, 0xD800));
    ASSERT_EQ(256, Program(0x090100, 0xF0));
    ASSERT_EQ(256, Program(0x090100, 0x3C));  // without an erase: F0 AND 3C
    std::string flash = Flash();
    EXPECT_EQ(std::string(256, '\x30'), flash.substr(0x090100, 256));
    EXPECT_EQ(std::string(256, '\xFF'), flash.substr(0x090000, 256));
    EXPECT_EQ(std::string(256, '\xFF'), flash.substr(0x090200, 256));
    // Over the unerased pattern the result is the AND of both.
    ASSERT_EQ(256, Program(0x300000, 0x0F));
    flash = Flash();
    // At 0x300000 the pattern byte is 0x71, so 0x0F programmed over it leaves 0x01.
    for (size_t i = 0; i < 256; ++i) ASSERT_EQ(uint8_t(InitialByte(0x300000 + i) & 0x0F), uint8_t(flash[0x300000 + i]));
}

TEST_F(FlashModel, MalformedProgramsAreRefused) {
    // In turn: an address off the 256-byte page, a count too short, one too long, a page running
    // over the end, and an aligned page wholly past it.
    struct Case {
        uint32_t address;
        size_t arg;
    } cases[] = {{0x090080, 256}, {0x090000, 255}, {0x090000, 512}, {FLASH_SIZE - 128, 256}, {FLASH_SIZE, 256}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << c.address << " arg " << c.arg);
        errno = 0;
        EXPECT_EQ(-1, Program(c.address, 0x00, c.arg));
        EXPECT_EQ(EINVAL, errno);
    }
    EXPECT_TRUE(Flash() == initial_);
    ssize_t rc = 0;
    // Ends one byte past the flash: the whole read fails instead of returning the 10 bytes that
    // exist.
    Read(FLASH_SIZE - 10, 11, &rc);
    EXPECT_EQ(-1, rc);
}

TEST_F(FlashModel, AllZeroTenByteReadIsTheVersion) {
    uint8_t rq[10] = {0};
    ASSERT_EQ(10, Box_DeviceRead(fd_, rq, 10));
    EXPECT_EQ(0, memcmp(rq, kHost_FlashVersionText, 10));
    EXPECT_EQ(10u, strlen(kHost_FlashVersionText));
    // Other reads at address 0 are flash.
    EXPECT_EQ(initial_.substr(0, 11), Read(0, 11));
    // The address is still 0, but the fifth byte is set: all ten bytes must be zero to ask for the
    // version.
    uint8_t rq2[10] = {0, 0, 0, 0, 1};
    ASSERT_EQ(10, Box_DeviceRead(fd_, rq2, 10));
    EXPECT_EQ(0, memcmp(rq2, initial_.data(), 10));
}

TEST_F(FlashModel, FaultsPerKindAndTheLog) {
    // Two more programs succeed, then each later one fails with EIO, not just the third.
    Host_Flash_SetFault(Host_FlashProgram, 2, EIO);
    EXPECT_EQ(256, Program(0x400000, 0x00));
    EXPECT_EQ(256, Program(0x400100, 0x00));
    errno = 0;
    EXPECT_EQ(-1, Program(0x400200, 0x00));
    EXPECT_EQ(EIO, errno);
    EXPECT_EQ(-1, Program(0x400300, 0x00));
    EXPECT_EQ(0xD800, Erase(0x410000, 0xD800));  // other kinds go on
    std::string flash = Flash();
    EXPECT_EQ(std::string(512, '\0'), flash.substr(0x400000, 512));
    EXPECT_EQ(initial_.substr(0x400200, 512), flash.substr(0x400200, 512));

    Host_Flash_SetFault(Host_FlashErase, 0, 0, true);  // reports success, erases nothing
    EXPECT_EQ(0xD800, Erase(0x420000, 0xD800));
    EXPECT_EQ(initial_.substr(0x420000, 0x10000), Flash().substr(0x420000, 0x10000));
    // Without the fourth argument, a zero error code lifts the fault and the same erase takes
    // effect.
    Host_Flash_SetFault(Host_FlashErase, 0, 0);
    EXPECT_EQ(0xD800, Erase(0x420000, 0xD800));
    EXPECT_EQ(std::string(0x10000, '\xFF'), Flash().substr(0x420000, 0x10000));

    std::vector<Host_FlashRequest> log = Host_Flash_Requests();
    // Four programs and three erases: failed and faked requests are logged too, in the order sent.
    ASSERT_EQ(7u, log.size());
    EXPECT_EQ(Host_FlashProgram, log[2].kind);
    EXPECT_EQ(0x400200u, log[2].address);
    EXPECT_TRUE(log[2].failed);
    EXPECT_FALSE(log[1].failed);
    EXPECT_EQ(Host_FlashErase, log[4].kind);
    // The log holds the length as sent, not the 0x10000 bytes erased.
    EXPECT_EQ(0xD800u, log[4].length);
    EXPECT_EQ(0x410000u, log[4].address);
}

// Uses a bare TempRoot because FlashRoot would already have written an image.
TEST(FlashModelOpen, NoImageNoDevice) {
    boxtest::TempRoot root;
    EXPECT_LT(Box_open("/dev/brcm0", O_RDWR), 0);
    ASSERT_EQ(0, Host_Flash_MakeImage(0x20000));
    int fd = Box_open("/dev/brcm0", O_RDWR);
    ASSERT_GE(fd, 0);
    EXPECT_EQ(std::string(0x20000, '\xFF'), Host_Flash_Image());
    close(fd);
    // An ordinary file is read and written as it is.
    root.write("/tmp/plain", "abcdef");
    int pf = Box_open("/tmp/plain", O_RDWR);
    char buf[10] = {0};
    // On the flash device ten zero bytes would ask for the version; here they are plain buffer
    // space. The read stops at the file's 6 bytes, and the zeros left over end the string.
    EXPECT_EQ(6, Box_DeviceRead(pf, buf, sizeof buf));
    EXPECT_STREQ("abcdef", buf);
    close(pf);
}

}  // namespace
