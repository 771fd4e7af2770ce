// Icon packs written by the pack maker, read back by the loaders: exact
// rectangles and the right block in each surface, per language folder, and
// damaged, short and missing packs.
#include <gtest/gtest.h>

#include <map>

#include "box_test.h"
#include "catalogue/catalogue.h"
#include "catalogue/song_query.h"
#include "core/kx20.h"
#include "host.h"
#include "kx20_vga/draw_3th.h"
#include "kx20_vga/icon_packs.h"
#include "kx20_vga/pages_3th.h"
#include "kx20_vga/singer_3th.h"
#include "nexus_host.h"
#include "packs.h"
#include "pictures.h"
#include "program_fixture.h"

namespace {

using kx20packs::BlockColour;

uint32_t probe(const VGA_Surface& s, int x = 0, int y = 0) {
    if (!s.surface) return 0;
    return reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(s.mem.buffer) + size_t(y) * s.mem.pitch)[x];
}

const kx20packs::Pack& find(const std::vector<kx20packs::Pack>& all, const std::string& file) {
    for (const auto& p : all)
        if (p.file == file) return p;
    static kx20packs::Pack none;
    ADD_FAILURE() << "no pack " << file;
    return none;
}

void expect_rect(const Rect_3th& got, const kx20packs::Rect& want, const char* what) {
    EXPECT_TRUE(got.x == want.x && got.y == want.y && got.w == want.w && got.h == want.h)
        << what << ": " << got.x << "," << got.y << "," << got.w << "," << got.h << " want " << want.x << ","
        << want.y << "," << want.w << "," << want.h;
}

// The surface holds block `index` of the pack, at its size.
void expect_block(const VGA_Surface& s, const kx20packs::Pack& p, int index, const char* what) {
    ASSERT_TRUE(s.surface) << what << " " << p.file << " #" << index;
    NEXUS_SurfaceCreateSettings cs;
    NEXUS_Surface_GetCreateSettings(s.surface, &cs);
    const auto [w, h] = p.blocks[size_t(index)];
    EXPECT_EQ(probe(s), BlockColour(p.id, index)) << what << " " << p.file << " #" << index;
    if (cs.width == w) {
        EXPECT_EQ(cs.height, h) << what;
        EXPECT_EQ(probe(s, w - 1, h - 1), BlockColour(p.id, index)) << what << " " << p.file << " #" << index;
    }
}

class IconPacks : public ::testing::Test {
  protected:
    void SetUp() override {
        dtest::ProgramDisplaysUp();
        ASSERT_TRUE(kx20packs::WriteAll());
        saved_ = g_SetupData;
        VGA_BG[0] = 2;
        g_SetupData.VGA_BG = 0;
    }
    void TearDown() override {
        Load(1);
        g_SetupData = saved_;
    }
    static void Load(int mode) {
        for (auto* load : kStartUpIconPacks) load(mode);
    }
    boxtest::TempRoot root_;
    SetupData saved_;
};

TEST_F(IconPacks, StartUpSetFromEveryLanguageFolderHoldsItsRectanglesAndBlocks) {
    for (char language : {'0', '1', '2', '3'}) {
        SCOPED_TRACE(std::string("language ") + language);
        g_SetupData.Language = language;
        const auto all = kx20packs::Layout(language);
        Load(0);
        // Song base: rows, both pair sections, the four rectangle sections and 8 blocks.
        const auto& sb = find(all, "song_base.pcx");
        EXPECT_EQ(song.count, 9);
        for (int i = 0; i < 9; ++i) {
            expect_rect(song.pair[0][i].a, sb.rects[size_t(2 * i)], "row");
            expect_rect(song.pair[1][i].b, sb.rects[size_t(18 + 2 * i + 1)], "pair 2");
            expect_rect(song.rect[3][i], sb.rects[size_t(36 + 27 + i)], "rect 4");
        }
        expect_rect(song.page_rect, {0, 116, 1280, 450}, "page");
        // The text surface is twice as wide; its right half keeps the 0xFF fill.
        expect_block(song.image[0], sb, 0, "text scratch");
        EXPECT_EQ(probe(song.image[0], 799, 31), 0xFFFFFFFFu);
        EXPECT_EQ(g_text_scratch, &song.image[0]);
        for (int i = 1; i < 8; ++i) expect_block(song.image[i], sb, i, "song image");
        // Singer base and its always-made pages and photos.
        const auto& sg = find(all, "singer_base.pcx");
        EXPECT_EQ(singer.tiles, 12);
        expect_rect(singer.tile[11].b, sg.rects[23], "tile");
        expect_block(singer.image[1], sg, 1, "singer image");
        EXPECT_TRUE(singer.page[2].surface && singer.photo[11].surface);
        // Options: 13 song options, option 1 of the cloud pack has one image.
        const auto& sc = find(all, "song_class.pcx");
        EXPECT_EQ(song.opt_count, 13);
        expect_rect(song.opt[12].b, sc.rects[25], "song option");
        expect_block(song.opt_image[12][1], sc, 25, "song option");
        const auto& cm = find(all, "cloudmode_class_new.pcx");
        EXPECT_EQ(cloudmode.count, 12);
        expect_block(cloudmode.image[0][0], cm, 0, "cloud option 1");
        EXPECT_EQ(cloudmode.image[0][1].surface, nullptr);
        expect_block(cloudmode.image[1][0], cm, 1, "cloud option 2");
        expect_block(cloudmode.image[11][1], cm, 22, "cloud option 12");
        // Packs without a count line.
        const auto& tm = find(all, "top_main_icon.pcx");
        expect_block(top_main.image[9][0], tm, 9, "top main first");
        expect_block(top_main.image[0][1], tm, 10, "top main second");
        const auto& nt = find(all, "top_icon.pcx");
        EXPECT_EQ(norvo_top_song.count, 8);
        for (int i = 0; i < 13; ++i) expect_block(norvo_top_song.image[i], nt, i, "top icon");
        const auto& cd = find(all, "cloud_down_icon.pcx");
        EXPECT_EQ(cloud_down.status, 0);
        for (int i = 0; i < 18; ++i) expect_block(cloud_down.image[i], cd, i, "cloud down");
        expect_rect(cloud_down.rect[12], cd.rects[12], "Q7");
        // Letter bar: surfaces 2..5 from the file, surface 1 never made; letters placed from the bar rectangle.
        const auto& py = find(all, "singer_pingyin.pcx");
        EXPECT_EQ(singer.bar_image[1].surface, nullptr);
        expect_block(singer.bar_image[2], py, 1, "bar");
        expect_block(singer.letter_image[25], py, 30, "letter Z");
        const auto& del = find(all, "pingyin_del.pcx");
        expect_rect(pingyin.key[5].b, {del.rects[11].x + 40, del.rects[11].y - 60, del.rects[11].w, del.rects[11].h},
                    "pingyin del");
        // Common bar: English buttons 9..11 move left and button 9 widens.
        const bool english = language == '2';
        expect_rect(comm.button[9].rect, {english ? 1144 : 1159, 8, english ? 130 : 95, 47}, "button 9");
        expect_rect(comm.button[11].rect, {english ? 942 : 957, 8, 95, 47}, "button 11");
        expect_rect(comm.button[19].rect, {684, 627, 86, 93}, "button 19");
        expect_block(comm.button[9].image[1], find(all, "button1/9_1.pcx"), 0, "button 9");
        expect_block(comm.listbar, find(all, "button1/listbar.pcx"), 0, "list bar");
        Load(1);
    }
}

TEST_F(IconPacks, LoadingAndFreeingTheStartUpSetLeavesNoSurface) {
    g_SetupData.Language = '0';
    const size_t before = NexusHost_LiveSurfaceCount();
    Load(0);
    EXPECT_GT(NexusHost_LiveSurfaceCount(), before + 100);
    Load(1);
    EXPECT_EQ(NexusHost_LiveSurfaceCount(), before);
    Load(1);  // a second free does nothing
    EXPECT_EQ(NexusHost_LiveSurfaceCount(), before);
}

TEST_F(IconPacks, OrderPackByLanguageAndSkin) {
    for (char language : {'0', '2', '3'}) {
        g_SetupData.Language = language;
        // German takes the skin's own folder: a picture only there shows it.
        if (language == '3') {
            root_.write("/mnt/vod_tarn/kx20/img2_german/order_icon.pcx", "");  // empty: all pairs 0
        }
        vga_3th_read_order_icon(0);
        const auto all = kx20packs::Layout(language);
        if (language == '3') {
            EXPECT_EQ(order_song.pair1[0].a.w, 0);  // read from img2_german
        } else {
            const auto& p = find(all, "order_icon.pcx");
            expect_rect(order_song.pair1[8].a, p.rects[16], "L9");
            expect_block(order_song.image5[2], p, 2, "video base");
            expect_block(order_song.image12[11], p, 16, "row 12");
        }
        expect_rect(MTV_progress_r, {35, 320, 337, 44}, "progress");
        expect_block(MTV_progress_s, find(all, "mtv_progress.pcx"), 0, "progress");
        vga_3th_read_order_icon(1);
        EXPECT_EQ(order_song.image5[0].surface, nullptr);
    }
}

TEST_F(IconPacks, SearchPacksExcludeEachOtherAndTheOperaListTakesItsOwn) {
    g_SetupData.Language = '0';
    const auto all = kx20packs::Layout('0');
    norvo_vga_3th_read_singer_search_icon(0);
    EXPECT_EQ(search.cur_index, 1);
    expect_block(search.method_icon[9], find(all, "singer_search_icon.pcx"), 9, "singer key");
    EXPECT_EQ(probe(search.strip, 869, 110), 0xFFFFFFFFu);  // white panel, not read
    norvo_vga_3th_read_search_icon(0);  // already loaded: nothing
    expect_block(search.method_icon[0], find(all, "singer_search_icon.pcx"), 0, "still the singer keys");
    norvo_vga_3th_read_search_icon(1);
    norvo_vga_3th_read_singer_search_icon(1);
    EXPECT_EQ(search.method_icon[0].surface, nullptr);
    void (*const saved)() = KX20_CUR_PROC_MOUSE;
    KX20_CUR_PROC_MOUSE = VGA_3th_XiQu_Proc;
    norvo_vga_3th_read_search_icon(0);
    expect_block(search.strip, find(all, "songmode_search_icon.pcx"), 10, "opera panel");
    norvo_vga_3th_read_search_icon(1);
    KX20_CUR_PROC_MOUSE = saved;
    norvo_vga_3th_read_search_icon(0);
    expect_block(search.strip, find(all, "search_icon.pcx"), 10, "song panel");
    norvo_vga_3th_read_search_icon(1);
    Box_unlink("/mnt/vod_tarn/kx20/img_norvo/search_icon.pcx");
    norvo_vga_3th_read_search_icon(0);
    EXPECT_EQ(search.cur_index, -1);
}

TEST_F(IconPacks, DamagedShortEmptyAndMissingPacks) {
    g_SetupData.Language = '0';
    const std::string dir = "/mnt/vod_tarn/kx20/img_norvo/";
    norvo_vga_3th_read_scrollbar(0);
    const Pair_3th kept = h_bar.pair[0];
    const NEXUS_SurfaceHandle kept_image = h_bar.image[0][0].surface;
    struct Case {
        const char* name;
        std::string bytes;
    } refused[] = {
        {"count above the table", "6\n1,1,4,4,1,1,4,4\n"},
        {"negative count", "-1\n"},
        {"block wider than the screen", "1\n1,1,4,4,0,0,1281,2\n"},
        {"block higher than the screen", "1\n1,1,4,4,0,0,2,721\n"},
    };
    for (const Case& c : refused) {
        root_.write(dir + "page_hscroll.pcx", c.bytes);
        norvo_vga_3th_read_scrollbar(0);
        EXPECT_EQ(h_bar.count, 3) << c.name;
        EXPECT_EQ(h_bar.pair[0].a.x, kept.a.x) << c.name;
        EXPECT_EQ(h_bar.image[0][0].surface, kept_image) << c.name;
    }
    // Short: the first block takes the bytes there; the rest of the surface stays 0.
    std::string shortpack = "1\n1,2,3,4,5,6,2,2\n";
    shortpack += std::string("\x11\x22\x33\x44", 4);
    root_.write(dir + "page_hscroll.pcx", shortpack);
    norvo_vga_3th_read_scrollbar(0);
    EXPECT_EQ(h_bar.count, 1);
    expect_rect(h_bar.pair[0].b, {5, 6, 2, 2}, "short");
    EXPECT_EQ(probe(h_bar.image[0][0]), 0x44332211u);
    EXPECT_EQ(probe(h_bar.image[0][0], 1, 1), 0u);
    // N = 0: no pair lines, no images; the song base still reads its 8 blocks by the old rows.
    root_.write(dir + "song_class.pcx", "0\n");
    vga_3gh_read_song_opticon(0);
    EXPECT_EQ(song.opt_count, 0);
    EXPECT_EQ(song.opt_image[0][0].surface, nullptr);
    norvo_vga_3th_read_song_baseicon(0);
    const Rect_3th row = song.pair[0][0].a;
    root_.write(dir + "song_base.pcx", "0\n");
    norvo_vga_3th_read_song_baseicon(0);
    EXPECT_EQ(song.count, 0);
    EXPECT_EQ(song.pair[0][0].a.w, row.w);
    ASSERT_TRUE(song.image[0].surface);
    EXPECT_EQ(probe(song.image[0]), 0xFFFFFFFFu);  // nothing left to read: the fill
    // Cloud options with N = 1 hold exactly one image.
    root_.write(dir + "cloudmode_class_new.pcx", "1\n0,0,3,3,0,0,9,9\n" + std::string(36, '\x7f'));
    vga_3gh_read_cloudmode_opticon(0);
    EXPECT_EQ(cloudmode.count, 1);
    EXPECT_EQ(probe(cloudmode.image[0][0], 2, 2), 0x7f7f7f7fu);
    EXPECT_EQ(cloudmode.image[0][1].surface, nullptr);
    // Missing: the singer loader still makes its page and photo surfaces.
    Box_unlink((dir + "singer_base.pcx").c_str());
    norvo_vga_3th_read_singer_baseicon(0);
    EXPECT_TRUE(singer.page[0].surface && singer.photo[0].surface);
    vga_3gh_read_cloudmode_opticon(1);
    vga_3gh_read_song_opticon(1);
}

TEST_F(IconPacks, SkinTopPackHoldsItsPicturesAndEightSongsOfEachTopList) {
    g_SetupData.Language = '0';
    // Top list '1' holds 12 songs; the other lists have no file.
    SongData* const saved_buffer = g_SongBuffer;
    std::vector<uint8_t> top_buffer(size_t(TOP_LIST_MAX) * sizeof(SongData));
    uint8_t* const saved_top = g_SongData_For_Top_Or_Other;
    g_SongData_For_Top_Or_Other = top_buffer.data();
    std::string list;
    for (int i = 0; i < 12; ++i) {
        SongData rec;
        memset(&rec, ' ', sizeof rec);
        char number[9];
        snprintf(number, sizeof number, "%08d", 20000101 + i);
        memcpy(rec.number, number, 8);
        rec.language = i == 1 ? '6' : '1';
        char name[32];
        snprintf(name, sizeof name, "Top song number %02d!", i);  // exactly 20 characters
        memcpy(rec.name, name, 20);
        rec.crlf[0] = '\r';
        rec.crlf[1] = '\n';
        list.append(reinterpret_cast<const char*>(&rec), sizeof rec);
    }
    root_.write(std::string("/mnt/vod_tarn/") + top_string_8[0], list);
    vga_3gh_read_top_icon(0);
    const auto all = kx20packs::Layout('0');
    ASSERT_EQ(find(all, "top_icon.pcx").rule, 'E');
    const kx20packs::Pack* skin = nullptr;
    for (const auto& q : all)
        if (q.file == "top_icon.pcx" && q.rule == 'K') skin = &q;
    ASSERT_TRUE(skin);
    EXPECT_EQ(top_song.count, 8);
    for (int i = 0; i < 5; ++i) expect_block(top_song.image[i], *skin, i, "top image");
    for (int i = 0; i < 8; ++i) {
        EXPECT_EQ(top_song.size[i], int(skin->runs[size_t(i)].size()));
        ASSERT_TRUE(top_song.picture[i]);
        EXPECT_EQ(memcmp(top_song.picture[i], skin->runs[size_t(i)].data(), skin->runs[size_t(i)].size()), 0);
        if (i > 0) {
            EXPECT_EQ(top_song.name[i][0][0], 0);  // no songs: the first slot is cleared
        }
    }
    // List '1' (the first of "12384567"): its first 8 names, at most 20 characters, and languages.
    for (int k = 0; k < 8; ++k) {
        char want[32];
        snprintf(want, sizeof want, "Top song number %02d!", k);
        EXPECT_STREQ(top_song.name[0][k], want);
        EXPECT_EQ(top_song.lang[0][k], k == 1 ? '6' : '1');
    }
    EXPECT_EQ(VGA_SongListCount, 0);  // the last list built ('7') is empty
    g_SongData_For_Top_Or_Other = saved_top;
    EXPECT_EQ(top_song.size[8], 0);
    // The pictures decode into an icon-sized buffer.
    std::vector<uint8_t> pixels(size_t(16 * 8 * 4), 0xAA);
    EXPECT_TRUE(pcx_to_buf(pixels.data(), pixels.size(), top_song.picture[0], size_t(top_song.size[0]), nullptr, 0));
    const uint32_t want = BlockColour(27, 100);
    EXPECT_EQ(pixels[0], uint8_t(want));
    EXPECT_EQ(pixels[2], uint8_t(want >> 16));
    EXPECT_EQ(pixels[3], 0xAA);  // no alpha buffer: the icon's alpha stays
    vga_3gh_read_top_icon(1);
    EXPECT_EQ(top_song.picture[0], nullptr);
    g_SongBuffer = saved_buffer;
}

}  // namespace

TEST_F(IconPacks, BackIconPackHoldsTheGoBackIconAndTheMainPageEntries) {
    g_SetupData.Language = '0';
    const std::string file = "/mnt/vod_tarn/kx20/img_norvo/singer_other.pcx";
    // The pack maker's: the go-back icon and four entries, two pictures each by the second rectangle.
    const auto all = kx20packs::Layout('0');
    const auto& made = find(all, "singer_other.pcx");
    norvo_vga_3th_read_backicon(0);
    ASSERT_EQ(singer.back_count, 5);
    expect_rect(singer.back.a, made.rects[0], "go-back icon");
    expect_block(singer.back_image[1], made, 1, "go-back highlighted");
    for (int i = 1; i < 5; ++i) {
        expect_rect(singer.back_more[i - 1].b, made.rects[size_t(2 * i + 1)], "entry");
        expect_block(singer.back_more_image[i - 1][0], made, 2 * i, "entry, first picture");
        expect_block(singer.back_more_image[i - 1][1], made, 2 * i + 1, "entry, second picture");
    }
    struct Case {
        const char* what;
        std::string bytes;
        int count;                // back_count after the load
        bool entry1;              // entry 1 has its pictures
        uint32_t goback_pixel;    // first pixel of the go-back icon's first picture
    } cases[] = {
        {"one entry: the go-back icon only", "1\n1,2,3,4,5,6,2,2\n" + std::string(32, '\x21'), 1, false, 0x21212121u},
        {"two entries", "2\n1,2,3,4,5,6,2,2\n7,8,1,1,7,8,1,1\n" + std::string(32, '\x22') + std::string(8, '\x23'), 2,
         true, 0x22222222u},
        {"nine: above the table, refused", "9\n" + std::string(9 * 18, ' '), 2, true, 0x22222222u},
        {"none: refused", "0\n", 2, true, 0x22222222u},
    };
    for (const Case& c : cases) {
        root_.write(file, c.bytes);
        norvo_vga_3th_read_backicon(0);
        EXPECT_EQ(singer.back_count, c.count) << c.what;
        EXPECT_EQ(probe(singer.back_image[0]), c.goback_pixel) << c.what;
        EXPECT_EQ(singer.back_more_image[0][1].surface != nullptr, c.entry1) << c.what;
        EXPECT_EQ(singer.back_more_image[3][0].surface, nullptr) << c.what << ": no picture left of a longer pack";
    }
    EXPECT_EQ(probe(singer.back_more_image[0][1]), 0x23232323u);
    expect_rect(singer.back_more[0].b, {7, 8, 1, 1}, "entry 1 of the two");
    norvo_vga_3th_read_backicon(1);
    EXPECT_EQ(singer.back_image[0].surface, nullptr);
    EXPECT_EQ(singer.back_more_image[0][0].surface, nullptr);
}

// The letter bar's place: the search button's rectangle moved 60 left and 15 down,
// sized by the bar picture; the 26 keys in two columns of 13 and the pack's letters
// laid out from the same rectangle.
TEST_F(IconPacks, LetterBarKeysAndLettersTakeTheBarPicturesPlaceAndSize) {
    g_SetupData.Language = '0';
    const std::vector<uint8_t> bmp = kx20pictures::LetterBarBmp();
    ASSERT_GE(bmp.size(), 26u);
    root_.write("/mnt/vod_tarn/kx20/img3/search_letter.bmp", std::string(bmp.begin(), bmp.end()));
    auto le32 = [&](size_t at) { return int(bmp[at] | bmp[at + 1] << 8 | bmp[at + 2] << 16 | bmp[at + 3] << 24); };
    const int w = le32(18), h = le32(22);  // BITMAPINFOHEADER width and height
    ASSERT_GT(w, 0);
    ASSERT_GT(h, 20);
    g_singer_search_button_rect = NEXUS_Rect{1000, 130, 90, 40};
    const int x = 940, y = 145;

    Rect_3th r{};
    EXPECT_EQ(Singer_pingyin_proc_Rect(-1, &r), -1);
    EXPECT_EQ(Singer_pingyin_proc_Rect(26, &r), -1);
    EXPECT_EQ(Singer_pingyin_proc_Rect(0, nullptr), -1);
    struct Key {
        int k;
        Rect_3th want;
    } keys[] = {
        {0, {x, y, w / 2, h / 13}},
        {5, {x, y + 5 * h / 13, w / 2, h / 13}},
        {12, {x, y + 12 * h / 13, w / 2, h / 13}},
        {13, {x + w / 2, y, w / 2, h / 13}},
        {25, {x + w / 2, y + h * 12 / 13, w / 2, h / 13}},
    };
    for (const Key& key : keys) {
        ASSERT_EQ(Singer_pingyin_proc_Rect(key.k, &r), 0) << "key " << key.k;
        expect_rect(r, {key.want.x, key.want.y, key.want.w, key.want.h}, ("key " + std::to_string(key.k)).c_str());
    }

    const auto all = kx20packs::Layout('0');
    const auto& py = find(all, "singer_pingyin.pcx");
    vga_3th_read_pybar(0);
    const int top = y + 10, step = h - 20;
    for (int k : {0, 7, 12}) {
        SCOPED_TRACE("letter " + std::to_string(k));
        const kx20packs::Rect left = py.rects[size_t(2 + 2 * k + 1)], right = py.rects[size_t(2 + 2 * (13 + k) + 1)];
        const int ly = top + k * step / 13;
        expect_rect(singer.letter[k].a, {x, ly, singer.letter[k].a.w, singer.letter[k].a.h}, "left letter");
        expect_rect(singer.letter[13 + k].a, {x + w / 2, ly, singer.letter[13 + k].a.w, singer.letter[13 + k].a.h},
                    "right letter");
        expect_rect(singer.letter[k].b, {x - left.w + 6, ly - left.h + 20, left.w, left.h}, "left letter's picture");
        expect_rect(singer.letter[13 + k].b, {x + w / 2 - right.w + 6, ly - right.h + 20, right.w, right.h},
                    "right letter's picture");
    }
    vga_3th_read_pybar(1);
    g_singer_search_button_rect = NEXUS_Rect{};
}

// The packs outside the start-up set that no other test reads, against what the
// pack maker wrote: the download list (every rectangle 5 to the left), the arcs
// and the mode pack of the skin folder, the special pictures (one file each on a
// grid of five) and the Fancy page's pack (German in its own folder).
TEST_F(IconPacks, PacksOutsideTheStartUpSetHoldTheirRectanglesAndBlocks) {
    for (char language : {'0', '3'}) {
        SCOPED_TRACE(std::string("language ") + language);
        g_SetupData.Language = language;
        const auto all = kx20packs::Layout(language);
        const size_t before = NexusHost_LiveSurfaceCount();

        const auto& dl = find(all, "cloud_downlist_icon.pcx");
        vga_3th_read_cloud_downlist_order_icon(0);
        auto left5 = [](kx20packs::Rect r) {
            r.x -= 5;
            return r;
        };
        expect_rect(order_cloud.icon[8].b, left5(dl.rects[17]), "first section, line 9");
        expect_rect(order_cloud.row[5].a, left5(dl.rects[28]), "second section, line 6");
        expect_rect(order_cloud.info[3], left5(dl.rects[33]), "rectangle section, line 4");
        expect_block(order_cloud.image[0][0], dl, 0, "line 1, first");
        expect_block(order_cloud.image[8][1], dl, 17, "line 9, second");

        const auto& arc = find(all, "axx_icon.pcx");
        vga_3th_read_arc_icon(0);
        expect_rect(comm.arc[8].b, arc.rects[17], "arc 9");
        expect_block(comm.arc_image[8], arc, 8, "arc 9");
        const auto& ms = find(all, "mode_select.pcx");
        vga_3th_read_mode_icon(0);
        EXPECT_EQ(mode_select.count, 4);
        expect_rect(mode_select.pair[3].a, ms.rects[6], "mode 4");
        expect_block(mode_select.image[3][0], ms, 6, "mode 4, first");
        expect_block(mode_select.image[3][1], ms, 7, "mode 4, second");

        Box_unlink("/mnt/vod_tarn/kx20/img3/special/07.raw");
        vga_3th_read_tese_icon(0);
        EXPECT_EQ(tese.count, 20);
        expect_rect(tese.rect[7], {540, 180, 200, 200}, "picture 8");
        expect_rect(tese.rect[19], {940, 540, 200, 200}, "picture 20");
        EXPECT_EQ(tese.picture[6].surface, nullptr) << "its file is missing";
        expect_block(tese.picture[7], find(all, "special/08.raw"), 0, "picture 8");
        expect_block(tese.picture[19], find(all, "special/20.raw"), 0, "picture 20");

        if (language == '3') Box_unlink("/mnt/vod_tarn/kx20/img_norvo/fancier_icon.pcx");
        const auto& fy = find(all, "fancier_icon.pcx");
        ASSERT_TRUE(vga_3th_read_fancier_icon(0));
        expect_rect(fancier.item[2].button, fy.rects[4], "button 3");
        expect_rect(fancier.item[2].label, fy.rects[5], "label 3");
        expect_block(fancier.item[2].picture, fy, 2, "button 3");
        expect_block(fancier.item[0].label_pressed, fy, 3, "pressed label 1");
        expect_block(fancier.item[2].label_plain, fy, 8, "label 3");

        vga_3th_read_cloud_downlist_order_icon(1);
        vga_3th_read_arc_icon(1);
        vga_3th_read_mode_icon(1);
        vga_3th_read_tese_icon(1);
        vga_3th_read_fancier_icon(1);
        EXPECT_EQ(NexusHost_LiveSurfaceCount(), before);
    }
}

// The four search panel packs as the pack maker writes them, read from the
// bytes of each language folder: the count line, the rectangles, and a file
// exactly as long as its 3N - 2 blocks (looks 1 and 2 of the frame absent),
// laid out so that the panels can be used on the touch screen.
TEST_F(IconPacks, SearchPanelPacksOfEveryLanguageFolderHoldTheirBlocksAndAUsableLayout) {
    struct Field {
        int entry, bytes, dx, dy;  // input field, the text it must hold at 16 pixels a byte, the text's offset
    };
    const struct Panel {
        const char* file;
        int entries;
        int anchor_x, anchor_y;  // the panel's message
        Field field;
        int keys_from, keys_to;  // keys of at least 40 x 40
    } panels[] = {
        {"pinyin/pingyin_icon.pcx", 35, 428, 413, {30, 10, 5, 3}, 1, 29},
        {"wordcount/wordcount_icon.pcx", 12, 947, 472, {-1, 0, 0, 0}, 1, 11},
        {"handwrite/handwrite_icon.pcx", 15, 481, 390, {14, 18, 16, 7}, 1, 12},
        {"stroke/stroke_icon.pcx", 10, 413, 452, {9, 16, 3, 3}, 1, 8},
    };
    struct R {
        int x, y, w, h;
        bool holds(int px, int py) const { return px > x && py > y && px < x + w && py < y + h; }
    };
    for (const char* folder : {"img_norvo", "img_norvo_cht", "img_norvo_eng"})
        for (const Panel& p : panels) {
            SCOPED_TRACE(std::string(folder) + "/" + p.file);
            const std::string bytes = root_.read(std::string("/mnt/vod_tarn/kx20/") + folder + "/" + p.file);
            size_t at = 0;
            auto line = [&] {
                const size_t end = bytes.find('\n', at);
                std::string s = bytes.substr(at, end == std::string::npos ? std::string::npos : end - at);
                at = end == std::string::npos ? bytes.size() : end + 1;
                return s;
            };
            const int n = atoi(line().c_str());
            ASSERT_EQ(n, p.entries);
            std::vector<R> d = std::vector<R>(size_t(n)), c = d;
            for (int j = 0; j < n; ++j) {
                const std::string l = line();
                R& a = d[size_t(j)];
                R& b = c[size_t(j)];
                ASSERT_EQ(sscanf(l.c_str(), "%d,%d,%d,%d,%d,%d,%d,%d", &a.x, &a.y, &a.w, &a.h, &b.x, &b.y, &b.w, &b.h), 8)
                    << l;
            }
            // Blocks: look 0 of every entry, looks 1 and 2 of entries 1..N-1, by the display rectangle.
            std::vector<size_t> start(size_t(3 * n), 0);
            size_t pixels = at;
            for (int slot = 0; slot < 3 * n; ++slot) {
                if (slot == n || slot == 2 * n) continue;
                start[size_t(slot)] = pixels;
                pixels += size_t(d[size_t(slot % n)].w) * size_t(d[size_t(slot % n)].h) * 4;
            }
            ASSERT_EQ(bytes.size(), pixels);
            auto pixel = [&](int slot, int x, int y) {
                uint32_t v;
                memcpy(&v, bytes.data() + start[size_t(slot)] + (size_t(y) * size_t(d[size_t(slot % n)].w) + size_t(x)) * 4,
                       4);
                return v;
            };
            // Every block its own opaque colour at its corner.
            std::map<uint32_t, int> corner;
            for (int slot = 0; slot < 3 * n; ++slot)
                if (slot != n && slot != 2 * n) {
                    EXPECT_EQ(pixel(slot, 0, 0) >> 24, 0xFFu) << "slot " << slot;
                    EXPECT_TRUE(corner.emplace(pixel(slot, 0, 0), slot).second) << "slot " << slot << " shares its colour";
                }
            // The frame over the song list; the entries inside it, apart, touched where drawn.
            const R frame = d[0];
            EXPECT_TRUE(frame.x >= 0 && frame.y >= 116 && frame.x + frame.w <= 1280 && frame.y + frame.h <= 566);
            EXPECT_TRUE(frame.holds(p.anchor_x, p.anchor_y)) << "message anchor outside the panel";
            for (int j = 1; j < n; ++j) {
                const R& a = d[size_t(j)];
                const R& t = c[size_t(j)];
                EXPECT_TRUE(a.x >= 0 && a.y >= 0 && a.x + a.w <= frame.w && a.y + a.h <= frame.h) << "entry " << j;
                EXPECT_TRUE(t.x <= a.x && t.y <= a.y && t.x + t.w >= a.x + a.w && t.y + t.h >= a.y + a.h) << "entry " << j;
                for (int k = 1; k < n; ++k)
                    if (k != j) {
                        EXPECT_FALSE(c[size_t(k)].holds(t.x + t.w / 2, t.y + t.h / 2)) << "entry " << j << " under " << k;
                    }
            }
            for (int j = p.keys_from; j <= p.keys_to; ++j) {
                const R& a = d[size_t(j)];
                EXPECT_TRUE(a.w >= 40 && a.h >= 40) << "key " << j;
                // Pressed or greyed shows: look 1 differs from look 0 inside the edge.
                EXPECT_NE(pixel(n + j, 3, 3), pixel(j, 3, 3)) << "key " << j;
            }
            if (p.field.entry >= 0) {
                const R& f = d[size_t(p.field.entry)];
                EXPECT_GE(f.w, p.field.dx + 16 * p.field.bytes);
                EXPECT_GE(f.h, p.field.dy + 32);
            }
            if (std::string(p.file).rfind("handwrite", 0) == 0) {
                EXPECT_TRUE(d[13].w >= 300 && d[13].h >= 250) << "writing box " << d[13].w << " x " << d[13].h;
            }
        }
}
