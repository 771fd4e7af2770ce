// The real program with a generated boot logo: both displays' screenshots
// against the scaled pictures computed here.
#include <gtest/gtest.h>
#include <math.h>
#include <signal.h>
#include <stdlib.h>

#include <algorithm>
#include <fstream>

#include "box_test.h"
#include "graphics2d_rounding.h"
#include "host.h"
#include "nexus_host.h"

namespace {

// Reads 32-bit pixels in the host's byte order. A file shorter than the picture sets the stream's
// fail state and gives an empty vector, which callers catch by its size; bytes beyond the picture
// are ignored.
std::vector<uint32_t> read_raw(const std::string& host_path, size_t pixels) {
    std::ifstream f(host_path, std::ios::binary);
    std::vector<uint32_t> out(pixels);
    f.read(reinterpret_cast<char*>(out.data()), std::streamsize(pixels * 4));
    return f ? out : std::vector<uint32_t>{};
}

// Exact bilinear scaling at pixel centres, edges repeated, in real numbers.
double sample(const std::vector<uint32_t>& pic, int w, int h, int ow, int oh, int x, int y, int shift) {
    // Pixel centres lie at half positions. Scaling 720 columns to 1280, x = 0 gives 0.5 * 720 /
    // 1280 - 0.5 = -0.21875.
    double sx = (x + 0.5) * w / ow - 0.5, sy = (y + 0.5) * h / oh - 0.5;
    // floor, not a plain cast, which would round toward zero: -0.21875 must give column -1 with a
    // fraction of 0.78125. The clamp below then turns columns -1 and 0 both into column 0, which
    // repeats the edge.
    int x0 = int(floor(sx)), y0 = int(floor(sy));
    double fx = sx - x0, fy = sy - y0;
    auto px = [&](int xx, int yy) {
        return double((pic[size_t(std::clamp(yy, 0, h - 1)) * w + std::clamp(xx, 0, w - 1)] >> shift) & 0xFF);
    };
    return (px(x0, y0) * (1 - fx) + px(x0 + 1, y0) * fx) * (1 - fy) +
           (px(x0, y0 + 1) * (1 - fx) + px(x0 + 1, y0 + 1) * fx) * fy;
}

// The largest difference over all pixels and all four 8-bit channels, alpha included. Both
// pictures must hold their full size, since nothing is checked here; the tests assert that first.
int worst_error(const std::vector<uint32_t>& from, int w, int h, const std::vector<uint32_t>& got, int ow, int oh) {
    int worst = 0;
    for (int y = 0; y < oh; ++y)
        for (int x = 0; x < ow; ++x)
            for (int shift = 0; shift <= 24; shift += 8) {
                double want = sample(from, w, h, ow, oh, x, y, shift);
                int have = int((got[size_t(y) * ow + x] >> shift) & 0xFF);
                // Differences round up to whole steps, so 0.3 counts as 1. The 1e-9 keeps
                // floating-point noise on an exact 1 from counting as 2.
                worst = std::max(worst, int(ceil(fabs(have - want) - 1e-9)));
            }
    return worst;
}

// An unreadable file and a picture of the wrong size both come back empty, so the callers' one
// check for empty covers both before any pixel is indexed.
std::vector<uint32_t> read_png(const std::string& path, int want_w, int want_h) {
    std::vector<uint32_t> pic;
    int w = 0, h = 0;
    if (!NexusHost_ReadPng(path, &pic, &w, &h) || w != want_w || h != want_h) return {};
    return pic;
}

// Both words are quoted for the shell that system starts. The result is 0 only when the tool ran
// and exited with 0.
int run_tool(const std::string& program, const std::string& root) {
    std::string cmd = Box_ShellQuote(program) + " " + Box_ShellQuote(root);
    return system(cmd.c_str());
}

}  // namespace

TEST(DisplayEndToEnd, BootLogoOnBothDisplays) {
    boxtest::TempRoot root(false);
    // The tool writes the logo into the root, so it has to run before the box starts and looks for
    // it.
    ASSERT_EQ(run_tool(boxtest::BuiltProgram("tools/kx20-pictures/kx20-pictures"), root.dir()), 0);
    std::vector<uint32_t> logo = read_raw(root.path("/mnt/vod_tarn/kx20/data/logo_norvo.raw"), 1280 * 720);
    ASSERT_EQ(logo.size(), 1280u * 720);

    // No HDMI sink and "Auto": the box comes up in 480i and waits 20 s for its
    // restart right after the logo, so the screens hold the logo meanwhile.
    boxtest::BoxProcess box(root);
    // This line marks the start of the pause, and the screenshots must be taken within it.
    ASSERT_TRUE(box.WaitForOutput("no hdmi conneted, need restart main", 20000)) << box.out() << box.err();
    EXPECT_NE(box.out().find("format_index = 5 tv_format = 1 "), std::string::npos);
    std::string reply = box.Control("shot both /tmp/boot");
    ASSERT_EQ(reply, "ok " + root.path("/tmp/boot_tv.png") + " " + root.path("/tmp/boot_vga.png"));

    std::vector<uint32_t> tv = read_png(root.path("/tmp/boot_tv.png"), 720, 480);
    std::vector<uint32_t> vga = read_png(root.path("/tmp/boot_vga.png"), 1280, 720);
    ASSERT_FALSE(tv.empty());
    ASSERT_FALSE(vga.empty());

    // The logo scaled onto the TV OSD, the OSD scaled onto the second display.
    EXPECT_LE(worst_error(logo, 1280, 720, tv, 720, 480), g2d_rounding::kScaleTolerance);
    // Measured against the TV screenshot, not the logo, so that the rounding of the first scaling
    // does not add to the error of the second.
    EXPECT_LE(worst_error(tv, 720, 480, vga, 1280, 720), g2d_rounding::kScaleTolerance);
    // Probes: the middle of each solid block of the logo comes through exactly.
    const struct {
        int x, y;
        uint32_t colour;
    } probes[] = {{320, 220, 0xFFE02020}, {960, 220, 0xFF20C040}, {320, 500, 0xFF2040E0}, {960, 500, 0xFFF0F0F0}};
    for (const auto& p : probes) {
        EXPECT_EQ(logo[size_t(p.y) * 1280 + p.x], p.colour);
        // 720/1280 is 9/16 and 480/720 is 2/3: the probe at (320, 220) is read at column 180, row
        // 146 of the TV picture.
        EXPECT_EQ(tv[size_t(p.y * 2 / 3) * 720 + p.x * 9 / 16], p.colour) << p.x << "," << p.y;
        EXPECT_EQ(vga[size_t(p.y) * 1280 + p.x], p.colour) << p.x << "," << p.y;
    }
    EXPECT_EQ(tv[0] >> 24, 0xFFu);

    box.Signal(SIGTERM);
    EXPECT_EQ(box.Wait(20000), 0);
    EXPECT_NE(root.read("/tmp/shell.log").find("echo restart > /tmp/restart0"), std::string::npos);
    EXPECT_TRUE(root.exists("/tmp/format_480i"));
}

TEST(DisplayEndToEnd, ASinkWith720pGives720pWithoutRestart) {
    boxtest::TempRoot root(false);
    // 1080p comes first in the list, so taking the sink's first mode would fail this test.
    root.write("/sys/kx20/hdmi_sink", "connected 1080p 720p\n");
    boxtest::BoxProcess box(root);
    ASSERT_TRUE(box.WaitForOutput("format_index = 4 tv_format = 34 ", 20000)) << box.out() << box.err();
    ASSERT_TRUE(boxtest::WaitFor([&] { return box.Control("turns") != "0" && box.Control("turns").rfind("error", 0) != 0; }, 20000));
    // The absence of the restart message says something only once the main loop turns, hence the
    // wait above.
    EXPECT_EQ(box.out().find("need restart main"), std::string::npos);
    EXPECT_FALSE(root.exists("/tmp/format_480i"));
    EXPECT_EQ(box.Control("shot tv composed /tmp/c.png"), "ok " + root.path("/tmp/c.png"));
    box.Signal(SIGTERM);
    EXPECT_EQ(box.Wait(20000), 0);
}

TEST(DisplayEndToEnd, BootingMessageFromTheGeneratedFont) {
    boxtest::TempRoot root(false);
    ASSERT_EQ(run_tool(boxtest::BuiltProgram("tools/kx20-pictures/kx20-pictures"), root.dir()), 0);
    // The font goes into the root before the box starts; the pixel checks below read the same file
    // to work out what the screen must show.
    const std::string fonts = root.path("/mnt/net1/vod_tarn/font");
    ASSERT_EQ(system(("mkdir -p " + Box_ShellQuote(fonts)).c_str()), 0);
    std::string cmd = Box_ShellQuote(boxtest::BuiltProgram("tools/kx20-font/kx20-font")) + " " + Box_ShellQuote(fonts) +
                      " --sparse 'Running...'";
    ASSERT_EQ(system(cmd.c_str()), 0);
    root.write("/sys/kx20/hdmi_sink", "connected 720p\n");
    boxtest::BoxProcess box(root);
    ASSERT_TRUE(box.WaitForOutput("Heap size = ", 20000)) << box.out() << box.err();
    ASSERT_EQ(box.Control("shot both /tmp/msg"), "ok " + root.path("/tmp/msg_tv.png") + " " + root.path("/tmp/msg_vga.png"));
    std::vector<uint32_t> tv = read_png(root.path("/tmp/msg_tv.png"), 720, 480);
    std::vector<uint32_t> vga = read_png(root.path("/tmp/msg_vga.png"), 1280, 720);
    ASSERT_FALSE(tv.empty());
    ASSERT_FALSE(vga.empty());

    // A new box speaks English: "Running..." in the 48-px font at (240, 400),
    // blue ink blended toward the white outline colour wherever a cell has ink.
    std::ifstream font(fonts + "/fnt48chs.txt", std::ios::binary);
    const std::string text = "Running...";
    int inked = 0, solid = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        std::vector<uint8_t> cell(24 * 48);
        // Cells are 24 * 48 = 1152 bytes, one byte a pixel, and start at the space, 0x20. 'R' is
        // 0x52, so its cell begins at 50 * 1152 = 57600.
        font.seekg((long(text[i]) - 0x20) * 1152);
        font.read(reinterpret_cast<char*>(cell.data()), 1152);
        ASSERT_TRUE(font) << i;
        for (int r = 0; r < 48; ++r)
            for (int c = 0; c < 24; ++c) {
                int v = cell[size_t(r * 24 + c)];
                // Only values 1 to 127 are compared; pixels without ink show the picture behind
                // the text.
                if (v < 1 || v > 127) continue;
                // Red and green fall as the ink grows while blue stays put: v = 127 gives 0 and
                // 253, v = 64 gives 125 and 253. Blue is 253 and not 255 because the weights add
                // up to 127 but the shift divides by 128.
                uint32_t white = uint32_t(255 * (127 - v)) >> 7, blue = uint32_t(255 * v + 255 * (127 - v)) >> 7;
                // Each character moves on by the full cell width, so the second one starts at x =
                // 264.
                int x = 240 + 24 * int(i) + c, y = 400 + r;
                EXPECT_EQ(tv[size_t(y * 720 + x)], 0xFF000000u | white << 16 | white << 8 | blue) << i << " " << r << "," << c;
                ++inked;
                // The second display shows it scaled: the middle of solid ink is blue there too.
                bool all = v == 127;
                // Scaling mixes neighbouring pixels, so only ink whose eight neighbours are solid
                // too keeps its pure colour on the second display.
                for (int dy = -1; dy <= 1 && all; ++dy)
                    for (int dx = -1; dx <= 1 && all; ++dx) {
                        // A neighbour outside the cell counts as not solid, which also keeps the
                        // index within the cell.
                        int rr = r + dy, cc = c + dx;
                        all = rr >= 0 && cc >= 0 && rr < 48 && cc < 24 && cell[size_t(rr * 24 + cc)] == 127;
                    }
                if (all) {
                    // From 720x480 to 1280x720: the TV pixel (240, 400) is looked up at (426,
                    // 600).
                    uint32_t p = vga[size_t((y * 3 / 2) * 1280 + x * 16 / 9)];
                    // The bounds leave a little room around the exact ink, red 0 and blue 253, for
                    // the rounding of the scaler.
                    EXPECT_LE(p >> 16 & 0xFF, 8u) << "vga " << x << "," << y;
                    EXPECT_GE(p & 0xFF, 240u) << "vga " << x << "," << y;
                    ++solid;
                }
            }
    }
    // With a blank font the loops would skip every pixel and pass; these counts make sure that ink
    // was really compared.
    EXPECT_GT(inked, 500);
    EXPECT_GT(solid, 20);
    // Above the message the logo is untouched.
    EXPECT_EQ(tv[size_t(220 * 2 / 3) * 720 + 320 * 9 / 16], 0xFFE02020u);

    box.Signal(SIGTERM);
    EXPECT_EQ(box.Wait(20000), 0);
}

TEST(DisplayEndToEnd, TheSkinsCoordinateFileIsReadAtStartUpOrTheBuiltInLayoutServes) {
    for (bool with_file : {true, false}) {
        SCOPED_TRACE(with_file);
        boxtest::TempRoot root(false);
        root.write("/sys/kx20/hdmi_sink", "connected 720p\n");
        for (int skin = 1; skin <= 2; ++skin) {
            const std::string dir = "/mnt/vod_tarn/kx20/img" + std::to_string(skin);
            // The file is 10 + 9 + 8 + 9 = 36 bytes, line ends included, the size looked for in
            // the output below. One section separates its numbers by commas, the other by spaces.
            if (with_file) root.write(dir + "/coordinate.txt", "[common]\r\n1,2,3,4\r\n[main]\r\n5 6 7 8\r\n");
            else root.write(dir + "/one.pcx", "");  // the skin folder without its file
        }
        boxtest::BoxProcess box(root);
        const char* want = with_file ? "Read the Coordinate.txt ok" : "Read the Coordinate.txt failue";
        ASSERT_TRUE(box.WaitForOutput(want, 20000)) << box.out() << box.err();
        EXPECT_NE(box.out().find("/mnt/vod_tarn/kx20/img1/coordinate.txt"), std::string::npos);
        if (with_file) {
            EXPECT_NE(box.out().find("read coordinate.txt 36 bytes"), std::string::npos) << box.out();
        }
        // Start-up goes on to the main loop either way.
        ASSERT_TRUE(boxtest::WaitFor([&] {
            // One reply is kept for all three checks, so they judge the same answer. An empty
            // reply, a zero count and an error each mean that the loop does not turn yet.
            std::string t = box.Control("turns");
            return !t.empty() && t != "0" && t.rfind("error", 0) != 0;
        }, 20000));
        box.Signal(SIGTERM);
        EXPECT_EQ(box.Wait(20000), 0);
    }
}
