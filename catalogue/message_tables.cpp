// The current message tables and the language switch. The texts themselves
// are in message_texts_gbk.cpp and setup_texts_gbk.cpp.
#include "catalogue/message_tables.h"

#include "catalogue/catalogue.h"

// The assertion keeps the copy loop in Change_Message inside both twins: SceneMsg passes with 6
// entries against 7, while 8 against 7 would stop the build.
#define KX20_DEFINE_MESSAGE_TABLE(name, entries, twin_entries) \
    const char* name[entries];                                 \
    static_assert((entries) <= (twin_entries), #name " copies no more than its twins hold");
KX20_MESSAGE_TABLES(KX20_DEFINE_MESSAGE_TABLE)
#undef KX20_DEFINE_MESSAGE_TABLE

int g_Language_Index;

// The values follow the member order of MessageTable, since the initialisation is positional;
// chinese must stay ahead of english.
#define KX20_LIST_MESSAGE_TABLE(name, entries, twin_entries) \
    {#name, name, c##name, e##name, entries, twin_entries},
const MessageTable g_MessageTables[] = {KX20_MESSAGE_TABLES(KX20_LIST_MESSAGE_TABLE)};
#undef KX20_LIST_MESSAGE_TABLE
const int g_MessageTableCount = int(sizeof g_MessageTables / sizeof g_MessageTables[0]);

void Change_Message() {
    char language = g_SetupData.Language;
    g_Language_Index = language - '0';
    bool english = language == '2';
    for (const MessageTable& t : g_MessageTables) {
        const char* const* twin = english ? t.english : t.chinese;
        // Relaxed stores keep each pointer whole but give no order between entries, so a page
        // drawn during the switch can mix both languages.
        for (int i = 0; i < t.entries; ++i) __atomic_store_n(&t.current[i], twin[i], __ATOMIC_RELAXED);
    }
}
