// Makes a demo box root: the skeleton of folders, the serial-number cache and
// the files the box reads at start-up. Later data makers add to it.
#include <stdio.h>
#include <string.h>

#include <string>

#include "core/flash.h"
#include "fixture.h"
#include "flash_control.h"
#include "host.h"
#include "packs.h"
#include "pictures.h"
#include "stroke_dict.h"

namespace {

// Settings of a new box and a small catalogue on the first disk.
const char kBoxData[] =
    "sn 123456789\n"
    "basicsetting\n"
    "setup 7=2\n"  // the touch interface of the third generation
    "volume 085\n"
    "file /etc/mtab|/dev/sda1 /mnt/net1 ext3 rw,relatime 0 0\n"
    "file /mnt/vod_tarn/Version.txt|DEMO-2024.01\n"
    "singer 1001|JAY\n"
    "singer 2001|ADELE\n"
    "singer 3001|BEYOND\n"
    "song 00001|Demo One|JAY|lang=1 cat=1 sspell=J spell=DO\n"
    "song 00002|Demo Two|ADELE|lang=2 cat=2 kind=F sspell=A spell=DT\n"
    "song 00003|Demo Three|BEYOND|lang=1 cat=3 kind=G sspell=BY spell=DT\n"
    "song 10000001|Eight Digit Song/Alt|JAY&ADELE|lang=1 cat=1 sspell=J spell=EDS\n"
    "song 10000002|Second Eight|ADELE|lang=2 cat=2 kind=F sspell=A spell=SE\n"
    "song 10000003|Third Eight|BEYOND|lang=1 cat=3 kind=G sspell=BY spell=TE type=2\n"
    "top top1_8.txt|00002,10000001,00001\n"  // the first top list
    "orderpy\n";

bool write_file(const char* box_path, const void* data, size_t size) {
    FILE* f = Box_fopen(box_path, "wb");
    if (!f) {
        fprintf(stderr, "kx20-demo-root: cannot write %s\n", Box_Path(box_path).c_str());
        return false;
    }
    bool ok = fwrite(data, 1, size, f) == size;
    return fclose(f) == 0 && ok;
}

// A file the build made (KX20_DATA_DIR) copied into the root.
bool copy_build_file(const char* name, const char* box_path) {
    std::string from = std::string(KX20_DATA_DIR) + "/" + name;
    FILE* in = fopen(from.c_str(), "rb");
    if (!in) {
        fprintf(stderr, "kx20-demo-root: cannot read %s\n", from.c_str());
        return false;
    }
    std::string bytes;
    char buf[65536];
    for (size_t n; (n = fread(buf, 1, sizeof buf, in)) > 0;) bytes.append(buf, n);
    fclose(in);
    return write_file(box_path, bytes.data(), bytes.size());
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        fprintf(stderr, "usage: kx20-demo-root DIR\n");
        return 2;
    }
    if (Box_SetRoot(argv[1]) != 0) {
        fprintf(stderr, "kx20-demo-root: cannot use %s\n", argv[1]);
        return 1;
    }
    // Serial-number cache: 9 digits, firmware version byte, 4-character name.
    const unsigned char machine_sn[14] = {'1', '2', '3', '4', '5', '6', '7', '8', '9', 0x12, 'R', '4', '1', '5'};
    bool ok = write_file("/tmp/MachineSN", machine_sn, sizeof machine_sn);
    const char version[] = "Linux version 3.3.8-2.0 (builder@host) (gcc version 4.5.4) #3 SMP Tue Dec 3 10:48:59 CST 2013\n";
    ok = write_file("/proc/version", version, strlen(version)) && ok;
    const char partitions[] = "major minor  #blocks  name\n\n   8        0  488386584 sda\n   8        1  488384001 sda1\n";
    ok = write_file("/proc/partitions", partitions, strlen(partitions)) && ok;
    // A TV on HDMI that takes 720p, so the box starts without the no-display pause.
    const char sink[] = "connected 720p 1080p 480p\n";
    Box_mkdir("/sys/kx20", 0755);
    ok = write_file("/sys/kx20/hdmi_sink", sink, strlen(sink)) && ok;
    std::string error;
    if (fixture::Apply(kBoxData, &error) != 0) {
        fprintf(stderr, "kx20-demo-root: %s\n", error.c_str());
        ok = false;
    }
    Box_mkdir("/mnt/vod_tarn/kx20", 0755);
    Box_mkdir("/mnt/vod_tarn/font", 0755);
    // The stroke dictionary of the stroke search, from the built-in table.
    std::string sdic = stroke::SdicFromTable(g_stroke);
    ok = write_file("/mnt/vod_tarn/font/sdic.dat", sdic.data(), sdic.size()) && ok;
    // The romanisation dictionary and first-letter table of the Chinese spelling input.
    ok = copy_build_file("dic.txt", "/mnt/vod_tarn/font/dic.txt") && ok;
    ok = copy_build_file("new_tab.txt", "/mnt/vod_tarn/font/new_tab.txt") && ok;
    Box_mkdir("/mnt/net1/song", 0755);
    ok = kx20pictures::WriteAll() && ok;  // boot logo, pointers, background pictures
    ok = kx20packs::WriteAll() && ok;     // icon packs of the touch interface, every language
    ok = kx20pictures::WriteSingerPictures({"1001", "2001"}) && ok;  // BEYOND takes the group default
    ok = kx20pictures::WriteDanceAnimation() && ok;                  // the dance page's opening
    // The classic interface's pictures of skins 1 and 2 (a root with only these two skins starts it).
    ok = kx20pictures::WriteClassicSkin(1) && kx20pictures::WriteClassicSkin(2) && ok;
    // A blank flash chip behind /dev/brcm0; the box writes its MAC record at start.
    ok = Host_Flash_MakeImage(FLASH_SIZE) == 0 && ok;
    printf("demo root ready: %s\n", Box_Root());
    return ok ? 0 : 1;
}
