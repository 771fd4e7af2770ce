// Boot flash maintenance. Every request to the driver is checked; an image is
// refused before the first erase unless it fits its area and matches its
// checksum file, and a write counts as done only once it reads back equal.
#include <ctype.h>
#include <errno.h>
#include <fcntl.h>
#include <stdio.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include <openssl/evp.h>

#include <string>
#include <vector>

#include "catalogue/catalogue.h"
#include "catalogue/list_lines.h"
#include "core/core_services.h"
#include "core/flash.h"
#include "core/fonts.h"
#include "core/kx20.h"
#include "core/pic.h"
#include "flash_device.h"
#include "tv/tv.h"

char BCM_Driver_VER[11];

namespace {

const char kDevice[] = "/dev/brcm0";
const size_t kPage = BRCM_PAGE;
const size_t kBlock = 0x10000;  // image areas are erased and written by 64 KB blocks
const size_t kMacRecord = 256;
const uint32_t kPanel = 0xff0080c0;
const uint32_t kWhite = 0xFFFFFFFF;

struct FlashArea {
    const char* title;  // GBK
    uint32_t start;
    size_t smallest;
    size_t largest;
};

// "指令:更新Kernel", "指令:更新Logo", "指令:更新Loader" in GBK.
const FlashArea kKernel = {"\xd6\xb8\xc1\xee:\xb8\xfc\xd0\xc2Kernel", FLASH_KERNEL_ADDRESS, 4096, FLASH_KERNEL_AREA};
const FlashArea kLogo = {"\xd6\xb8\xc1\xee:\xb8\xfc\xd0\xc2Logo", FLASH_LOGO_ADDRESS, 256, FLASH_LOGO_AREA};
const FlashArea kLoader = {"\xd6\xb8\xc1\xee:\xb8\xfc\xd0\xc2Loader", FLASH_LOADER_ADDRESS, 256, FLASH_LOADER_AREA};

void put_le32(uint8_t* p, uint32_t v) {
    p[0] = uint8_t(v), p[1] = uint8_t(v >> 8), p[2] = uint8_t(v >> 16), p[3] = uint8_t(v >> 24);
}

int open_device() {
    int fd = Box_open(kDevice, O_RDWR);
    if (fd < 0) printf("open fail\n");
    return fd;
}

// length bytes of flash at the address; true when all arrived.
bool flash_read(int fd, uint32_t address, uint8_t* out, size_t length) {
    if (length < 4) {
        uint8_t tmp[4];
        if (!flash_read(fd, address, tmp, 4)) return false;
        memcpy(out, tmp, length);
        return true;
    }
    memset(out, 0, length);
    put_le32(out, address);
    return Box_DeviceRead(fd, out, length) == ssize_t(length);
}

bool flash_erase(int fd, uint32_t address, size_t length_arg) {
    uint8_t rq[8];
    memcpy(rq, BRCM_ERASE_MARK, 4);
    put_le32(rq + 4, address);
    if (Box_DeviceWrite(fd, rq, length_arg) >= 0) return true;
    printf("flash erase at 0x%06x failed: %s\n", unsigned(address), strerror(errno));
    return false;
}

// One page: the data, filled up with 0xFF.
bool flash_program(int fd, uint32_t address, const uint8_t* data, size_t n) {
    uint8_t rq[4 + kPage];
    put_le32(rq, address);
    memset(rq + 4, 0xFF, kPage);
    memcpy(rq + 4, data, n);
    if (Box_DeviceWrite(fd, rq, kPage) >= 0) return true;
    printf("flash program at 0x%06x failed: %s\n", unsigned(address), strerror(errno));
    return false;
}

// The box centred on x = 360 with the text over it, where the percentage goes.
void show_progress_text(const char* text) {
    int len = int(strlen(text));
    QVBox(uint16_t(355 - 8 * len), 224, uint16_t(440 - 8 * len), 269, kPanel);
    show_str32(uint16_t((360 - 8 * len) & ~7), 229, kWhite, kPanel, text);
}

void show_failure() {
    const char* text = Program_update[5];
    if (text) show_progress_text(text);
}

// Hex SHA-256 of the data (64 lower-case digits), "" when the digest fails.
std::string sha256_hex(const std::vector<uint8_t>& data) {
    unsigned char md[EVP_MAX_MD_SIZE];
    unsigned int n = 0;
    if (EVP_Digest(data.data(), data.size(), md, &n, EVP_sha256(), nullptr) != 1 || n != 32) return "";
    static const char hex[] = "0123456789abcdef";
    std::string out;
    for (unsigned i = 0; i < n; ++i) out += hex[md[i] >> 4], out += hex[md[i] & 15];
    return out;
}

bool read_whole(int fd, std::vector<uint8_t>* out, size_t size) {
    out->resize(size);
    size_t got = 0;
    while (got < size) {
        ssize_t n = Box_read(fd, out->data() + got, size - got);
        if (n <= 0) return false;
        got += size_t(n);
    }
    uint8_t extra;
    return Box_read(fd, &extra, 1) == 0;  // the file did not grow meanwhile
}

// Every page written, file bytes and 0xFF fill, read back and compared.
bool verify(int dev, uint32_t start, const std::vector<uint8_t>& data) {
    const size_t end = (data.size() + kPage - 1) / kPage * kPage;
    std::vector<uint8_t> chunk(kBlock);
    for (size_t off = 0; off < end; off += kBlock) {
        size_t n = std::min(kBlock, end - off);
        if (!flash_read(dev, uint32_t(start + off), chunk.data(), n)) {
            printf("flash read-back at 0x%06x failed\n", unsigned(start + off));
            return false;
        }
        for (size_t i = 0; i < n; ++i) {
            uint8_t want = off + i < data.size() ? data[off + i] : 0xFF;
            if (chunk[i] != want) {
                printf("flash read-back differs at 0x%06x\n", unsigned(start + off + i));
                return false;
            }
        }
    }
    return true;
}

int write_image(const char* path, const FlashArea& area) {
    int dev = open_device();
    if (dev < 0) return -1;
    int file = path ? Open_Regular_File(path) : -1;
    if (file < 0) {
        printf("open file:%s  fail\n", path ? path : "");
        Box_close(dev);
        return -1;
    }
    struct stat st;
    if (Box_fstat(file, &st) != 0 || size_t(st.st_size) < area.smallest) {
        printf("file size err\n");
        Box_close(file);
        Box_close(dev);
        return -1;
    }
    const size_t size = size_t(st.st_size);
    const int title_len = int(strlen(area.title));
    show_str32(uint16_t((360 - 8 * title_len) & ~7), 179, kWhite, kPanel, area.title);

    // Refusals before the first erase leave the flash as it was.
    auto refuse = [&]() {
        show_failure();
        Box_close(file);
        Box_close(dev);
        return -1;
    };
    if (size > area.largest) {
        printf("image %s is %zu bytes, its area holds %zu: image refused\n", path, size, area.largest);
        return refuse();
    }
    std::string want = Flash_Image_Checksum(path);
    if (want.empty()) return refuse();
    std::vector<uint8_t> data;
    if (!read_whole(file, &data, size)) {
        printf("image %s could not be read whole: image refused\n", path);
        return refuse();
    }
    if (sha256_hex(data) != want) {
        printf("SHA-256 of %s does not match %s.sha256: image refused\n", path, path);
        return refuse();
    }
    Box_close(file);

    // Written from the bytes checked, so a medium that changes cannot slip in others.
    int shown = -1;
    bool ok = true;
    for (size_t done = 0; ok && done < size;) {
        const uint32_t address = uint32_t(area.start + done);
        if (done % kBlock == 0) ok = flash_erase(dev, address, BRCM_ERASE_64K);
        if (!ok) break;
        const size_t n = std::min(kPage, size - done);
        ok = flash_program(dev, address, data.data() + done, n);
        done += n;
        int percent = int(uint64_t(done) * 100 / size);
        if (ok && percent != shown && percent < 100) {  // 100 only once read back
            char text[16];
            snprintf(text, sizeof text, "%d%c", percent, '%');
            show_progress_text(text);
            shown = percent;
        }
    }
    ok = ok && verify(dev, area.start, data);
    Box_close(dev);
    if (!ok) {
        show_failure();
        return -1;
    }
    char text[16];
    snprintf(text, sizeof text, "100%c", '%');
    show_progress_text(text);
    return 0;
}

// The 8-byte MAC entry of a serial number; its first six bytes are the address.
void mac_entry(const char* sn, uint8_t entry[8]) {
    entry[0] = 0x4A;
    entry[1] = uint8_t(sn[0]);
    for (int i = 0; i < 4; ++i) entry[2 + i] = uint8_t((sn[1 + 2 * i] & 0x0F) << 4 | (sn[2 + 2 * i] & 0x0F));
    entry[6] = entry[7] = 0;
}

}  // namespace

std::string Flash_Image_Checksum(const char* path) {
    std::string sum_path = std::string(path) + ".sha256";
    FILE* f = Fopen_Regular_File(sum_path.c_str());
    if (!f) {
        printf("no checksum file %s: image refused\n", sum_path.c_str());
        return "";
    }
    char line[512] = {0};
    bool got = fgets(line, sizeof line, f) != nullptr;
    fclose(f);
    std::string hex;
    for (int i = 0; got && i < 64 && isxdigit(static_cast<unsigned char>(line[i])); ++i)
        hex += char(tolower(static_cast<unsigned char>(line[i])));
    char next = got && hex.size() == 64 ? line[64] : 'x';
    if (hex.size() != 64 || !(next == 0 || next == ' ' || next == '\t' || next == '\n' || next == '\r')) {
        printf("checksum file %s is not a sha256sum line: image refused\n", sum_path.c_str());
        return "";
    }
    return hex;
}

int Flash_kernel_update(const char* path) { return write_image(path, kKernel); }
int Flash_Logo_update(const char* path) { return write_image(path, kLogo); }
int Flash_CFE_update(const char* path) { return write_image(path, kLoader); }

void Flash_MAC_set() {
    int dev = open_device();
    if (dev < 0) return;
    uint8_t now[24];
    if (!flash_read(dev, FLASH_MAC_ADDRESS, now, sizeof now)) {
        printf("MAC record read failed: %s\n", strerror(errno));
        Box_close(dev);
        return;
    }
    printf("MAC from Flash: %02x:%02x:%02x:%02x:%02x:%02x \n", now[12], now[13], now[14], now[15], now[16], now[17]);
    // Without a serial number there is no address to write: the record stays.
    if (!Valid_Machine_SN(SN, strnlen(SN, sizeof SN))) {
        printf("no machine serial number: MAC record left as it is\n");
        Box_close(dev);
        return;
    }
    uint8_t entry[8];
    mac_entry(SN, entry);
    if (memcmp(now + 12, entry, 6) == 0) {
        Box_close(dev);
        return;
    }
    printf("Now set the MAC ");
    uint8_t record[kMacRecord] = {0};
    record[7] = 0x84;
    for (int i = 0; i < 8; ++i) memcpy(record + 12 + 8 * i, entry, 8);
    uint8_t sum = 0;
    for (int i = 0; i < 140; ++i) sum = uint8_t(sum + record[i]);
    record[140] = record[141] = sum;
    if (flash_erase(dev, FLASH_MAC_ADDRESS, BRCM_ERASE_8K) && flash_program(dev, FLASH_MAC_ADDRESS, record, kMacRecord)) {
        uint8_t back[kMacRecord];
        if (!flash_read(dev, FLASH_MAC_ADDRESS, back, kMacRecord) || memcmp(back, record, kMacRecord) != 0)
            printf("MAC record does not read back as written\n");
    }
    Box_close(dev);
}

void Flash_MAC_get(uint8_t* buffer) {
    if (!buffer) return;
    int dev = open_device();
    if (dev < 0) return;
    KX20_LOG(1, "%s(%d): open ok/read\n", __func__, __LINE__);
    uint8_t got[24];
    if (flash_read(dev, FLASH_MAC_ADDRESS, got, sizeof got)) memcpy(buffer, got, sizeof got);
    Box_close(dev);
}

void Get_BCM_Driver_VER() {
    int dev = open_device();
    if (dev < 0) return;
    uint8_t rq[BRCM_VERSION_LENGTH] = {0};
    if (Box_DeviceRead(dev, rq, sizeof rq) == ssize_t(sizeof rq)) {
        memcpy(BCM_Driver_VER, rq, sizeof rq);
        BCM_Driver_VER[10] = 0;
    }
    Box_close(dev);
    printf("BCM_Driver_VER is: %s\n", BCM_Driver_VER);
}

int Flash_Test_Read(uint8_t* buffer, size_t size, int page) {
    if (!buffer || page < 0) return -1;
    int dev = open_device();
    if (dev < 0) return -1;
    bool ok = flash_read(dev, uint32_t(FLASH_TEST_ADDRESS + 256u * unsigned(page)), buffer, size);
    Box_close(dev);
    return ok ? 0 : -1;
}

void Flash_test() {
    static int serial_fd = -1;  // never opened: the read fails and the zeros are printed
    uint8_t buf[100] = {0};
    ssize_t n = Box_DeviceRead(serial_fd, buf, sizeof buf);
    (void)n;
    for (int i = 0; i < 100; ++i) printf("%02x: %02x \n", i, buf[i]);
}
