// Texts of the setup pages that the message tables do not hold.
#include "setup/setup_texts.h"

const char kChangingEn[] = "change..";
const char kChangingZh[] = "切换中..";
const char* const kLanguageNames[4] = {"简体", "繁体", "English", "Deutsch"};
const char kPcsEn[] = "pcs";
const char kPcsZh[] = "首";
const char kEnterInputDot[] = "Enter Input \".\"";
const char kIpRow[] = "*:IP->";
