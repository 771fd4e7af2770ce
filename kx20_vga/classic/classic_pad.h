// Classic list screens' page operations and input pads: the hit-test of what
// a list screen does not test itself (rows, row icons, page buttons and bar,
// back, pad tabs and keys) and the action of its range-2 items.
#pragma once

// Sets g_item_range / g_item_index for what lies under the pointer, or leaves them.
void KX20_VGA_Song_List_Page_Operation();
// The action of range-2 item `item`; `searchtype` is the calling screen's list type.
void KX20_VGA_Song_List_Page_Operation_Switch_Or_Search(int item, int searchtype);
