// Texts of the setup pages that the message tables do not hold (GBK).
#pragma once

extern const char kChangingEn[], kChangingZh[];  // while the basic page's changes are applied
extern const char* const kLanguageNames[4];      // by the language byte - '0'
extern const char kPcsEn[], kPcsZh[];            // unit of the song total
extern const char kEnterInputDot[];              // hint of the address row
extern const char kIpRow[];                      // label of the address row
