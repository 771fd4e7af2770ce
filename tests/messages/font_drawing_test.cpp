// The message texts and the candidate page drawn with the fonts that
// tools/kx20-font makes: every character of every table leaves ink, and a
// candidate page on the TV, taken through the control port, shows the eight
// candidates, their labels and the arrow where the page puts them.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "box_test.h"
#include "catalogue/catalogue.h"
#include "core/core_services.h"
#include "core/fonts.h"
#include "font_maker.h"
#include "host.h"
#include "messages_test.h"
#include "nexus_host.h"

namespace {

using msgtest::Gbk;

// UTF-8 of a GBK text.
std::string utf8_of(const std::string& gbk) {
    iconv_t cd = iconv_open("UTF-8", "GBK");
    std::string out(gbk.size() * 3 + 4, '\0');
    char* in = const_cast<char*>(gbk.data());
    char* op = out.data();
    size_t il = gbk.size(), ol = out.size();
    iconv(cd, &in, &il, &op, &ol);
    iconv_close(cd);
    out.resize(size_t(op - out.data()));
    return out;
}

// Every character of both twins of every table, one or two GBK bytes each.
std::set<std::string> table_characters() {
    std::set<std::string> chars;
    for (int i = 0; i < g_MessageTableCount; ++i) {
        const MessageTable& t = g_MessageTables[i];
        for (int k = 0; k < t.twin_entries; ++k)
            for (const char* text : {t.chinese[k], t.english[k]}) {
                if (!text) continue;
                for (size_t j = 0; text[j];) {
                    size_t n = uint8_t(text[j]) >= 0x80 && text[j + 1] ? 2 : 1;
                    if (text[j] != ' ') chars.insert(std::string(text + j, n));
                    j += n;
                }
            }
    }
    for (const char* label : TV_NUMBER) chars.insert(std::string(label, 2));
    chars.insert(Gbk("→"));
    chars.insert(Gbk("←"));
    return chars;
}

void write_fonts(const boxtest::TempRoot& root, const std::vector<std::string>& utf8_texts) {
    kx20font::Options o;
    o.dir = root.path("/mnt/vod_tarn/font");
    std::filesystem::create_directories(o.dir);
    o.sparse = true;
    o.texts = utf8_texts;
    std::string error;
    ASSERT_EQ(kx20font::WriteAll(o, &error), 0) << error;
    Open_FNT();
    OpenGBKToBIG5Index();
}

bool ink(uint32_t p) { return (p >> 24) == 0xFF && (p >> 16 & 0xFF) > 0xC0 && (p & 0xFF) < 0x80; }

int ink_in(const uint32_t* pixels, int stride, int x, int y, int w, int h) {
    int n = 0;
    for (int r = y; r < y + h; ++r)
        for (int c = x; c < x + w; ++c) n += ink(pixels[size_t(r) * size_t(stride) + size_t(c)]);
    return n;
}

TEST(MessageFonts, EveryCharacterOfEveryTableIsDrawnInBothSizesAndBothScripts) {
    boxtest::TempRoot root;
    std::set<std::string> chars = table_characters();
    std::string all;
    for (const std::string& c : chars) all += utf8_of(c);
    write_fonts(root, {all});

    std::vector<uint32_t> tv(720 * 480);
    uint32_t* saved = g_TV_surface_addr;
    g_TV_surface_addr = tv.data();  // the renderers draw into this picture
    int checked = 0;
    for (char language : {'0', '1'}) {  // simplified and traditional glyphs
        g_SetupData.Language = language;
        for (const std::string& c : chars) {
            for (int height : {32, 48}) {
                std::fill(tv.begin(), tv.end(), 0);
                if (height == 32)
                    show_str32(10, 10, 0xFFFFFF00, 0xFF000000, c.c_str());
                else
                    show_str48(10, 10, 0xFFFFFF00, 0xFF000000, c.c_str());
                int width = c.size() == 2 ? height : height / 2;
                EXPECT_GT(ink_in(tv.data(), 720, 10, 10, width, height), 0)
                    << "'" << utf8_of(c) << "' at " << height << " px, language " << language;
                ++checked;
            }
        }
    }
    g_TV_surface_addr = saved;
    g_SetupData.Language = '0';
    Close_FNT();
    Free_Code_Table(&g_GBKToBIG5Index);
    EXPECT_GT(checked, 1000);
}

TEST(MessageFonts, CandidatePageOnTheTv) {
    boxtest::TempRoot root;
    Host_SetClockSpeed(1000);
    Box_mkdir("/sys/kx20", 0755);
    FILE* sink = Box_fopen(NexusHost_HdmiSinkPath(), "w");
    ASSERT_NE(sink, nullptr);
    fputs("connected 720p\n", sink);
    fclose(sink);
    Platform_Initial();
    video_format_switch(4);
    Create_Surface();
    ASSERT_NE(g_TV_surface_addr, nullptr);

    // The dictionary the build made; zhong has more than two pages.
    std::string dic = msgtest::ReadHostFile(std::string(KX20_BINARY_DIR) + "/data/dic.txt");
    root.write("/mnt/vod_tarn/font/dic.txt", dic);
    ASSERT_EQ(Roman_ReadDic(), 0);
    ASSERT_EQ(QVRoman_find_word("zhong"), 0);
    ASSERT_GT(roman_word_total, 16);
    roman_word_page = (roman_word_total + 7) / 8;
    std::string page_text;
    for (int i = 0; i < 16; ++i) page_text += utf8_of(std::string(roman_word_temp[i], 2));
    write_fonts(root, {page_text, "①②③④⑤⑥⑦⑧⑨◎→←"});

    // The record page's panel behind the candidate bar, then page 1 (the second).
    for (int i = 0; i < 720 * 480; ++i) g_TV_surface_addr[i] = 0xFF0080C0;
    Chinese_Roman_Page(1);
    EXPECT_EQ(select_word, 8);

    std::string reply = Host_Control_Request(Host_Control_Path(), "shot tv /tmp/roman_page.png");
    ASSERT_EQ(reply, "ok " + root.path("/tmp/roman_page.png"));
    std::vector<uint32_t> pic;
    int w = 0, h = 0;
    ASSERT_TRUE(NexusHost_ReadPng(root.path("/tmp/roman_page.png"), &pic, &w, &h));
    ASSERT_EQ(w, 720);
    ASSERT_EQ(h, 480);
    // A copy beside the build for people to look at.
    std::filesystem::create_directories(std::string(KX20_BINARY_DIR) + "/screenshots");
    std::filesystem::copy_file(root.path("/tmp/roman_page.png"),
                               std::string(KX20_BINARY_DIR) + "/screenshots/roman_candidates.png",
                               std::filesystem::copy_options::overwrite_existing);

    for (int i = 0; i < 8; ++i) {
        SCOPED_TRACE("slot " + std::to_string(i));
        int x = 155 + 40 * i;
        EXPECT_GT(ink_in(pic.data(), 720, x, 350, 32, 32), 20) << "candidate";
        EXPECT_GT(ink_in(pic.data(), 720, x, 315, 32, 32), 20) << "label";
    }
    EXPECT_GT(ink_in(pic.data(), 720, 475, 350, 32, 32), 10) << "next-page arrow";
    EXPECT_GT(ink_in(pic.data(), 720, 115, 350, 32, 32), 10) << "previous-page arrow";
    // Nothing yellow above the labels, below the candidates or left of the arrow.
    EXPECT_EQ(ink_in(pic.data(), 720, 0, 0, 720, 315), 0);
    EXPECT_EQ(ink_in(pic.data(), 720, 0, 382, 720, 98), 0);
    EXPECT_EQ(ink_in(pic.data(), 720, 0, 315, 115, 67), 0);
    // The candidates are the second eight of the lookup, drawn as show_str32 draws them.
    std::vector<uint32_t> want(720 * 480, 0);
    uint32_t* saved = g_TV_surface_addr;
    g_TV_surface_addr = want.data();
    for (int i = 0; i < 8; ++i) show_str32(uint16_t(155 + 40 * i), 350, 0xFFFFFF00, 0xFF000000,
                                           std::string(roman_word_temp[8 + i], 2).c_str());
    g_TV_surface_addr = saved;
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(ink_in(pic.data(), 720, 155 + 40 * i, 350, 32, 32), ink_in(want.data(), 720, 155 + 40 * i, 350, 32, 32))
            << "candidate " << i;
    Close_FNT();
    Free_Code_Table(&g_GBKToBIG5Index);
}

}  // namespace
