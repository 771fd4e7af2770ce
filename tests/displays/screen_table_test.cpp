// Entering and leaving screens through the screen table, and the finger-slide
// recogniser of the list screens.
#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <type_traits>
#include <vector>

#include "kx20_vga/finger_slide.h"
#include "kx20_vga/kx20_vga.h"
#include "kx20_vga/pages_3th.h"
#include "kx20_vga/screen_3th.h"
#include "kx20_vga/screen_table.h"
#include "kx20_vga/singer_3th.h"
#include "kx20_vga/songlist_3th.h"
#include "kx20_vga/top_3th.h"
#include "vga/vga.h"

namespace {

// Gives the type in which a copy of a global can be held. A std::atomic cannot be copied, so the
// specialisation below yields the T inside it.
template <class T>
struct Value_Of {
    using type = std::remove_cv_t<T>;
};
template <class T>
struct Value_Of<std::atomic<T>> {
    using type = T;
};

// Puts globals back as the test found them.
class Kept {
  public:
    // Saves the globals in argument order. They are held by reference, so each must outlive this
    // object.
    template <class... T>
    explicit Kept(T&... globals) {
        (Keep(globals), ...);
    }
    ~Kept() {
        for (auto& undo : undo_) undo();
    }
    // A copy would run the same undos again at its own end and overwrite whatever was set in
    // between.
    Kept(const Kept&) = delete;
    Kept& operator=(const Kept&) = delete;

  private:
    template <class T>
    void Keep(T& global) {
        const typename Value_Of<T>::type was = global;
        // The captured reference still names the caller's variable after Keep returns, while the
        // saved value is a local and has to be captured by copy.
        undo_.push_back([&global, was] { global = was; });
    }
    std::vector<std::function<void()>> undo_;
};

// The screen under the one entered.
void beneath_init(int) {}
// The bodies are empty because the checks compare which address is installed, not what a call
// does.
void beneath_mouse() {}
void beneath_esc(int) {}
// What the backup copies held before.
void old_bak_init(int) {}
void old_bak_mouse() {}
void old_bak_esc(int) {}
void old_proc() {}

class ScreenTable : public ::testing::Test {
  protected:
    // Built with the fixture, before SetUp, so it saves the values from before Beneath() and
    // restores them after each test, even a failed one.
    Kept kept_{KX20_CUR_INIT_PROC,     KX20_CUR_PROC_MOUSE,     KX20_CUR_PROC,     KX20_ESC_PROC,
               KX20_CUR_INIT_PROC_bak, KX20_CUR_PROC_MOUSE_bak, KX20_ESC_PROC_bak, KX20_ESC_PROC_bak_favor};
    void SetUp() override { Beneath(); }
    // Static and apart from SetUp so that a loop over cases can start again from the same state.
    // Current and backup slots get different functions, so a copy from one to the other shows up.
    static void Beneath() {
        KX20_CUR_INIT_PROC = beneath_init;
        KX20_CUR_PROC_MOUSE = beneath_mouse;
        KX20_ESC_PROC = beneath_esc;
        KX20_CUR_PROC = old_proc;
        KX20_CUR_INIT_PROC_bak = old_bak_init;
        KX20_CUR_PROC_MOUSE_bak = old_bak_mouse;
        KX20_ESC_PROC_bak = old_bak_esc;
        KX20_ESC_PROC_bak_favor = old_bak_esc;
    }
    static void ExpectBackupsUntouched() {
        EXPECT_EQ(KX20_CUR_INIT_PROC_bak, old_bak_init);
        EXPECT_EQ(KX20_CUR_PROC_MOUSE_bak, old_bak_mouse);
        EXPECT_EQ(KX20_ESC_PROC_bak, old_bak_esc);
        EXPECT_EQ(KX20_ESC_PROC_bak_favor, old_bak_esc);
    }
};

TEST_F(ScreenTable, TheOrderListGivesBackTheScreenItCoveredAndLeavesTheBackupsAlone) {
    Screen_Enter(VGA_3th_Iint_order);
    EXPECT_EQ(KX20_CUR_INIT_PROC, VGA_3th_Iint_order);
    EXPECT_EQ(KX20_CUR_PROC_MOUSE.load(), VGA_3th_Order_Proc);
    EXPECT_EQ(KX20_ESC_PROC, VGA_3th_Iint_order);
    EXPECT_EQ(KX20_CUR_PROC, old_proc);
    ExpectBackupsUntouched();

    // The backups still hold the old_ functions here, so the three beneath_ handlers can only come
    // back from a store of the table's own.
    Screen_Leave(VGA_3th_Iint_order);
    EXPECT_EQ(KX20_CUR_INIT_PROC, beneath_init);
    EXPECT_EQ(KX20_CUR_PROC_MOUSE.load(), beneath_mouse);
    EXPECT_EQ(KX20_ESC_PROC, beneath_esc);
    ExpectBackupsUntouched();
}

TEST_F(ScreenTable, CategoryPagesKeepTheScreenBeneathWithTheMainPageAsItsWayBack) {
    struct Case {
        const char* name;
        void (*init)(int);
        void (*mouse)();
        void (*esc)(int);
        bool paces;  // installs vga_3th_void
        // True where entry also stores the page's own init in KX20_ESC_PROC_bak_favor; otherwise
        // that slot must keep its old value.
        bool favourites_return;
    };
    const Case cases[] = {
        {"Fancy page", VGA_3th_Init_Fancy, VGA_3th_Fancy_Proc, Fancy_Surface_release, true, true},
        {"dance main", VGA_3th_Init_WUQU_Main, VGA_3th_WUQU_Main_Proc, vga_3th_init_main, true, false},
        {"top main", VGA_3th_Init_Top_Main, VGA_3th_Top_Main_Proc_Entry, vga_3th_init_main, false, false},
        {"special page", VGA_3th_Init_Tese, VGA_3th_Tese_Proc, vga_3th_init_main, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The previous case has replaced the current handlers and the backups, so each case needs
        // a new start.
        Beneath();
        Screen_Enter(c.init);
        EXPECT_EQ(KX20_CUR_INIT_PROC, c.init);
        EXPECT_EQ(KX20_CUR_PROC_MOUSE.load(), c.mouse);
        EXPECT_EQ(KX20_ESC_PROC, c.esc);
        EXPECT_EQ(KX20_CUR_PROC, c.paces ? vga_3th_void : old_proc);
        EXPECT_EQ(KX20_CUR_INIT_PROC_bak, beneath_init);
        EXPECT_EQ(KX20_CUR_PROC_MOUSE_bak, beneath_mouse);
        // Not beneath_esc, although that was installed: the init and mouse backups are copied from
        // the screen beneath, the escape backup is not.
        EXPECT_EQ(KX20_ESC_PROC_bak, vga_3th_init_main);
        EXPECT_EQ(KX20_ESC_PROC_bak_favor, c.favourites_return ? c.init : old_bak_esc);
    }
}

TEST_F(ScreenTable, AListScreenReplacesTheScreenWithoutTouchingTheBackups) {
    Screen_Enter(VGA_3th_Init_NewSong);
    EXPECT_EQ(KX20_CUR_INIT_PROC, VGA_3th_Init_NewSong);
    EXPECT_EQ(KX20_CUR_PROC_MOUSE.load(), VGA_3th_NewSong_Proc);
    EXPECT_EQ(KX20_ESC_PROC, vga_3th_init_main);
    EXPECT_EQ(KX20_CUR_PROC, vga_3th_void);
    ExpectBackupsUntouched();

    // The songs of a singer go back where their opener says.
    Screen_Enter(VGA_3th_Init_Singer_Song_List, beneath_esc);
    EXPECT_EQ(KX20_CUR_INIT_PROC, VGA_3th_Init_Singer_Song_List);
    EXPECT_EQ(KX20_CUR_PROC_MOUSE.load(), VGA_3th_Singer_Song_Proc);
    EXPECT_EQ(KX20_ESC_PROC, beneath_esc);
    ExpectBackupsUntouched();
}

// Only the mouse handler and KX20_CUR_PROC change, so code that compares KX20_CUR_INIT_PROC still
// sees the screen beneath.
TEST_F(ScreenTable, AHandlerOnlyEntryKeepsTheIdentityAndTheWayBack) {
    Screen_Enter_Handler(VGA_3th_Init_WUQU);
    EXPECT_EQ(KX20_CUR_INIT_PROC, beneath_init);
    EXPECT_EQ(KX20_ESC_PROC, beneath_esc);
    EXPECT_EQ(KX20_CUR_PROC_MOUSE.load(), VGA_3th_WUQU_Proc);
    EXPECT_EQ(KX20_CUR_PROC, vga_3th_void);
    ExpectBackupsUntouched();
}

TEST_F(ScreenTable, AnInitWithoutARowStopsTheProgram) {
    // The threadsafe style runs the test binary anew for the dying child instead of only forking,
    // which matters if other threads are running.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(Screen_Enter(beneath_init), "no row");
}

// ---- Finger slide -----------------------------------------------------------------------

struct Step {
    // One turn of input. In these tests status 9 is a press or hold, 8 a release and 0 no status.
    int status, x, y;
};

class FingerSlideTest : public ::testing::Test {
  protected:
    Kept kept_{g_save_mousex, g_save_mousey, g_msflag, g_cur_mousex, g_cur_mousey};
    void SetUp() override {
        g_save_mousex = -1;
        g_save_mousey = -1;
    }
    // Feeds the steps one turn at a time and returns only the last turn's result. The slide
    // belongs to the caller, so a gesture can be split over several calls to check the turns
    // between.
    static Slide_Turn Run(Finger_Slide& s, const Slide_Rules& r, int pages, const std::vector<Step>& steps) {
        Slide_Turn t{};
        for (const Step& st : steps) {
            g_msflag = st.status;
            g_cur_mousex = st.x;
            g_cur_mousey = st.y;
            t = Finger_Slide_Turn(s, r, pages);
        }
        return t;
    }
};

// Band x 100..500, y 200..299.
constexpr Slide_Rules kPlain{100, 500, 200, 300, false, false, false, false};

// Switches one rule of kPlain through a member pointer, so a test differs from the plain rules in
// that rule alone.
Slide_Rules With(bool Slide_Rules::*rule, bool on) {
    Slide_Rules r = kPlain;
    r.*rule = on;
    return r;
}

TEST_F(FingerSlideTest, ReleasesAreStillShortOrLongByTheDistanceFromThePress) {
    struct Case {
        int release_x;
        Slide_Event want;
    };
    // The press is at 300. Up to 5 pixels either way is still (295, 305), 6 to 50 is short (306,
    // 250, 350), and 51 is long (249, 351).
    const Case cases[] = {
        {305, Slide_Event::kStill}, {295, Slide_Event::kStill}, {306, Slide_Event::kShort},
        {250, Slide_Event::kShort}, {350, Slide_Event::kShort}, {249, Slide_Event::kLong},
        {351, Slide_Event::kLong},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.release_x);
        Finger_Slide s;
        // The middle step matters: the distance is taken to the last dragged point, not to where
        // the release is reported.
        const Slide_Turn t = Run(s, kPlain, 3, {{9, 300, 250}, {9, c.release_x, 250}, {8, c.release_x, 250}});
        EXPECT_EQ(t.event, c.want);
        EXPECT_EQ(t.press_x, 300);
        EXPECT_EQ(t.last_x, c.release_x);
        EXPECT_FALSE(s.held);
        EXPECT_EQ(g_save_mousex, -1);
        EXPECT_EQ(g_save_mousey, -1);
    }
}

TEST_F(FingerSlideTest, APressStartsASlideOnlyInsideTheBand) {
    struct Case {
        int x, y;
        bool bottom_edge;
        bool starts;
    };
    // Both side edges belong to the band, 100 and 500, as does the top at 200. The bottom at 300
    // counts only with press_on_bottom_edge, and 301 never does.
    const Case cases[] = {
        {100, 200, false, true}, {500, 299, false, true}, {99, 250, false, false}, {501, 250, false, false},
        {300, 199, false, false}, {300, 300, false, false}, {300, 300, true, true}, {300, 301, true, false},
        {501, 300, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.x << "," << c.y << " edge " << c.bottom_edge);
        const Slide_Rules r = With(&Slide_Rules::press_on_bottom_edge, c.bottom_edge);
        Finger_Slide s;
        // A case that starts a slide leaves its press point in these globals, which would spoil
        // the -1 expected by the next case that does not.
        g_save_mousex = -1;
        g_save_mousey = -1;
        const Slide_Turn t = Run(s, r, 3, {{9, c.x, c.y}});
        EXPECT_EQ(t.event, c.starts ? Slide_Event::kPressed : Slide_Event::kNone);
        EXPECT_EQ(s.held, c.starts);
        EXPECT_EQ(g_save_mousex, c.starts ? c.x : -1);
        EXPECT_EQ(g_save_mousey, c.starts ? c.y : -1);
    }
}

TEST_F(FingerSlideTest, TheDragFollowsTheFingerOnlyInsideTheBand) {
    Finger_Slide s;
    Slide_Turn t = Run(s, kPlain, 3, {{9, 300, 250}, {9, 340, 250}});
    EXPECT_EQ(t.event, Slide_Event::kDragged);
    EXPECT_TRUE(t.inside);
    EXPECT_EQ(t.last_x, 340);
    // Below the band the drag point stays where it last was.
    t = Run(s, kPlain, 3, {{9, 420, 300}});
    EXPECT_EQ(t.event, Slide_Event::kDragged);
    EXPECT_FALSE(t.inside);
    EXPECT_EQ(t.last_x, 340);
    // Measured from the kept drag point, 340 - 300 = 40 is short; the finger's own 420 would have
    // made 120, a long slide.
    t = Run(s, kPlain, 3, {{8, 420, 300}});
    EXPECT_EQ(t.event, Slide_Event::kShort);
    EXPECT_EQ(t.last_x, 340);
}

TEST_F(FingerSlideTest, OnlyAHeldPressDragsUnlessEveryStatusDoes) {
    for (bool any : {false, true}) {
        SCOPED_TRACE(any);
        const Slide_Rules r = With(&Slide_Rules::any_status_drags, any);
        Finger_Slide s;
        Slide_Turn t = Run(s, r, 3, {{9, 300, 250}, {1, 380, 250}});
        EXPECT_EQ(t.event, any ? Slide_Event::kDragged : Slide_Event::kNone);
        // No status at all never drags.
        t = Run(s, r, 3, {{0, 390, 250}});
        EXPECT_EQ(t.event, Slide_Event::kNone);
        // Without the rule the move to 380 was ignored, so the drag point is still 300 and the
        // release at 390 counts as still. With it, 380 - 300 = 80 is long.
        t = Run(s, r, 3, {{8, 390, 250}});
        EXPECT_EQ(t.event, any ? Slide_Event::kLong : Slide_Event::kStill);
    }
}

TEST_F(FingerSlideTest, OverOnePageOnlyADragOfMoreThanThirtyPixelsTakesTheRelease) {
    for (int drag : {30, 31}) {
        SCOPED_TRACE(drag);
        Finger_Slide s;
        Slide_Turn t = Run(s, kPlain, 1, {{9, 300, 250}, {9, 300 - drag, 250}});
        EXPECT_EQ(t.event, Slide_Event::kSingle);
        EXPECT_EQ(s.single_drag, drag);
        // At 30 the release falls through to the distance check, which gives still because the
        // drag point never left 300.
        t = Run(s, kPlain, 1, {{8, 300 - drag, 250}});
        EXPECT_EQ(t.event, drag > 30 ? Slide_Event::kFlicked : Slide_Event::kStill);
        EXPECT_EQ(t.last_x, 300);  // the page did not move
    }
}

TEST_F(FingerSlideTest, AOnePageDragCountsForItsOwnReleaseOnlyWhereTheScreenForgetsIt) {
    for (bool forgets : {false, true}) {
        SCOPED_TRACE(forgets);
        const Slide_Rules r = With(&Slide_Rules::forgets_single_drag, forgets);
        Finger_Slide s;
        // Leaves 60 in single_drag. The same slide object is used for the tap that follows, so the
        // value survives unless the rule clears it.
        EXPECT_EQ(Run(s, r, 1, {{9, 300, 250}, {9, 360, 250}, {8, 360, 250}}).event, Slide_Event::kFlicked);
        // A tap on a list of more pages: without a drag, the song list still finds the old one.
        EXPECT_EQ(Run(s, r, 3, {{9, 300, 250}, {8, 300, 250}}).event,
                  forgets ? Slide_Event::kStill : Slide_Event::kFlicked);
    }
}

TEST_F(FingerSlideTest, AStillReleaseLeavesThePressPointWhereTheScreenTapsWithIt) {
    const Slide_Rules r = With(&Slide_Rules::still_keeps_press, true);
    Finger_Slide s;
    // A drag of 4 pixels is within the still range, so the press point stays at 300,250 although
    // the slide is no longer held.
    EXPECT_EQ(Run(s, r, 3, {{9, 300, 250}, {9, 304, 250}, {8, 304, 250}}).event, Slide_Event::kStill);
    EXPECT_EQ(g_save_mousex, 300);
    EXPECT_EQ(g_save_mousey, 250);
    EXPECT_FALSE(s.held);
    // The still release left the point set, so it is cleared by hand before the next gesture.
    g_save_mousex = -1;
        g_save_mousey = -1;
    // The rule covers still releases only: 380 - 300 = 80 is long, and the press point is cleared
    // as usual.
    EXPECT_EQ(Run(s, r, 3, {{9, 300, 250}, {9, 380, 250}, {8, 380, 250}}).event, Slide_Event::kLong);
    EXPECT_EQ(g_save_mousex, -1);
    EXPECT_EQ(g_save_mousey, -1);
}

}  // namespace
