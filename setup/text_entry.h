// Text entry of the setup editors with the IR remote alone: five input methods
// cycled with key 93 (pinyin, upper and lower case multi-tap letters, digits,
// symbols on key 5), multi-tap letters committed 1500 ms after the last tap by
// the timer job, and pinyin syllables looked up in the romanisation dictionary
// with up to five candidates a page, chosen with the digits 1 to 5.
//
// Three kinds of field share it: a singer row of the singer lists (pages
// 800..809 while Modified_SingerNameFlag is 1), the singer and song-name
// fields of the song information page (816, items 4 and 5) and the personal
// message lines (page 68, items 1..5). The field is told by the page shown.
// Main thread only.
#pragma once

#include <stdint.h>

// Input methods (TVSeup_SpareInputChange_Flag).
enum SetupInputMethod : uint8_t {
    kMethodPinyin = 0,
    kMethodUpper = 1,
    kMethodLower = 2,
    kMethodDigits = 3,
    kMethodSymbols = 4,
};
constexpr int kSetupMethods = 5;

// ---- State of the field being edited.
extern volatile uint8_t TVSeup_SpareInputChange_Flag;  // the method
extern volatile uint16_t TVSetup_NInputPoint;          // cursor: byte position in the field
extern char TimeOut_Rt[21];         // character typed at a position and not yet moved past
extern volatile uint8_t ShowInputBox;   // the yellow pinyin letter box is shown
extern volatile uint8_t Choice_Font;    // a candidate list is shown
extern volatile uint8_t Save_File;      // singer rows: committed changes (Enter confirms)
extern volatile uint8_t Modified_ContentFlag;  // a candidate list is shown / a song field changed
extern const char RECORD_SYMBOL[17];

// ---- The fields' buffers.
extern volatile uint8_t Modified_SingerNameFlag;  // a singer row is open for editing
extern char SingerName_Store[8 * 20];            // rows 1..8: "*:" then up to 10 name bytes
extern char Song_Info_Singer[11];
extern char Song_Info_SongName[21];

// ---- Operations the key handlers call.
// Key 93: the next method of the field being edited (nothing while a candidate
// list is shown).
void Proc_ChangeInputMethod();
// Key 5: the next symbol into the cell under the cursor; method 4 only.
void Proc_SymbolInput();
// A digit key, key 7 or key 68 on a singer row.
void Proc_SingerNameInput(uint8_t key);
// Key 79 on a singer row.
void Proc_SingerNameDel();
// 0 when the syllable is in the table and its candidates are loaded (at most
// 1024 kept; roman_word_total counts those kept), -1 otherwise.
int TVSetupRoman_find_word(const char* syllable);
// Looks eng_input up and shows the first candidate page, or "No Spell".
void TVSetupRoman_Show_Word();
// Shows candidate page `page` (from 0).
void TVSetupRoman_ShowNextPage(int page);

// ---- Pieces the editors share.
// A field opens at cursor p: method 0, no letters, no candidates, nothing pending.
void Setup_Text_Open(int p);
// The method label of the current method at (85, 355), its area cleared first.
void Setup_Text_Label();
// Method 0, a letter key "2".."9": the letter into the pinyin box. hide_field
// hides the field's cursor when the box opens.
void Setup_Pinyin_Letter(uint8_t key, void (*hide_field)());
// Key 7 (also the time-out's) while pinyin letters are typed: the box cursor on.
void Setup_Pinyin_Next();
// Letters typed in the box (method 0, no candidate list).
bool Setup_Pinyin_Typed();
// Key 79 while pinyin letters are typed: the letter before the box cursor goes.
void Setup_Pinyin_Delete();
// Enter while letters are typed: the syllable up to the box cursor is looked up.
void Setup_Roman_Lookup();
// Page keys while a candidate list is shown: next (true) or previous page.
void Setup_Roman_PageKey(bool next);
// Return while a candidate list is shown or letters are typed: both go, the
// field keeps its text.
void Setup_Roman_Close();
// The candidate of digit key '1'..'5' on the page shown (two GBK bytes), or
// null when the digit is not on the page.
const char* Setup_Roman_Candidate(uint8_t key);
// After a candidate was taken: the list and the syllable go.
void Setup_Roman_Taken();
