// The picture loaders: JPEG files written here with libjpeg's compressor, BMP
// files typed from their layout, raw frames.
#include <stdio.h>
#include <string.h>

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "box_test.h"
#include "catalogue/catalogue.h"
#include "core/core_services.h"
#include "import/import.h"
#include "import/picture_show.h"
#include "nexus_host.h"
#include "pictures.h"
#include "program_fixture.h"
#include "vga/vga.h"

namespace {

enum class Kind { YCbCr444, YCbCr422, YCbCr420, Grey, Rgb, Cmyk };

// The pictures: red on the left half, blue on the right; grey 100; CMYK 90s.
uint32_t left_red_right_blue(int x, int, int w) { return x < w / 2 ? 0xE61414u : 0x1414E6u; }
uint32_t grey100(int, int, int) { return 0x646464u; }
uint32_t cmyk90(int, int, int) { return 0x5A5A5A5Au; }

std::string jpeg(int w, int h, Kind kind, int quality = 95) {
    using kx20pictures::Jpeg_Space;
    kx20pictures::Jpeg_Options options;
    options.quality = quality;
    options.space = kind == Kind::Grey ? Jpeg_Space::Grey : kind == Kind::Rgb ? Jpeg_Space::Rgb
               : kind == Kind::Cmyk ? Jpeg_Space::Cmyk : Jpeg_Space::YCbCr;
    options.h_samp = kind == Kind::YCbCr444 ? 1 : 2;
    options.v_samp = kind == Kind::YCbCr420 ? 2 : 1;
    return kx20pictures::EncodeJpegWith(w, h, kind == Kind::Grey ? grey100 : kind == Kind::Cmyk ? cmyk90
                                                                                              : left_red_right_blue,
                                        options);
}

uint32_t tv(int x, int y) { return g_TV_surface_addr[size_t(y) * 720 + size_t(x)]; }
uint32_t work(int x, int y) { return g_tbuf[size_t(y) * 1280 + size_t(x)]; }
int ch(uint32_t p, int shift) { return int((p >> shift) & 0xFF); }

::testing::AssertionResult near(uint32_t got, int r, int g, int b, int tolerance = 24) {
    if (abs(ch(got, 16) - r) <= tolerance && abs(ch(got, 8) - g) <= tolerance && abs(ch(got, 0) - b) <= tolerance &&
        got >> 24 == 0xFF)
        return ::testing::AssertionSuccess();
    char text[64];
    snprintf(text, sizeof text, "pixel 0x%08x, wanted about %d,%d,%d", got, r, g, b);
    return ::testing::AssertionFailure() << text;
}

class Pictures : public ::testing::Test {
  protected:
    boxtest::TempRoot root;
    uint8_t saved_skin = 0;

    void SetUp() override {
        dtest::ProgramDisplaysUp();
        saved_skin = g_SetupData.VGA_BG;
        g_SetupData.VGA_BG = 0;
        g_USB_Mode = 0;
        for (int i = 0; i < 720 * 480; ++i) g_TV_surface_addr[i] = 0xFFFFFFFFu;
        for (int i = 0; i < 1280 * 720; ++i) g_tbuf[i] = 0xFF00FF00u;
    }
    void TearDown() override {
        g_SetupData.VGA_BG = saved_skin;
        g_USB_Mode = 0;
    }
    // Shows the file and returns what the loader printed.
    std::string show(const std::string& bytes, int* result, const char* name = "/mnt/net2/p.jpg") {
        root.write(name, bytes);
        const size_t surfaces = NexusHost_LiveSurfaceCount();
        ::testing::internal::CaptureStdout();
        *result = TVShow_JPEG(name);
        std::string out = ::testing::internal::GetCapturedStdout();
        EXPECT_EQ(NexusHost_LiveSurfaceCount(), surfaces) << "a surface of the decoder is left";
        return out;
    }
    // The picture covers exactly the rectangle; black around it on the TV.
    void expect_red_blue_in(int x, int y, int w, int h) {
        const int mid = y + h / 2;
        EXPECT_TRUE(near(tv(x + w / 4, mid), 230, 20, 20)) << "left half";
        EXPECT_TRUE(near(tv(x + 3 * w / 4, mid), 20, 20, 230)) << "right half";
        EXPECT_TRUE(near(tv(x + w / 4, y), 230, 20, 20)) << "top row";
        EXPECT_TRUE(near(tv(x + w / 4, y + h - 1), 230, 20, 20)) << "bottom row";
        EXPECT_TRUE(near(tv(x + 2, mid), 230, 20, 20)) << "left column";
        if (y > 0) {
            EXPECT_EQ(tv(x + w / 4, y - 1), 0xFF000000u) << "above";
        }
        if (y + h < 480) {
            EXPECT_EQ(tv(x + w / 4, y + h), 0xFF000000u) << "below";
        }
        if (x + w < 720) {
            EXPECT_EQ(tv(x + w, mid), 0xFF000000u) << "right of it";
        }
    }
};

// Placements worked out by hand, and the other branches of the fit.
TEST(PictureFit, WholeMultiplesThenTheEngineScaling) {
    struct Case {
        int w, h, box_w, box_h;
        Picture_Place want;
    } cases[] = {
        {500, 375, 720, 480, {0, 0, 719, 480}},     // 4:3: 159 x (4, 3), f 1159, height capped
        {683, 384, 720, 480, {0, 38, 719, 404}},    // k 1, f 1079
        {233, 333, 720, 480, {192, 0, 335, 479}},   // higher than wide: by the height
        {1440, 480, 720, 480, {0, 120, 719, 239}},  // 3:1: 239 x (3, 1), by the width
        {1000, 999, 720, 480, {120, 0, 480, 480}},  // a, b themselves too big: by the height
        {1999, 500, 720, 480, {0, 150, 720, 180}},  // a, b too big and wider than 3:2: by the width
        {1999, 500, 960, 540, {0, 150, 960, 240}},  // the advert box
    };
    for (const Case& c : cases) {
        const Picture_Place p = Picture_Fit(c.w, c.h, c.box_w, c.box_h);
        EXPECT_EQ(p.x, c.want.x) << c.w << "x" << c.h;
        EXPECT_EQ(p.y, c.want.y) << c.w << "x" << c.h;
        EXPECT_EQ(p.w, c.want.w) << c.w << "x" << c.h;
        EXPECT_EQ(p.h, c.want.h) << c.w << "x" << c.h;
    }
}

// The decoder's scale and the placement: 4000 x 3000 4:2:2 at 1/8 (500 x 375)
// fills 719 x 480; 1366 x 768 comes out at 683 x 384 and is shown 719 x 404 at
// (0, 38), its odd width's last pair not converted, so the right edge is black,
// not garbage; 4:2:0 is decoded at full size and only the blit scales it.
TEST_F(Pictures, JpegsAreReducedInTheDecoderAndFittedToTheTv) {
    struct Case {
        int w, h;
        Kind kind;
        int quality;
        const char* sampling;
        const char* target;
        Picture_Place shown;
        bool black_right_edge;
    } cases[] = {
        {4000, 3000, Kind::YCbCr422, 70, "(4:2:2)", "500x375 (scaling=1/8)", {0, 0, 719, 480}, false},
        {1366, 768, Kind::YCbCr444, 95, "(4:4:4)", "683x384 (scaling=1/2)", {0, 38, 719, 404}, true},
        {1366, 768, Kind::YCbCr420, 95, "(4:2:0 [CANNOT DOWNSCALE])", "1366x768 (scaling=1/1)", {0, 38, 719, 404},
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.target);
        int rc = 0;
        const std::string out = show(jpeg(c.w, c.h, c.kind, c.quality), &rc);
        ASSERT_EQ(rc, 1) << out;
        EXPECT_NE(out.find(std::string("File color space is YCbCr ") + c.sampling), std::string::npos) << out;
        EXPECT_NE(out.find(std::string("Target image resolution is ") + c.target), std::string::npos) << out;
        expect_red_blue_in(c.shown.x, c.shown.y, c.shown.w, c.shown.h);
        if (c.black_right_edge) {
            EXPECT_TRUE(near(tv(718, 200), 0, 0, 0, 40)) << "the unconverted column";
        }
        if (c.shown.w < 720) {
            EXPECT_EQ(tv(719, 240), 0xFF000000u);
        }
    }
}

TEST_F(Pictures, GreyAndRgbJpegsShowTheirColours) {
    int rc = 0;
    std::string out = show(jpeg(360, 240, Kind::Grey), &rc);
    ASSERT_EQ(rc, 1) << out;
    EXPECT_NE(out.find("File color space is Grayscale"), std::string::npos) << out;
    EXPECT_TRUE(near(tv(100, 240), 100, 100, 100, 6));
    EXPECT_TRUE(near(tv(700, 240), 100, 100, 100, 6));

    out = show(jpeg(360, 240, Kind::Rgb), &rc);
    ASSERT_EQ(rc, 1) << out;
    EXPECT_NE(out.find("File color space is RGB"), std::string::npos) << out;
    expect_red_blue_in(0, 0, 719, 479);
}

// Refused files leave the TV as it was and every resource released.
TEST_F(Pictures, CmykTruncatedCorruptAndMissingJpegsAreRefused) {
    const std::string good = jpeg(640, 480, Kind::YCbCr422);
    std::string corrupt = good;
    for (size_t i = 700; i < 900 && i < corrupt.size(); ++i) corrupt[i] = char(0xFF);  // markers in the data
    std::string bad_header = good.substr(0, 2) + std::string(300, 'x');
    struct Case {
        const char* name;
        std::string bytes;
        const char* printed;
    } cases[] = {
        {"cmyk", jpeg(64, 64, Kind::Cmyk), "Unsupported color space in file."},
        {"truncated", good.substr(0, good.size() / 2), "corrupt data"},
        {"corrupt data", corrupt, ""},
        {"no jpeg header", bad_header, "signaled an error ! file :"},
        {"empty", "", "signaled an error ! file :"},
    };
    for (const Case& c : cases) {
        int rc = -5;
        const std::string out = show(c.bytes, &rc);
        EXPECT_EQ(rc, 0) << c.name << "\n" << out;
        EXPECT_NE(out.find(c.printed), std::string::npos) << c.name << "\n" << out;
        EXPECT_EQ(tv(360, 240), 0xFFFFFFFFu) << c.name;
    }
    ::testing::internal::CaptureStdout();
    EXPECT_EQ(TVShow_JPEG("/mnt/net2/none.jpg"), 0);
    EXPECT_NE(::testing::internal::GetCapturedStdout().find("Cannot open file '/mnt/net2/none.jpg'"), std::string::npos);
}

// On the third-generation interface outside the USB mode the picture goes,
// centred, into the advert area of the work surface.
TEST_F(Pictures, TheAdvertPlacementKeepsSmallPicturesAndFitsLargeOnes) {
    g_SetupData.VGA_BG = 2;
    int rc = 0;
    show(jpeg(400, 300, Kind::YCbCr422), &rc);
    ASSERT_EQ(rc, 1);
    // (1280 - 400) / 2 - 30, (720 - 300) / 2 - 15
    EXPECT_TRUE(near(work(410 + 50, 195 + 150), 230, 20, 20));
    EXPECT_TRUE(near(work(410 + 350, 195), 20, 20, 230));
    EXPECT_TRUE(near(work(410 + 350, 195 + 299), 20, 20, 230));
    EXPECT_TRUE(near(work(410, 195 + 150), 230, 20, 20));
    EXPECT_FALSE(near(work(409, 195 + 150), 230, 20, 20));
    EXPECT_FALSE(near(work(410 + 50, 194), 230, 20, 20));
    EXPECT_FALSE(near(work(410 + 50, 195 + 300), 230, 20, 20));
    EXPECT_EQ(tv(360, 240), 0xFFFFFFFFu) << "the TV is not drawn";

    // 2000 x 1200 is decoded at 1/4 (500 x 300 fits 960 x 540) and so kept at that size.
    std::string out = show(jpeg(2000, 1200, Kind::YCbCr422), &rc);
    ASSERT_EQ(rc, 1);
    EXPECT_NE(out.find("500x300 (scaling=1/4)"), std::string::npos) << out;
    EXPECT_TRUE(near(work(360 + 5, 195 + 150), 230, 20, 20));
    EXPECT_FALSE(near(work(359, 195 + 150), 230, 20, 20));

    // In the USB media mode the TV is the place.
    g_USB_Mode = 2;
    show(jpeg(400, 300, Kind::YCbCr422), &rc);
    ASSERT_EQ(rc, 1);
    expect_red_blue_in(0, 0, 719, 480);
}

// ---- BMP

struct Bmp {
    int width, height, bits;
    std::vector<uint8_t> rows;  // as stored, padding included
};

std::string bmp(const Bmp& b, int32_t height_field, uint32_t size_delta = 0) {
    BMP_Header h{};
    h.type = 0x4D42;
    h.offset = 54;
    h.info_size = 40;
    h.width = b.width;
    h.height = height_field;
    h.planes = 1;
    h.bits = uint16_t(b.bits);
    h.file_size = uint32_t(54 + b.rows.size()) + size_delta;
    return std::string(reinterpret_cast<const char*>(&h), 54) + std::string(b.rows.begin(), b.rows.end());
}

// The colour of pixel (column c, picture row r counted from the top).
uint32_t cell(int c, int r) { return 0xFF000000u | uint32_t(40 + 50 * c) << 16 | uint32_t(30 + 60 * r) << 8 | uint32_t(200 - 30 * c); }

// A picture of w x h cells stored bottom row first (or top first), 3 or 4 bytes a pixel.
Bmp cells(int w, int h, int bits, bool top_first) {
    const int bytes = bits / 8, stride = (w * bytes + 3) & ~3;
    Bmp b{w, h, bits, std::vector<uint8_t>(size_t(stride) * h, 0xEE)};
    for (int fr = 0; fr < h; ++fr)
        for (int c = 0; c < w; ++c) {
            const uint32_t p = cell(c, top_first ? fr : h - 1 - fr);
            uint8_t* at = &b.rows[size_t(fr) * stride + size_t(c) * bytes];
            if (bytes == 4) *at++ = 0x77;  // byte 0 of a 32-bit pixel is not a colour
            at[0] = uint8_t(p), at[1] = uint8_t(p >> 8), at[2] = uint8_t(p >> 16);
        }
    return b;
}

TEST_F(Pictures, BmpsOf24And32BitsWithOddWidthsBottomUpAndTopDown) {
    // 5 x 3 cells: 143 x (5, 3), f 1031: 719 x 431 at (0, 24).
    struct Case {
        int bits;
        bool top_first;
    } cases[] = {{24, false}, {32, false}, {24, true}, {32, true}};
    for (const Case& c : cases) {
        const Bmp b = cells(5, 3, c.bits, c.top_first);
        root.write("/mnt/net2/p.bmp", bmp(b, c.top_first ? -3 : 3));
        for (int i = 0; i < 720 * 480; ++i) g_TV_surface_addr[i] = 0xFFFFFFFFu;
        ASSERT_EQ(TVShow_BMP("/mnt/net2/p.bmp"), 1) << c.bits << " " << c.top_first;
        for (int r = 0; r < 3; ++r)
            for (int col = 0; col < 5; ++col) {
                const int x = int((col + 0.5) * 719 / 5), y = 24 + int((r + 0.5) * 431 / 3);
                const uint32_t want = cell(col, r);
                EXPECT_TRUE(near(tv(x, y), ch(want, 16), ch(want, 8), ch(want, 0), 3)) << c.bits << " bits, top first " << c.top_first << ", cell " << col
                                                  << "," << r;
            }
        EXPECT_EQ(tv(360, 23), 0xFF000000u);
        EXPECT_EQ(tv(360, 24 + 431), 0xFF000000u);
    }
}

// 700 x 1000 uses every third pixel of every third row: 233 x 333, the
// bottom row of the file first.
TEST_F(Pictures, ABmp700x1000IsReadAtEveryThirdPixel) {
    const int w = 700, h = 1000, stride = (w * 3 + 3) & ~3;
    Bmp b{w, h, 24, std::vector<uint8_t>(size_t(stride) * h)};
    for (int fr = 0; fr < h; ++fr)
        for (int c = 0; c < w; ++c) {
            uint8_t* p = &b.rows[size_t(fr) * stride + size_t(c) * 3];
            p[2] = fr % 3 == 0 ? 255 : 0;  // red on the rows read
            p[1] = c % 3 == 0 ? 255 : 0;   // green on the columns read
            p[0] = 0;
        }
    root.write("/mnt/net2/big.bmp", bmp(b, h));
    ::testing::internal::CaptureStdout();
    ASSERT_EQ(TVShow_BMP("/mnt/net2/big.bmp"), 1);
    ::testing::internal::GetCapturedStdout();
    // 233 x 333 is shown 335 x 479 at (192, 0).
    for (auto [x, y] : {std::pair{192, 0}, std::pair{526, 478}, std::pair{300, 200}, std::pair{193, 400}})
        EXPECT_EQ(tv(x, y), 0xFFFFFF00u) << x << "," << y;
    EXPECT_EQ(tv(191, 200), 0xFF000000u);
    EXPECT_EQ(tv(527, 200), 0xFF000000u);
    EXPECT_EQ(tv(360, 479), 0xFF000000u);
}

TEST_F(Pictures, BmpsTheHeaderContradictsAreRefused) {
    const Bmp good = cells(5, 3, 24, false);
    Bmp sixteen = good;
    sixteen.bits = 16;
    std::string not_bm = bmp(good, 3);
    not_bm[0] = 'X';
    std::string compressed = bmp(good, 3);
    compressed[30] = 1;
    std::string wide = bmp(good, 3);
    const int32_t huge = 0x7FFFFFFF;
    memcpy(&wide[18], &huge, 4);
    struct Case {
        const char* name;
        std::string bytes;
    } cases[] = {
        {"file size one more", bmp(good, 3, 1)}, {"16 bits", bmp(sixteen, 3)},     {"not BM", not_bm},
        {"compressed", compressed},              {"height 0", bmp(good, 0)},       {"a row beyond the file", wide},
        {"shorter than the headers", std::string(40, 'B')},
    };
    for (const Case& c : cases) {
        root.write("/mnt/net2/p.bmp", c.bytes);
        ::testing::internal::CaptureStdout();
        EXPECT_EQ(TVShow_BMP("/mnt/net2/p.bmp"), 0) << c.name;
        ::testing::internal::GetCapturedStdout();
        EXPECT_EQ(tv(360, 240), 0xFFFFFFFFu) << c.name;
    }
    EXPECT_EQ(TVShow_BMP("/mnt/net2/none.bmp"), 0);
}

// ---- Raw frames of the dance page

TEST_F(Pictures, ARawFrameOneByteShortShowsWhiteAndAWholeOneItsPixels) {
    constexpr int kW = 40, kH = 20, kX = 100, kY = 50;
    std::vector<uint32_t> frame(size_t(kW) * kH);
    for (size_t i = 0; i < frame.size(); ++i) frame[i] = 0x80000000u | uint32_t(i * 977);
    const std::string whole(reinterpret_cast<const char*>(frame.data()), frame.size() * 4);
    for (int i = 0; i < 1280 * 720; ++i) g_VGA_surface_addr[i] = g_tbuf[i] = 0xFF123456u;
    g_cur_mousex = 1240;  // the pointer away from the frames
    g_cur_mousey = 680;
    auto shown = [](int x, int y) { return g_VGA_surface_addr[size_t(y) * 1280 + size_t(x)]; };

    root.write("/mnt/r.raw", whole);
    EXPECT_EQ(Show_WUQU_Animation("/mnt/r.raw", kX, kY, kW, kH), 0);
    EXPECT_EQ(shown(kX, kY), frame[0]);
    EXPECT_EQ(shown(kX + kW - 1, kY + kH - 1), frame.back());
    EXPECT_EQ(shown(kX + kW, kY), 0xFF123456u);

    root.write("/mnt/r.raw", whole.substr(0, whole.size() - 1));
    EXPECT_EQ(Show_WUQU_Animation("/mnt/r.raw", kX, kY, kW, kH), 0);
    for (auto [x, y] : {std::pair{0, 0}, std::pair{kW - 1, kH - 1}, std::pair{13, 7}})
        EXPECT_EQ(shown(kX + x, kY + y), 0xFFFFFFFFu) << x << "," << y;
    EXPECT_EQ(shown(kX - 1, kY), 0xFF123456u);

    ::testing::internal::CaptureStdout();
    EXPECT_EQ(Show_WUQU_Animation("/mnt/none.raw", 0, 0, 4, 4), 0);
    EXPECT_NE(::testing::internal::GetCapturedStdout().find("open file: < /mnt/none.raw > fail"), std::string::npos);
    EXPECT_EQ(shown(3, 3), 0xFFFFFFFFu);
    EXPECT_EQ(Show_WUQU_Animation(nullptr, 0, 0, 4, 4), -1);
}

}  // namespace
