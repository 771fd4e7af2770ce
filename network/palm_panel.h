// The download-list panel's refreshes the remote's queue edits ask for (the
// panel's own module defines them).
#pragma once

void VGA_Make_CloudList_3th();
void Show_CloudOrder_list_3th(int type);
void VGA_3th_Cloud_Down_Pause_fun(int paused);
