// The flash driver's device on the host: requests decoded from the buffers the
// program passes, served on the image file that stands for the flash chip.
#include <errno.h>
#include <stdio.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <mutex>

#include "flash_control.h"
#include "flash_device.h"
#include "host.h"

// Plays a flash chip on an ordinary file. Box_DeviceRead and Box_DeviceWrite check whether the
// descriptor is the image; if not, they are plain read and write. Otherwise the request is decoded
// from the buffer, checked against the image size, put to the fault table and then carried out.
// Each served request leaves through finish, which records it and calls the test's hook. One mutex
// covers the log, the faults, the hook and the file work of a request.
const char kHost_FlashVersionText[11] = "HFLASH-1.0";

namespace {

// Bytes erased for each length argument.
size_t erase_size(size_t length) { return length == BRCM_ERASE_64K ? 0x10000 : length == BRCM_ERASE_8K ? 8192 : 0; }

// A fault set by a test for one request kind. seen counts the requests that reached it since it
// was set; silent makes a request report success without doing its work.
struct Fault {
    bool set = false;
    unsigned after = 0;
    int error = 0;
    bool silent = false;
    unsigned seen = 0;
};

std::mutex g_mutex;
std::vector<Host_FlashRequest> g_requests;
// Indexed by Host_FlashKind, so the size must follow that enum.
Fault g_faults[4];
std::function<void(const Host_FlashRequest&)> g_hook;

// The bytes 00 20 01 00 give 0x00012000. Each byte is widened before its shift, as a high byte
// shifted by 24 would not fit an int.
uint32_t le32(const uint8_t* p) { return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24; }

// True when the descriptor is open on the image at the device path.
bool is_flash(int fd, off_t* image_size) {
    struct stat a, b;
    if (fstat(fd, &a) != 0 || !S_ISREG(a.st_mode)) return false;
    if (Box_stat(Host_FlashDevicePath(), &b) != 0) return false;
    // Device and inode together identify the file, so it does not matter by which path the
    // descriptor was opened.
    if (a.st_dev != b.st_dev || a.st_ino != b.st_ino) return false;
    *image_size = a.st_size;
    return true;
}

// The sum is made in 64 bits: address 0xFFFFFF00 plus 256 would wrap to 0 in 32 bits and pass.
bool in_image(uint64_t address, uint64_t length, off_t size) { return address + length <= uint64_t(size); }

bool full_pread(int fd, uint8_t* out, size_t n, off_t at) {
    while (n) {
        ssize_t r = pread(fd, out, n, at);
        // The end of the file counts as a failure too, since the caller needs all n bytes.
        if (r <= 0) return false;
        out += r, n -= size_t(r), at += r;
    }
    return true;
}

bool full_pwrite(int fd, const uint8_t* data, size_t n, off_t at) {
    while (n) {
        ssize_t w = pwrite(fd, data, n, at);
        if (w <= 0) return false;
        data += w, n -= size_t(w), at += w;
    }
    return true;
}

// The fault in force for this request of the kind (counts it); null when none.
const Fault* fault_for(Host_FlashKind kind) {
    Fault& f = g_faults[kind];
    if (!f.set) return nullptr;
    // With after = 2 the first two requests see 0 and 1 and pass; the third sees 2 and fails, as
    // do those that follow.
    return f.seen++ >= f.after ? &f : nullptr;
}

// Records the request and runs the hook once the lock is released.
ssize_t finish(std::unique_lock<std::mutex>& lock, Host_FlashRequest request, ssize_t result, int error) {
    request.failed = result < 0;
    g_requests.push_back(request);
    // The hook is copied under the lock and called outside it, so it may call the Host_Flash
    // functions without deadlock.
    auto hook = g_hook;
    lock.unlock();
    if (hook) hook(request);
    // Set last, because the hook may itself change errno.
    if (result < 0) errno = error;
    return result;
}

ssize_t serve_read(int fd, off_t size, uint8_t* buf, size_t length) {
    std::unique_lock<std::mutex> lock(g_mutex);
    // Must be decided before the address is decoded: ten zero bytes would otherwise be a read of
    // 10 bytes at address 0.
    bool version = length == BRCM_VERSION_LENGTH;
    for (size_t i = 0; version && i < length; ++i) version = buf[i] == 0;
    if (version) {
        Host_FlashRequest rq{Host_FlashVersion, 0, length, false};
        if (const Fault* f = fault_for(Host_FlashVersion)) {
            if (!f->silent) return finish(lock, rq, -1, f->error);
        } else {
            // Copies 10 bytes, without the terminating NUL, which would go past the requested
            // length.
            memcpy(buf, kHost_FlashVersionText, BRCM_VERSION_LENGTH);
        }
        return finish(lock, rq, ssize_t(length), 0);
    }
    uint32_t address = length >= 4 ? le32(buf) : 0;
    Host_FlashRequest rq{Host_FlashRead, address, length, false};
    // Checked before the fault table, so a malformed request fails with EINVAL and does not use up
    // the fault's count.
    if (length < 4 || !in_image(address, length, size)) return finish(lock, rq, -1, EINVAL);
    if (const Fault* f = fault_for(Host_FlashRead)) {
        if (!f->silent) return finish(lock, rq, -1, f->error);
        return finish(lock, rq, ssize_t(length), 0);
    }
    if (!full_pread(fd, buf, length, off_t(address))) return finish(lock, rq, -1, EIO);
    return finish(lock, rq, ssize_t(length), 0);
}

ssize_t serve_write(int fd, off_t size, const uint8_t* buf, size_t length) {
    std::unique_lock<std::mutex> lock(g_mutex);
    // A valid program request cannot be taken for an erase: the mark read as an address is
    // 0x0A05050A, which is not aligned to 256.
    if (memcmp(buf, BRCM_ERASE_MARK, 4) == 0) {
        uint32_t address = le32(buf + 4);
        Host_FlashRequest rq{Host_FlashErase, address, length, false};
        size_t block = erase_size(length);
        // The block comes from the length argument: address 0x12000 is valid for the 8 KB erase
        // but not for the 64 KB one.
        if (!block || address % block || !in_image(address, block, size)) return finish(lock, rq, -1, EINVAL);
        if (const Fault* f = fault_for(Host_FlashErase)) {
            if (!f->silent) return finish(lock, rq, -1, f->error);
            return finish(lock, rq, ssize_t(length), 0);
        }
        std::vector<uint8_t> blank(block, 0xFF);
        if (!full_pwrite(fd, blank.data(), block, off_t(address))) return finish(lock, rq, -1, EIO);
        return finish(lock, rq, ssize_t(length), 0);
    }
    uint32_t address = le32(buf);
    Host_FlashRequest rq{Host_FlashProgram, address, length, false};
    if (length != BRCM_PAGE || address % BRCM_PAGE || !in_image(address, BRCM_PAGE, size))
        return finish(lock, rq, -1, EINVAL);
    if (const Fault* f = fault_for(Host_FlashProgram)) {
        if (!f->silent) return finish(lock, rq, -1, f->error);
        return finish(lock, rq, ssize_t(length), 0);
    }
    // The old page is read and merged under the lock. An erased 0xFF programmed with 0x5A becomes
    // 0x5A; programming 0xF0 over that leaves 0x50. The request buffer must hold 260 bytes,
    // address included, although length is 256.
    uint8_t page[BRCM_PAGE];
    if (!full_pread(fd, page, BRCM_PAGE, off_t(address))) return finish(lock, rq, -1, EIO);
    for (size_t i = 0; i < BRCM_PAGE; ++i) page[i] &= buf[4 + i];  // bits only go from 1 to 0
    if (!full_pwrite(fd, page, BRCM_PAGE, off_t(address))) return finish(lock, rq, -1, EIO);
    return finish(lock, rq, ssize_t(length), 0);
}

}  // namespace

const char* Host_FlashDevicePath() { return "/dev/brcm0"; }

ssize_t Box_DeviceRead(int fd, void* request, size_t length) {
    off_t size = 0;
    if (!request || !is_flash(fd, &size)) return read(fd, request, length);
    return serve_read(fd, size, static_cast<uint8_t*>(request), length);
}

ssize_t Box_DeviceWrite(int fd, const void* request, size_t length) {
    off_t size = 0;
    if (!request || !is_flash(fd, &size)) return write(fd, request, length);
    // Every request carries at least its 4-byte head (an erase 8 bytes).
    const uint8_t* buf = static_cast<const uint8_t*>(request);
    return serve_write(fd, size, buf, length);
}

int Host_Flash_MakeImage(size_t size) {
    FILE* f = Box_fopen(Host_FlashDevicePath(), "wb");
    if (!f) return -1;
    std::vector<uint8_t> blank(64 * 1024, 0xFF);
    bool ok = true;
    // A size of 100000 is written as 65536 and then 34464 bytes.
    for (size_t done = 0; ok && done < size; done += blank.size()) {
        size_t n = std::min(blank.size(), size - done);
        ok = fwrite(blank.data(), 1, n, f) == n;
    }
    // fclose comes first in the test so that the file is closed even after a failed write; it also
    // reports errors of data still buffered.
    return fclose(f) == 0 && ok ? 0 : -1;
}

std::string Host_Flash_Image() {
    FILE* f = Box_fopen(Host_FlashDevicePath(), "rb");
    if (!f) return "";
    std::string out;
    char buf[65536];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, f)) > 0) out.append(buf, n);
    fclose(f);
    return out;
}

std::vector<Host_FlashRequest> Host_Flash_Requests() {
    std::lock_guard<std::mutex> lock(g_mutex);
    return g_requests;
}

void Host_Flash_ClearRequests() {
    std::lock_guard<std::mutex> lock(g_mutex);
    g_requests.clear();
}

void Host_Flash_SetFault(Host_FlashKind kind, unsigned after, int error, bool silent) {
    std::lock_guard<std::mutex> lock(g_mutex);
    Fault& f = g_faults[kind];
    // Starts the count again, even when the same fault is set twice.
    f = Fault{};
    // A silent fault needs no errno value, so error 0 removes the fault only when silent is false.
    if (error == 0 && !silent) return;
    f.set = true;
    f.after = after;
    f.error = error;
    f.silent = silent;
}

void Host_Flash_ClearFaults() {
    std::lock_guard<std::mutex> lock(g_mutex);
    for (Fault& f : g_faults) f = Fault{};
}

void Host_Flash_OnRequest(std::function<void(const Host_FlashRequest&)> hook) {
    std::lock_guard<std::mutex> lock(g_mutex);
    // A request that has already copied the old hook may still call it after this returns.
    g_hook = std::move(hook);
}
