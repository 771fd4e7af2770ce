// The pad file service's command on arbitrary bytes, read from a real socket:
// the reader stops at the length field or 272 bytes, keeps exactly the bytes
// sent, and the paths it gives are bounded and NUL-ended; a get names only a
// served list and a put only a plain name. The bytes after a "#@#" are the
// upload-folder setting, which gives a folder under /mnt or the default.
#include <string.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "temp_root.h"
#include "fuzz_support.h"
#include "network/pad_service.h"

namespace {

using fuzz::Check;

void set_up() {
    boxtest::UseMemoryRoot("pad-header-fuzz");
    Check(mkdir(Box_Path("/etc/kx20").c_str(), 0755) == 0, "no folder");
}

int32_t le32(const uint8_t* p) {
    return int32_t(uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24);
}

void header(std::string_view bytes) {
    int pair[2];
    Check(socketpair(AF_UNIX, SOCK_STREAM, 0, pair) == 0, "no socket pair");
    // The whole input is in the socket before the reader starts, so no wait
    // is needed; the client's end is closed after it.
    const size_t sent = bytes.size() > 4096 ? 4096 : bytes.size();
    Check(send(pair[1], bytes.data(), sent, MSG_NOSIGNAL) == ssize_t(sent), "short send");
    shutdown(pair[1], SHUT_WR);
    uint8_t cmd[kPadCommandSize];
    const int got = Pad_Read_Header(pair[0], cmd, 0);
    close(pair[0]);
    close(pair[1]);

    const auto* in = reinterpret_cast<const uint8_t*>(bytes.data());
    size_t want = kPadCommandSize;
    if (sent >= 4 && le32(in) >= 8 && le32(in) <= int32_t(kPadCommandSize)) want = size_t(le32(in));
    Check(got == int(sent < want ? sent : want), "the header did not stop at its length");
    Check(memcmp(cmd, in, size_t(got)) == 0, "the header's bytes changed");
    for (size_t i = size_t(got); i < kPadCommandSize; ++i) Check(cmd[i] == 0, "bytes beyond the header kept");

    PadCommand c;
    if (!Pad_Parse_Command(cmd, size_t(got), &c)) {
        Check(got < 8, "a header of 8 bytes not parsed");
        return;
    }
    const size_t at = c.command == kPadGet ? kPadGetPathAt : kPadPutPathAt;
    const size_t end = c.command == kPadGet ? kPadCommandSize : kPadPutHeaderSize;
    const size_t n = strlen(c.path);
    Check(n <= end - at && n < sizeof c.path, "path longer than its field");
    Check(memcmp(c.path, cmd + at, n) == 0 && (at + n == end || cmd[at + n] == 0), "path not the field's text");

    const int served = Pad_Served_File(c.path);
    if (served >= 0) {
        Check(served < kPadServedFiles, "served index out of range");
        const std::string name = Pad_Served_Files[served];
        Check(c.path == name || c.path == std::string(kPadListFolder) + "/" + name, "a get beyond the lists");
    }
    if (Pad_Plain_Name(c.path))
        Check(!strchr(c.path, '/') && !strstr(c.path, "..") && c.path[0] != '.' && n > 0, "a put beyond its folder");
}

void upload_folder(std::string_view bytes) {
    fuzz::WriteBoxFile(kPadUploadFolderFile, bytes);
    char folder[256];
    Pad_Upload_Folder(folder, sizeof folder);
    const std::string f = folder;
    Check(f == kPadDefaultUploadFolder ||
              (f.rfind("/mnt/", 0) == 0 && f.find("..") == std::string::npos && f != "/mnt/vod_tarn" &&
               f.rfind("/mnt/prog_tarn", 0) != 0 && f.rfind("/mnt/wifi", 0) != 0 && f.find('\n') == std::string::npos),
          "an upload folder outside the allowed ones");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::Once(set_up);
    const auto parts = fuzz::Cut(fuzz::Bytes(data, size), 2);
    header(parts[0]);
    upload_folder(parts[1]);
    return 0;
}
