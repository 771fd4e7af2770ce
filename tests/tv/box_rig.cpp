/*
 * Drives the real box program beside the MCU simulator for tests, feeding it IR codes and touch
 * samples and reading back pixels. StartBox fills the temporary root with fixtures and then calls
 * Launch, so anything the programs read at start must be written before that. Afterwards input
 * goes in through the control port or the simulator, and progress is judged by polling the box's
 * counters of keys and turns, not by fixed sleeps. Screenshots come back as flat pixel arrays,
 * which the counting helpers index with the width of their display. Most steps use fatal
 * assertions, which leave only the function they stand in.
 */
#include "box_rig.h"

#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "host.h"
#include "nexus_host.h"
#include "tv_rig.h"

namespace tvtest {

// The top byte is the key's complement, then come the key and the custom code: key 69 (0x45) gives
// "ir 0xBA45F708".
std::string Ir(int key) {
    char b[32];
    snprintf(b, sizeof b, "ir 0x%02X%02XF708", (~key) & 0xFF, key & 0xFF);
    return b;
}

// Alpha must match exactly; the loop then compares the three low bytes. Against a channel of 0xFF,
// 0xCF still passes (difference 0x30) and 0xCE does not.
bool NearColour(uint32_t p, uint32_t colour) {
    if ((p >> 24) != (colour >> 24)) return false;
    for (int shift = 0; shift < 24; shift += 8)
        if (abs(int((p >> shift) & 0xFF) - int((colour >> shift) & 0xFF)) > 0x30) return false;
    return true;
}

void BoxRig::StartBox(const std::string& description, const std::vector<std::string>& media,
                      const std::string& pictures, const std::map<std::string, std::string>& env,
                      const std::function<void()>& before_start) {
    // The description sits next to the root, not inside it, so the box never sees it.
    std::string file = root_.dir() + ".desc";
    FILE* f = fopen(file.c_str(), "w");
    ASSERT_TRUE(f);
    fputs(description.c_str(), f);
    fclose(f);
    std::string cmd = Box_ShellQuote(boxtest::BuiltProgram("tools/kx20-fixture/kx20-fixture")) + " " +
                      Box_ShellQuote(root_.dir()) + " " + Box_ShellQuote(file) + " >/dev/null";
    ASSERT_EQ(0, system(cmd.c_str()));
    unlink(file.c_str());
    std::string song = std::string(KX20_TV_FIXTURES_DIR) + "/song120s.mpg";
    for (const std::string& p : media) boxtest::PlaceFile(root_, song, p);
    boxtest::PlaceTree(root_, FontCache(), "/mnt/vod_tarn/font");
    root_.write("/sys/kx20/hdmi_sink", "connected 720p\n");
    if (!pictures.empty()) {
        std::string tool = Box_ShellQuote(boxtest::BuiltProgram("tools/kx20-pictures/kx20-pictures")) + " " +
                           Box_ShellQuote(root_.dir()) + " " + pictures;
        ASSERT_EQ(0, system(tool.c_str()));
    }
    // Runs after all fixtures are in place, so a test can overwrite any of them, and before
    // Launch, so the programs start on the result.
    if (before_start) before_start();
    env_ = env;
    Launch();
}

void BoxRig::Launch() {
    // The simulator must be ready before the box starts, as the box talks to it over the serial
    // ports.
    sim_ = std::make_unique<mcutest::Sim>(root_.dir());
    ASSERT_TRUE(sim_->ready()) << sim_->Log();
    box_ = std::make_unique<boxtest::BoxProcess>(root_, env_);
    ASSERT_TRUE(sim_->WaitLog("command 9F: switch to I2C mode", 20000)) << sim_->Log();
    // An empty answer, "0" or an error text all count as not running yet; a leading digit 1 to 9
    // means at least one turn is done.
    ASSERT_TRUE(boxtest::WaitFor([&] {
        std::string t = box_->Control("turns");
        return !t.empty() && t[0] >= '1' && t[0] <= '9';
    }, 20000)) << box_->out();
}

// The box has to exit with 0 on SIGTERM before both objects go. The root and env_ stay, so the
// second start sees whatever the first run saved.
void BoxRig::Restart() {
    box_->Signal(SIGTERM);
    ASSERT_EQ(0, box_->Wait(20000)) << box_->out() << box_->err();
    box_.reset();
    sim_.reset();
    Launch();
}

void BoxRig::TearDown() {
    // box_ is null when the start failed before the box was created.
    if (box_) {
        box_->Signal(SIGTERM);
        EXPECT_EQ(0, box_->Wait(20000)) << box_->out() << box_->err();
    }
}

void BoxRig::Key(int key) {
    // Read before sending: a count taken afterwards might already include this key, and the wait
    // would then time out.
    std::string before = box_->Control("keys");
    long n = atol(before.c_str());
    ASSERT_EQ("ok", box_->Control(Ir(key)));
    ASSERT_TRUE(boxtest::WaitFor([&] { return atol(box_->Control("keys").c_str()) > n; })) << key;
    // The dispatcher runs in the same turn; two more turns and it is done.
    long turns = atol(box_->Control("turns").c_str());
    ASSERT_TRUE(boxtest::WaitFor([&] { return atol(box_->Control("turns").c_str()) > turns + 2; }));
}

void BoxRig::Keys(const char* digits) {
    // Sends character codes, so '5' goes out as key 53.
    for (const char* p = digits; *p; ++p) Key(*p);
}

void BoxRig::KeepShot(const std::string& host_file, const std::string& folder, const std::string& name) {
    boxtest::KeepFile(host_file, std::string(KX20_BINARY_DIR) + "/tests/" + folder, name + ".png");
}

// The request names the file without its extension, and the box answers with the host path ending
// in .png. A failed read or a wrong pixel count yields an all-zero picture of w x h, so callers
// can index it without a bounds error and find no opaque colour in it.
std::vector<uint32_t> BoxRig::TakeShot(const std::string& request, const std::string& name, int w, int h) {
    const std::string file = "/tmp/" + name;
    EXPECT_EQ(box_->Control(request + " " + file), "ok " + root_.path(file + ".png"));
    std::vector<uint32_t> pic;
    int pw = 0, ph = 0;
    EXPECT_TRUE(NexusHost_ReadPng(root_.path(file + ".png"), &pic, &pw, &ph));
    KeepShot(root_.path(file + ".png"), "tv_shots", name);
    return pic.size() == size_t(w) * size_t(h) ? pic : std::vector<uint32_t>(size_t(w) * size_t(h), 0);
}

std::vector<uint32_t> BoxRig::ShotWhen(const std::string& name,
                                       const std::function<bool(const std::vector<uint32_t>&)>& ok, int ms) {
    std::vector<uint32_t> pic;
    // The wait's result is dropped: after a timeout the caller gets the last picture and must
    // check it itself. Each try overwrites the same file.
    boxtest::WaitFor([&] {
        pic = TakeShot("shot tv", name, 720, 480);
        return ok(pic);
    }, ms);
    return pic;
}

std::string BoxRig::WaitHeld(int ms) {
    std::string held;
    boxtest::WaitFor([&] {
        held = box_->Control("hold state");
        return held.rfind("held", 0) == 0;
    }, ms);
    return held;
}

uint32_t PageFoot(int r, int g, int b) {
    // Integer division truncates: 255 becomes 196 and 128 becomes 98. Channels must lie in 0..255,
    // or they spill into their neighbours.
    return 0xFF000000u | uint32_t(r * 196 / 255) << 16 | uint32_t(g * 196 / 255) << 8 | uint32_t(b * 196 / 255);
}

std::vector<uint32_t> BoxRig::Shot(const std::string& name) { return TakeShot("shot tv", name, 720, 480); }

std::vector<uint32_t> BoxRig::VgaShot(const std::string& name, bool composed) {
    return TakeShot(composed ? "shot vga composed" : "shot vga", name, 1280, 720);
}

std::map<std::string, std::string> BoxRig::LayerEnv(bool with_3d) {
    if (!with_3d) return {{"KX20_EGL", "off"}};
    return {{"KX20_CLOCK_SPEED", "0.25"}};
}

void BoxRig::WaitTurns(int n) {
    // Strictly more than n turns: from 100 with n = 4 the wait ends at 105.
    const long t = atol(box_->Control("turns").c_str());
    ASSERT_TRUE(boxtest::WaitFor([&] { return atol(box_->Control("turns").c_str()) > t + n; }, 20000));
}

void BoxRig::StartPopupBox(const std::string& description, const std::vector<std::string>& media,
                           const std::function<void()>& before_start) {
    WritePackMakerPacks();
    // A fatal assertion in the helper only returns from the helper, so the failure has to be
    // tested here to stop the start.
    if (HasFatalFailure()) return;
    StartBox(description, media, "logo pointers backgrounds screens", LayerEnv(false), before_start);
    if (HasFatalFailure()) return;
    ASSERT_TRUE(boxtest::WaitFor([&] { return atol(box_->Control("turns").c_str()) > 40; }, 20000));
}

void BoxRig::WriteStick() {
    // Only sda1 is listed as mounted; sdb1 appears in the partitions alone, which leaves its
    // mounting to the box.
    root_.write("/etc/mtab", "/dev/sda1 /mnt/net1 ext3 rw,relatime 0 0\n");
    root_.write("/proc/partitions", "major minor  #blocks  name\n\n   8      0  488386584 sda\n"
                                    "   8      1  488386584 sda1\n   8     16  7823360 sdb\n"
                                    "   8     17  7823360 sdb1\n");
    root_.write("/dev/sdb1", "");
}

void BoxRig::WritePackMakerPacks() {
    ASSERT_EQ(0, system((Box_ShellQuote(boxtest::BuiltProgram("tools/kx20-packs/kx20-packs")) + " " +
                         Box_ShellQuote(root_.dir()) + " >/dev/null")
                            .c_str()));
}

void BoxRig::TouchAt(int x, int y, int flag) {
    // Counts the touch entries in the whole log, so a new one shows as a higher count even when
    // earlier touches look the same.
    auto sent = [&] {
        const std::string log = sim_->Log();
        size_t n = 0;
        for (size_t at = log.find("(touch)"); at != std::string::npos; at = log.find("(touch)", at + 1)) ++n;
        return n;
    };
    char line[64];
    // The added 1 makes up for truncation: y = 31 gives 176 + 1 = 177, which scales back to 31,
    // while 176 would scale back to 30.
    snprintf(line, sizeof line, "touch %d %d 0x%02X", x * 4096 / 1280 + 1, y * 4096 / 720 + 1, flag);
    const size_t before = sent();
    sim_->Send(line);
    ASSERT_TRUE(boxtest::WaitFor([&] { return sent() > before; }, 5000)) << sim_->Log();
    WaitTurns(4);
}

const kx20packs::Pack& BoxRig::PackOf(const char* file) {
    // Built once and kept until the process ends, so the returned references stay valid.
    static const std::vector<kx20packs::Pack> layout = kx20packs::Layout('0');
    for (const kx20packs::Pack& p : layout)
        if (p.file == file) return p;
    static const kx20packs::Pack none{};
    return none;
}

// Matches with NearColour's tolerance. The stride is fixed at 720 and nothing is clipped, so the
// rectangle must lie inside a 720 x 480 TV shot.
int BoxRig::Count(const std::vector<uint32_t>& pic, int x, int y, int w, int h, uint32_t colour) {
    int n = 0;
    for (int yy = y; yy < y + h; ++yy)
        for (int xx = x; xx < x + w; ++xx) n += NearColour(pic[size_t(yy) * 720 + xx], colour);
    return n;
}

// Compares exactly, alpha included, with a stride of 1280: pixel (2, 1) is element 1282. A TV shot
// must not be passed here.
int BoxRig::VgaCount(const std::vector<uint32_t>& pic, const kx20packs::Rect& r, uint32_t colour) {
    int n = 0;
    for (int y = r.y; y < r.y + r.h; ++y)
        for (int x = r.x; x < r.x + r.w; ++x) n += pic[size_t(y) * 1280 + size_t(x)] == colour;
    return n;
}

}  // namespace tvtest
