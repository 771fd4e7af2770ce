// Setup-menu operations whose own modules are not built yet. A page reached
// from the menu shows its panel and title only, so that Return leads back as
// from the real page; nothing here reports work it did not do.
#include "catalogue/message_tables.h"
#include "setup/setup.h"
#include "setup/setup_pages.h"

namespace {

// The panel and the title of a page whose items are not built.
void least_page(int page, const char* title) {
    if (page >= 0) SetupPageFlag = page;
    setuposd::Panel(true);
    setuposd::Title(title, true);
}

}  // namespace

// ---- Amplifier-remote learning ---------------------------------------------
void Read_BoxK5RKeyValue() {}
void Show_BoxK5RLearnPage(int, int) { least_page(-1, System_BasicSetingMenu[13]); }
void Proc_BoxK5RLearn(uint8_t) {}


// Return on pages of those modules: they are not reached yet.
void Setup_Return_Later_Page(int) {}
