// The download list panel of the third-generation interface (bar command 14):
// the cloud download queue and the songs downloaded since power-on, in two
// tabs; its touch handling and the queue edits made on it; the main loop's
// side of the download thread's hand-over.
#pragma once

#include <stddef.h>
#include <stdint.h>

struct SongData;

// Display order of the tab shown: entry i holds i below the item count, 0 after.
extern uint16_t vga_3th_cloud_downlist[1000];

// Toggle (bar command 14): opens the panel, or closes it when it is the current screen.
void VGA_3th_Cloud_Iint_order(int mode);
void VGA_3th_Cloud_Order_Proc();
// Type 0 redraws the page, 1 or 3 the previous page, 2 or 4 the next (wrapping).
void Show_CloudOrder_list_3th(int type);
void VGA_3th_CloudDownloading_played(int type);
void VGA_3th_CloudDown_Complete_played(int type);
void VGA_3th_Cloud_Downloading_PageUP();
void VGA_3th_Cloud_Downloading_PageDN();
void VGA_3th_Cloud_Down_Complete_PageUP();
void VGA_3th_Cloud_Down_Complete_PageDN();
void VGA_Make_CloudList_3th();
void VGA_3th_Cloud_Downloading_fun1();
void VGA_3th_Cloud_Down_Complete_fun1();
void VGA_3th_Cloud_List_Mesg();
void VGA_3th_Cloud_Mesg_Update(uint32_t elapsed_ms);
void VGA_3th_show_cloud_page(int page_number, int pages);
void VGA_3th_Update_Cloud_Downlist_Count(int mode);

// Touch handling of the two tabs and the edits of the downloading tab (rows of the page).
void VGA_3th_Cloud_Downloading_Key();
void VGA_3th_Cloud_Down_Complete_Key();
void VGA_3th_Cloud_Downdel_fun1(int row);
void VGA_3th_Cloud_Downpre_fun1(int row);
void VGA_3th_Cloud_Down_Pause_fun(int ignored = 0);

// The main loop's quiet turn: the songs the download thread finished and the
// redraws it asked for.
void Cloud_Down_Quiet_Turn();

// ---- Rules of the panel, also for the tests ---------------------------------------
// Pages of a list of `count` items, 6 a page.
int Cloud_Page_Count(int count);
// The page after a drawer's type (see Show_CloudOrder_list_3th).
int Cloud_Turn_Page(int page, int pages, int type);
// Rows on `page` of `count` items.
int Cloud_Page_Rows(int page, int count);
// Width of the usage bar's fill for the free percentage.
int Cloud_Usage_Bar_Width(int free_percent, int width);
// The speed as the status line shows it.
void Cloud_Speed_Text(uint32_t speed_kb, char* out, size_t size);
// The status line of the song in progress: speed and percentage, or a message
// (then speed and percent are empty). Clamps the progress record's percentage.
struct CloudStatusLine {
    char speed[24];
    char percent[16];
    const char* message;  // null while the progress shows
};
CloudStatusLine Cloud_Status_Line();
// Touch targets under (x, y), 0 for none: 1..4 the icons, 10 + r a delete
// button, 20 + r a priority button of row r.
int Cloud_Downloading_Target(int x, int y);
int Cloud_Complete_Target(int x, int y);
// A swipe over the list from (x0, y0) to (x1, y1): 1 the previous page, 2 the next, 0 none.
int Cloud_Swipe_Result(int x0, int y0, int x1, int y1);

// Texts of the panel: Chinese (GBK), English.
enum CloudText { kCloudListUpdate, kCloudSpeed, kCloudDown, kCloudWait, kCloudConnectFail, kCloudNoSpace, kCloudTexts };
extern const char* const kCloudOrderText[kCloudTexts][2];
const char* Cloud_Text(CloudText text);

// ---- Between the panel's two files -------------------------------------------------
// Rows the downloading tab drew and the song number each shows.
int Cloud_Drawn_Rows();
const char* Cloud_Drawn_Number(int row);
// A part of the panel back to the tab's picture; a pack picture (0 first, 1
// second) of an icon at (x, y); the pause/start button by the pause flag.
struct Rect_3th;
void Cloud_Panel_Part(const Rect_3th& r);
void Cloud_Put_Picture(int icon, int which, int x, int y);
void Cloud_Pause_Button();
