// The finger-slide recogniser the song, singer and top list screens share.
#include "kx20_vga/finger_slide.h"

#include <stdlib.h>

#include "kx20_vga/kx20_vga.h"
#include "vga/vga.h"

// Turns each touch turn into one slide event: a press in the band stores the start, later turns
// move last_x, and the release is judged by the distance between them. The caller must pass the
// same Finger_Slide each time, because the slide's state lives there. The press point is in
// globals, so only one slide can be followed at once.
Slide_Turn Finger_Slide_Turn(Finger_Slide& slide, const Slide_Rules& rules, int pages) {
    const int status = g_msflag & 0x0F;
    const int x = g_cur_mousex, y = g_cur_mousey;
    const bool across = x >= rules.left && x <= rules.right;
    const bool inside = across && y >= rules.top && y < rules.bottom;
    Slide_Turn turn{Slide_Event::kNone, inside, g_save_mousex, slide.last_x};
    if (status == 9 && !slide.held) {
        if (!inside && !(rules.press_on_bottom_edge && across && y == rules.bottom)) return turn;
        g_save_mousex = x;
        g_save_mousey = y;
        slide.last_x = x;
        slide.held = true;
        return {Slide_Event::kPressed, inside, x, x};
    }
    if (!slide.held) return turn;
    const bool drag = rules.any_status_drags ? status != 8 && status != 0 : status == 9;
    if (drag) {
        if (pages < 2) {
            slide.single_drag = abs(x - g_save_mousex);
            turn.event = Slide_Event::kSingle;
            return turn;
        }
        slide.single_drag = -1;
        // Outside the band last_x stands still, so the release is judged by where the finger left
        // it.
        if (inside) slide.last_x = x;
        turn.event = Slide_Event::kDragged;
        turn.last_x = slide.last_x;
        return turn;
    }
    if (status != 8) return turn;
    slide.held = false;
    const int press = g_save_mousex, last = slide.last_x;
    if (last == press) {
        turn.event = slide.single_drag > 30 ? Slide_Event::kFlicked : Slide_Event::kStill;
        if (rules.forgets_single_drag) slide.single_drag = -1;
    } else {
        const int d = abs(press - last);
        // From a press at 400, a last point of 430 is short and 460 is long.
        turn.event = d <= 5 ? Slide_Event::kStill : d <= 50 ? Slide_Event::kShort : Slide_Event::kLong;
    }
    const bool still = turn.event == Slide_Event::kStill || turn.event == Slide_Event::kFlicked;
    if (!(still && rules.still_keeps_press)) {
        g_save_mousex = -1;
        g_save_mousey = -1;
    }
    return turn;
}
