// The setup password page and its password file, the QR picture of the main
// menu, and the smart-delete page's keys by state.
#include <qrencode.h>
#include <sys/stat.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "core/flash.h"
#include "import/import.h"
#include "nexus_host.h"
#include "tv_rig.h"

namespace {

using tvtest::Record;

// Calls the program's page functions directly and judges them by the globals they leave, the files
// under the rig's root and the pixels of the TV surface. The serial number set before each test
// names the password file and goes into the QR text, so the expected values depend on it. The
// smart-delete tests build on the same fixture: they load a small catalogue, put the page into a
// chosen state and send keys. Where a key handler waits for an answer inside the call, a second
// thread supplies it.
class SetupPages : public tvtest::TvRig {
  protected:
    void SetUp() override {
        TvRig::SetUp();
        snprintf(SN, sizeof SN, "%s", "123456789");
        Password[0] = 0;
    }
    void TearDown() override {
        // These globals outlive a test, so a page state left here would steer the key handling of
        // the next one.
        new_delete_flag = 0;
        new_delete_process = 0;
        delete_list_select = 0;
        list_select_restore = 0;
        SetupPageFlag = 0;
        g_SetupFlag = 0;
        TvRig::TearDown();
    }
    // Pixels of a rectangle of the TV surface.
    std::vector<uint32_t> Area(int x, int y, int w, int h) const {
        // Pixels are collected row by row, so two areas of the same size compare equal only when
        // each pixel matches.
        std::vector<uint32_t> out;
        for (int j = y; j < y + h; ++j)
            for (int i = x; i < x + w; ++i) out.push_back(Px(i, j));
        return out;
    }
    // The digits are the serial number written in SetUp; the two must change together.
    static constexpr char kFile[] = "/mnt/vod_tarn/password123456789.dat";
};

TEST_F(SetupPages, PasswordFileCreatedRepairedAndRead) {
    // A missing file, one that is too short and one with a letter among its digits all give the
    // default password and a rewritten file. Ten digits are accepted: the first six are loaded and
    // the file keeps all ten.
    struct Case {
        const char* content;  // null: no file
        const char* loaded;
        const char* after;  // the file afterwards
        bool recreated;
    } cases[] = {
        {nullptr, "590182", "590182", true},
        {"123", "590182", "590182", true},
        {"12a456", "590182", "590182", true},
        {"4321098765", "432109", "4321098765", false},
        {"246810", "246810", "246810", false},
    };
    for (const auto& c : cases) {
        if (c.content) root_.write(kFile, c.content);
        else unlink(root_.path(kFile).c_str());
        // The first three cases expect the same password, so without this a value left by one case
        // could pass for a load in the next.
        memset(Private_Password, 0, sizeof Private_Password);
        g_SetupFlag = 1;
        TVShow_Password();
        EXPECT_STREQ(Private_Password, c.loaded) << (c.content ? c.content : "(none)");
        EXPECT_EQ(root_.read(kFile), c.after);
        struct stat st;
        ASSERT_EQ(0, stat(root_.path(kFile).c_str(), &st));
        // The mode is checked only where the page wrote the file; otherwise it is whatever the
        // rig's write gave it.
        if (c.recreated) {
            EXPECT_EQ(st.st_mode & 0777, 0600u) << "owner-only";
        }
        EXPECT_EQ(IPass_Count, 0);
        EXPECT_EQ(TVMenu, 0);
    }
}

TEST_F(SetupPages, PasswordPageInformationLines) {
    root_.write(kFile, "246810");
    HDD_VER[0] = 0;
    BCM_Driver_VER[0] = 0;
    TVShow_Password();
    // Both areas are copied now because the surface is painted over below.
    const auto hd = Area(122, 305, 200, 32), driver = Area(402, 305, 200, 32);
    EXPECT_EQ(Count(92, 135, 536, 30, 0xFF0080C0), 536 * 30) << "the panel";
    EXPECT_GT(Near(92, 80, 536, 48, 0xFF0000FF), 100) << "the title";
    // The same lines drawn alone look the same.
    TV_FillSurface(0, 0, 720, 480, 0xFF000000);
    // The compared areas include the background between the letters, so the panel colour has to be
    // there before the text is drawn.
    TV_FillSurface(92, 75, 536, 340, 0xFF0080C0);
    show_str32(122, 305, 0xFFFFFFFF, 0xFF000000, " HD:???");
    show_str32(402, 305, 0xFFFFFFFF, 0xFF000000, "Driver:???");
    EXPECT_EQ(hd, Area(122, 305, 200, 32));
    EXPECT_EQ(driver, Area(402, 305, 200, 32));
    // Two blank areas would also compare equal; this proves that text was drawn.
    EXPECT_GT(Ink(122, 305, 200, 32), 100);

    snprintf(HDD_VER, sizeof HDD_VER, "%s", "HD1.2");
    snprintf(BCM_Driver_VER, sizeof BCM_Driver_VER, "%s", "BCM9.9");
    TVShow_Password();
    EXPECT_NE(hd, Area(122, 305, 200, 32)) << "a disk version replaces the question marks";
    EXPECT_NE(driver, Area(402, 305, 200, 32));
}

TEST_F(SetupPages, QrPictureIsTheEncodersMatrixInThreePixelModules) {
    snprintf(host_ip, sizeof host_ip, "%s", "127.0.0.1");
    int w = 0, h = 0;
    NEXUS_SurfaceHandle s = get_qr_surface(&w, &h);
    ASSERT_NE(s, nullptr);
    // Version 0 lets the encoder take the smallest symbol that fits. These 28 bytes at level L
    // need version 2, which is 25 modules wide, so the picture is 75 pixels square.
    QRcode* ref = QRcode_encodeString8bit("S/N:123456789 IP:127.0.0.1 S", 0, QR_ECLEVEL_L);
    ASSERT_NE(ref, nullptr);
    const int n = ref->width;
    ASSERT_EQ(w, 3 * n);
    ASSERT_EQ(h, 3 * n);
    NEXUS_SurfaceMemory mem;
    NEXUS_Surface_GetMemory(s, &mem);
    int wrong = 0, mixed = 0;
    for (int my = 0; my < n; ++my)
        for (int mx = 0; mx < n; ++mx) {
            // Only bit 0 of a module's byte tells dark from light; the library keeps other
            // information in the higher bits.
            const bool dark = ref->data[my * n + mx] & 1;
            for (int dy = 0; dy < 3; ++dy)
                for (int dx = 0; dx < 3; ++dx) {
                    // The pitch is in bytes and may be larger than the visible row, so the row is
                    // found with byte arithmetic before the cast to pixels.
                    const uint32_t p = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(mem.buffer) +
                                                                          size_t(3 * my + dy) * mem.pitch)[3 * mx + dx];
                    // A pixel that is neither pure black nor pure white, as smoothing would give,
                    // is counted apart from a module of the wrong colour.
                    if (p != 0xFF000000 && p != 0xFFFFFFFF) ++mixed;
                    else if ((p == 0xFF000000) != dark) ++wrong;
                }
        }
    EXPECT_EQ(wrong, 0);
    EXPECT_EQ(mixed, 0);
    // No quiet zone: the finder pattern's dark corner is the first pixel.
    EXPECT_EQ(static_cast<const uint32_t*>(mem.buffer)[0], 0xFF000000u);
    QRcode_free(ref);
    NEXUS_Surface_Destroy(s);
}

// ---- Smart delete -----------------------------------------------------------

// Presses a key into the input while a modal loop waits for one.
class KeyFeeder {
  public:
    // The key is written again every 5 ms, so it still arrives if the waiting loop clears the
    // input first.
    explicit KeyFeeder(uint8_t key) : t_([this, key] {
        while (!stop_) {
            Box_IR = key;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    }) {}
    // The thread is joined before the input is cleared; in the other order it could write the key
    // once more and leave it for later code.
    ~KeyFeeder() {
        stop_ = true;
        t_.join();
        Box_IR = 0;
    }

  private:
    // Declared before the thread because members are initialised in this order, and the thread
    // reads the flag as soon as it starts.
    std::atomic<bool> stop_{false};
    std::thread t_;
};

class SmartDelete : public SetupPages {
  protected:
    // Loads one song per flag byte, numbered from 20000000, and presses '1' in state 3 to enter
    // the review, state 4. The selected count starts as the number of songs, including those
    // already deleted.
    void Review(const std::vector<uint8_t>& flags) {
        std::vector<SongData> songs;
        for (size_t i = 0; i < flags.size(); ++i) {
            char n[16];
            snprintf(n, sizeof n, "%08d", 20000000 + int(i));
            SongData r = Record(n, ("Del " + std::to_string(i)).c_str());
            r.flag = flags[i];
            songs.push_back(r);
        }
        Catalogue(songs);
        g_SetupFlag = 2;
        SetupPageFlag = 35;
        new_delete_flag = 3;
        new_delete_process = 0;
        delete_list_select = uint16_t(flags.size());
        Proc_SmartDelete_Key('1');
    }
};

TEST_F(SmartDelete, NextWithNothingSelectedWarnsAndStays) {
    g_SetupFlag = 2;
    SetupPageFlag = 35;
    new_delete_flag = 1;
    delete_list_select = 0;
    Proc_SmartDelete_Key(KEY_NEXT_SONG);
    EXPECT_EQ(new_delete_flag, 1);
    // The bar has 560 x 39 = 21840 pixels, but the warning text covers some, hence a lower bound.
    EXPECT_GT(Count(80, 335, 560, 39, 0xFFFF0000), 5000) << "the red bar";
    EXPECT_GT(Ink(200, 339, 300, 32), 50) << "the second warning";
}

TEST_F(SmartDelete, ReviewMarksAndTheirConfirmation) {
    Review({0x10, 0x10, 0x30, 0x10});
    EXPECT_EQ(new_delete_flag, 4);
    ASSERT_EQ(SongListCount, 4);
    EXPECT_EQ(SongCLimit, 4);
    Proc_SmartDelete_Key('6');
    EXPECT_EQ(list_select_restore, 0) << "no sixth row";

    // Return with nothing marked: straight back to the function menu, no
    // confirmation to wait for; its '1' opens the review again.
    Proc_SmartDelete_Key(KEY_RETURN);
    EXPECT_EQ(delete_list_select, 4);
    EXPECT_EQ(new_delete_flag, 3);
    Proc_SmartDelete_Key('1');
    ASSERT_EQ(new_delete_flag, 4);

    Proc_SmartDelete_Key('2');
    Proc_SmartDelete_Key('3');  // the deleted song
    EXPECT_EQ(list_select_restore, 2);
    // A mark is bit 0x40 on top of the old flag: 0x10 becomes 0x50 and 0x30 becomes 0x70.
    EXPECT_EQ(g_SongData[1].flag, 0x50);
    EXPECT_EQ(g_SongData[2].flag, 0x70);
    Proc_SmartDelete_Key('2');
    EXPECT_EQ(list_select_restore, 1) << "a second press unmarks";
    Proc_SmartDelete_Key('2');
    {
        // With marks present, Return waits for an answer before it comes back, so Enter must come
        // from another thread. The braces end that thread before the results are checked.
        KeyFeeder enter(KEY_ENTER);
        Proc_SmartDelete_Key(KEY_RETURN);
    }
    EXPECT_EQ(g_SongData[1].flag, 0x00) << "removed from the selection";
    EXPECT_EQ(g_SongData[2].flag, 0x30) << "a deleted song only loses its mark";
    EXPECT_EQ(g_SongData[0].flag, 0x10);
    // Two songs were marked, but only the one that left the selection is counted off: 4 - 1 = 3.
    EXPECT_EQ(delete_list_select, 3);
}

TEST_F(SmartDelete, CancelClearsMarksAndTheCountStaysAtZero) {
    Review({0x10, 0x10});
    delete_list_select = 0;  // out of step: never below 0
    Proc_SmartDelete_Key(KEY_PRIORITY);
    // One key marked both rows of the page.
    EXPECT_EQ(list_select_restore, 2);
    {
        KeyFeeder enter(KEY_ENTER);
        Proc_SmartDelete_Key(KEY_RETURN);
    }
    // Two songs left the selection while the count was 0; plain subtraction would give -2, or a
    // huge number in an unsigned type.
    EXPECT_EQ(delete_list_select, 0);
    Review({0x10, 0x10});
    Proc_SmartDelete_Key(KEY_PRIORITY);
    {
        // Return as the answer cancels: the marks go, while the flags and the count stay as they
        // were.
        KeyFeeder cancel(KEY_RETURN);
        Proc_SmartDelete_Key(KEY_RETURN);
    }
    EXPECT_EQ(g_SongData[0].flag, 0x10);
    EXPECT_EQ(g_SongData[1].flag, 0x10);
    EXPECT_EQ(delete_list_select, 2);
    // Key 17 unmarks the page.
    Review({0x10, 0x10});
    Proc_SmartDelete_Key(KEY_PRIORITY);
    Proc_SmartDelete_Key(KEY_REPLAY);
    EXPECT_EQ(list_select_restore, 0);
    EXPECT_EQ(g_SongData[0].flag, 0x10);
}

TEST_F(SmartDelete, EmptyListNoticeRestoresTheScreenAndClearsTheTypedField) {
    SetupPageFlag = 35;
    // Neighbouring pixels differ, so a restore that is shifted or incomplete shows up. The largest
    // sum, 719 * 7 + 479 * 13 = 11260, never reaches the alpha byte.
    for (int j = 0; j < 480; ++j)
        for (int i = 0; i < 720; ++i) g_TV_surface_addr[j * 720 + i] = 0xFF000000u | uint32_t(i * 7 + j * 13);
    // One copy serves both cases, because the checked field starts at row 295, below the notice's
    // last row, 239.
    const std::vector<uint32_t> under = Area(276, 202, 170, 38);
    struct Case {
        int menu;
        int field_x, field_w;
    } cases[] = {{23, 205, 320}, {21, 260, 160}};
    for (const Case& c : cases) {
        TVMenu = c.menu;
        // The field, its position and the timer start non-zero, so the zeros expected below must
        // come from the call.
        snprintf(WInput, sizeof WInput, "%s", "ABC");
        NInput_Point = 3;
        InputTimer = 5;
        QVDelete_Show_NoListMsg(c.menu == 21 ? 1 : 0);
        EXPECT_EQ(Area(276, 202, 170, 38), under) << c.menu << ": the notice's area put back";
        EXPECT_EQ(WInput[0], 0) << c.menu;
        EXPECT_EQ(NInput_Point, 0) << c.menu;
        EXPECT_EQ(InputTimer, 0) << c.menu;
        // The field's last column is tested, 205 + 320 - 1 = 524 for menu 23, to show that the
        // clearing reaches its full width.
        EXPECT_EQ(Px(c.field_x + c.field_w - 1, 300), 0xFF0080C0u) << c.menu << ": the field cleared";
        EXPECT_EQ(Px(c.field_x + 4, 295 + 32), 0xFFFF0000u) << c.menu << ": the cursor at the field's start";
    }
}

}  // namespace
