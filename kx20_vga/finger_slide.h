// A finger slide over the list band of a screen: pressed inside the band,
// dragged sideways, released. The recogniser keeps the press point
// (g_save_mousex/g_save_mousey) and the last drag point and says what the turn
// is; the screen draws and turns its pages.
#pragma once

struct Finger_Slide {
    bool held = false;
    int last_x = -1;       // where the drag was last inside the band
    int single_drag = -1;  // drag distance over a list of one page, -1 none
};

// Where a slide starts and what the screen's slide follows.
struct Slide_Rules {
    int left, right, top, bottom;  // the band: left..right, top..bottom - 1
    bool press_on_bottom_edge;     // a press on row `bottom` starts a slide too
    bool any_status_drags;         // every status but release and none moves the drag, not only a held press
    bool forgets_single_drag;      // a one-page drag counts for its own release only
    bool still_keeps_press;        // a release that did not move leaves the press point to the screen's tap
};

enum class Slide_Event {
    kNone,     // no slide this turn
    kPressed,  // the finger went down inside the band
    kSingle,   // dragged over a list of one page (single_drag holds the distance)
    kDragged,  // dragged over a list of more pages (`inside`: last_x follows the finger)
    kStill,    // released within 5 px of the press
    kFlicked,  // released in place after a one-page drag of more than 30 px
    kShort,    // released within 50 px of the press
    kLong,     // released further away
};

struct Slide_Turn {
    Slide_Event event;
    bool inside;  // this turn's point lies in the band
    int press_x;
    int last_x;
};

// One turn of g_msflag at g_cur_mousex/g_cur_mousey over a list of `pages` pages.
Slide_Turn Finger_Slide_Turn(Finger_Slide& slide, const Slide_Rules& rules, int pages);
