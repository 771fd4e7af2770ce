// Test controls of the EGL platform layer (no program folder includes this).
#pragma once

#include "nxpl.h"

// Synchronous mode: a swap hands its frame to the display callback in the
// swapping thread before it returns, instead of on the platform's thread.
void NXPL_Test_SetSynchronous(bool on);
// The next display requests fail (no display), as on a box without a driver;
// a running box gets the same with the host setting KX20_EGL=off.
void NXPL_Test_FailDisplay(bool on);
// Calls the window-undisplay callback for the window (on the platform's
// thread, or at once in synchronous mode).
void NXPL_Test_Undisplay(NXPL_NativeWindow window);
// Counts since the start: frames handed to the display callback, frames
// dropped because no buffer came free, buffers the program holds now.
struct NXPL_Test_Counts {
    unsigned displayed, dropped, held;
};
NXPL_Test_Counts NXPL_Test_GetCounts();
// Timing of swaps, in box microseconds (Host_MonotonicUs): with it on, a swap
// first waits for the driver to finish the frame's drawing (glFinish), then
// reads the frame back, converts it into a pooled surface and hands it over.
// The times are those of the last swap; the hand-over ends when the display
// callback returns (on the platform's thread, or in the swap when synchronous).
struct NXPL_Test_SwapTimes {
    uint64_t swap_us;      // the swap began
    uint64_t rendered_us;  // the drawing was finished
    uint64_t readback_us, convert_us, handover_us;  // durations
    uint64_t shown_us;     // the display callback returned
};
void NXPL_Test_SetSwapTiming(bool on);
NXPL_Test_SwapTimes NXPL_Test_GetSwapTimes();
// Waits (real time, at most max_ms) until every swapped frame has been handed
// to the display callback; true when none is left.
bool NXPL_Test_WaitDelivered(uint32_t max_ms);
// Waits (real time, at most max_ms) until at least `count` frames have been
// handed to the display callback since the start; true when they have.
bool NXPL_Test_WaitDisplayed(unsigned count, uint32_t max_ms);
