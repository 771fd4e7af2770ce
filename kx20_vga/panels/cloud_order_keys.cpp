// Touch handling of the download list panel: tab buttons, page buttons (with
// a wide margin, they are small), a row's delete and priority buttons, the
// pause button, a horizontal swipe over the list, and a tap on a completed
// song, which orders it. Queue edits go through the download queue, which
// checks under its lock that the row still holds the song drawn there.
#include <stdlib.h>
#include <string.h>

#include "core/kx20.h"
#include "kx20_vga/cloud_order_3th.h"
#include "kx20_vga/draw_3th.h"
#include "kx20_vga/icon_packs.h"
#include "kx20_vga/list_draw_3th.h"
#include "kx20_vga/screen_3th.h"
#include "kx20_vga/songlist_3th.h"
#include "network/download_queue.h"
#include "network/network.h"
#include "vga/vga.h"

using list_draw::inside;

namespace {

const Rect_3th& first(int icon) { return order_cloud.icon[icon].a; }
const Rect_3th& second(int icon) { return order_cloud.icon[icon].b; }

constexpr int kDelete = 10, kPriority = 20, kTargets = 32;

Rect_3th list_area() {
    const Rect_3th a = order_cloud.row[0].a, b = order_cloud.row[5].a;
    return Rect_3th{a.x, a.y, a.w, b.y + b.h - a.y};
}

// Where a target reacts to touch.
Rect_3th target_rect(int t) {
    if (t >= kPriority) {
        const Rect_3th& p = first(7);
        return Rect_3th{p.x, order_cloud.row[t - kPriority].a.y + 7, p.w, p.h};
    }
    if (t >= kDelete) {
        const Rect_3th& d = first(6);
        return Rect_3th{d.x, order_cloud.row[t - kDelete].a.y + 7, d.w, d.h};
    }
    const Rect_3th r = first(t);
    if (t == 3) return Rect_3th{r.x - 80, r.y - 20, r.w + 80, r.h + 40};
    if (t == 4) return Rect_3th{r.x, r.y - 20, r.w + 80, r.h + 40};
    return r;
}

// A target drawn normal or pressed over the panel background.
void show_target(int t, bool pressed) {
    if (t >= kDelete) {
        const int icon = t >= kPriority ? 7 : 6;
        const Rect_3th at = target_rect(t);
        const int x = pressed ? second(icon).x : first(icon).x;
        Cloud_Panel_Part(Rect_3th{first(icon).x, at.y, at.w, at.h});
        Cloud_Panel_Part(Rect_3th{second(icon).x, at.y, at.w, at.h});
        Cloud_Put_Picture(icon, pressed ? 1 : 0, x, at.y);
        update_disp(x < first(icon).x ? x : first(icon).x, at.y, at.w + abs(x - first(icon).x), at.h);
        return;
    }
    const Rect_3th r = first(t);
    Cloud_Panel_Part(r);
    Cloud_Put_Picture(t, pressed ? 1 : 0, r.x, r.y);
    update_disp(r.x, r.y, r.w, r.h);
}

struct Tab_Touch {
    uint8_t icon_flag[kTargets];  // pressed marks
    int cloud_move_step;          // 1 while a swipe is under way
    int cloud_mouse_x, cloud_mouse_y;
    int Cloud_Orser_Song;  // completed tab: a tap is pending
    int tap_x, tap_y;
};
Tab_Touch downloading, completed;

// Marks after a turn that fired nothing: the target under a release shows
// pressed, every other marked one normal again.
void repaint_marks(Tab_Touch& st, int found) {
    for (int t = 1; t < kTargets; ++t) {
        if (t == found) {
            show_target(t, true);
            st.icon_flag[t] = 1;
        } else if (st.icon_flag[t]) {
            show_target(t, false);
            st.icon_flag[t] = 0;
        }
    }
}

void start_swipe_if_inside(Tab_Touch& st, int x, int y) {
    if (!inside(list_area(), x, y)) return;
    st.cloud_move_step = 1;
    st.cloud_mouse_x = x;
    st.cloud_mouse_y = y;
}

int judge_swipe(Tab_Touch& st, int x, int y) {
    int result = 0;
    if (st.cloud_move_step && inside(list_area(), x, y))
        result = Cloud_Swipe_Result(st.cloud_mouse_x, st.cloud_mouse_y, x, y);
    st.cloud_move_step = 0;
    return result;
}

}  // namespace

int Cloud_Downloading_Target(int x, int y) {
    for (int t : {2, 3, 4})
        if (inside(target_rect(t), x, y)) return t;
    for (int r = 0; r < order_cloud.rows && r < 6; ++r)
        if (inside(target_rect(kDelete + r), x, y)) return kDelete + r;
    for (int r = order_cloud.page == 0 ? 2 : 0; r < order_cloud.rows && r < 6; ++r)
        if (inside(target_rect(kPriority + r), x, y)) return kPriority + r;
    return 0;
}

int Cloud_Complete_Target(int x, int y) {
    for (int t : {1, 3, 4})
        if (inside(target_rect(t), x, y)) return t;
    return 0;
}

int Cloud_Swipe_Result(int x0, int y0, int x1, int y1) {
    if (abs(y1 - y0) >= list_area().h / 3) return 0;
    if (x1 - x0 >= 101) return 1;
    if (x0 - x1 >= 101) return 2;
    return 0;
}

namespace {

// What differs between the two tabs' handlers.
struct Tab_Rules {
    int (*target)(int x, int y);
    void (*act)(int target);
    // A press that hit no target; true when it acted.
    bool (*other_press)(Tab_Touch& st, int x, int y);
    void (*release)(Tab_Touch& st, int x, int y);
    void (*draw)(int type);
};

// One turn of a tab: actions on the press, once per press; swipes and marks at the release.
void tab_turn(Tab_Touch& st, const Tab_Rules& rules) {
    if (g_msflag == 0) return;
    const int s = g_msflag & 0xF, x = g_cur_mousex, y = g_cur_mousey;
    int found = 0, swipe = 0;
    if (s == 9 && !press_flag) {
        st.cloud_move_step = 0;
        st.Cloud_Orser_Song = 0;
        const int t = rules.target(x, y);
        if (t) {
            press_flag = 1;
            st.icon_flag[t] = 0;
            rules.act(t);
            return;
        }
        if (rules.other_press(st, x, y)) return;
        start_swipe_if_inside(st, x, y);
    } else if (s == 8) {
        press_flag = 0;
        found = rules.target(x, y);
        swipe = judge_swipe(st, x, y);
        rules.release(st, x, y);
    }
    repaint_marks(st, found);
    if (swipe) rules.draw(swipe);
}

void downloading_act(int t) {
    if (t == 2) VGA_3th_Cloud_Down_Complete_fun1();
    else if (t == 3) VGA_3th_Cloud_Downloading_PageUP();
    else if (t == 4) VGA_3th_Cloud_Downloading_PageDN();
    else if (t >= kPriority) VGA_3th_Cloud_Downpre_fun1(t - kPriority);
    else VGA_3th_Cloud_Downdel_fun1(t - kDelete);
}

// The pause button, on page 0 while songs (not a list) are fetched.
bool pause_press(Tab_Touch&, int x, int y) {
    if (order_cloud.page != 0 || Ftp_Download_Type_Flag.load() != 0 || FtpDownSongCount.load() == 0 ||
        !inside(first(8), x, y))
        return false;
    press_flag = 1;
    Ftp_Pause_Start_Flag = Ftp_Pause_Start_Flag.load() ? 0 : 1;
    VGA_3th_Cloud_Down_Pause_fun();
    return true;
}

void no_release(Tab_Touch&, int, int) {}

void completed_act(int t) {
    if (t == 1) VGA_3th_Cloud_Downloading_fun1();
    else if (t == 3) VGA_3th_Cloud_Down_Complete_PageUP();
    else VGA_3th_Cloud_Down_Complete_PageDN();
}

// A press on a row may become a tap; the swipe start is recorded as well.
bool row_press(Tab_Touch& st, int x, int y) {
    for (int r = 0; r < order_cloud.rows && r < 6; ++r)
        if (inside(order_cloud.row[r].a, x, y)) {
            st.Cloud_Orser_Song = 1;
            st.tap_x = x;
            st.tap_y = y;
            break;
        }
    return false;
}

// A tap that moved less than 10 pixels each way orders the completed song of its row.
void tap_release(Tab_Touch& st, int x, int y) {
    if (!st.Cloud_Orser_Song) return;
    st.Cloud_Orser_Song = 0;
    for (int r = 0; r < order_cloud.rows && r < 6; ++r) {
        if (!inside(order_cloud.row[r].a, x, y)) continue;
        if (abs(x - st.tap_x) < 10 && abs(y - st.tap_y) < 10) KX20_VGA_Select_Song_3th(order_cloud.page * 6 + r, 0);
        break;
    }
}

}  // namespace

void VGA_3th_Cloud_Downloading_Key() {
    tab_turn(downloading, {Cloud_Downloading_Target, downloading_act, pause_press, no_release,
                           VGA_3th_CloudDownloading_played});
}

void VGA_3th_Cloud_Down_Complete_Key() {
    tab_turn(completed, {Cloud_Complete_Target, completed_act, row_press, tap_release, VGA_3th_CloudDown_Complete_played});
}

namespace {
// An edit of a row drawn now, by its index and the song number shown there:
// the queue refuses it when the row no longer holds that song. The list is
// drawn anew either way.
void edit_drawn_row(int row, int (*edit)(int index, const char number[8])) {
    if (row >= 0 && row < Cloud_Drawn_Rows()) {
        char number[8];
        memcpy(number, Cloud_Drawn_Number(row), 8);
        edit(order_cloud.page * 6 + row, number);
    }
    VGA_Make_CloudList_3th();
    Show_CloudOrder_list_3th(0);
}
}  // namespace

void VGA_3th_Cloud_Downdel_fun1(int row) {
    edit_drawn_row(row, Down_Queue_Delete);
    VGA_3th_Update_Cloud_Downlist_Count(0);
}

void VGA_3th_Cloud_Downpre_fun1(int row) { edit_drawn_row(row, Down_Queue_Priority); }

void VGA_3th_Cloud_Down_Pause_fun(int) {
    if (KX20_CUR_PROC_MOUSE != VGA_3th_Cloud_Order_Proc || order_cloud.page != 0 || order_cloud.tab != 0 ||
        Ftp_Download_Type_Flag.load() != 0 || FtpDownSongCount.load() == 0)
        return;
    const Rect_3th a = first(8), b = second(8);
    Cloud_Panel_Part(a);
    Cloud_Panel_Part(b);
    Cloud_Pause_Button();
    update_disp(a.x, a.y, a.w, a.h);
    update_disp(b.x, b.y, b.w, b.h);
}
