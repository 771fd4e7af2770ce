// First-stroke tables of GBK characters from a stroke dictionary: the box's
// sdic.dat and the program's built-in g_stroke table.
#pragma once

#include <iconv.h>
#include <stdint.h>

#include <istream>
#include <string>
#include <vector>

namespace stroke {

constexpr int kTableSize = 65536;        // g_stroke: index lead byte + 256 x trail byte
constexpr unsigned kSdicFirst = 0x8140;  // sdic.dat: one byte per code from here
constexpr unsigned kSdicLast = 0xFEFE;

// One UTF-8 character as its GBK double-byte code (lead << 8 | trail), or -1
// when GBK has none for it. cd converts from UTF-8 to GBK (iconv_open("GBK", "UTF-8")).
int Utf8ToGbk(iconv_t cd, const std::string& utf8);

// Writes a build output through a temporary file beside it, so an interrupted
// build never leaves half a file; false on failure.
bool WriteReplacing(const std::string& path, const std::string& bytes);

// Reads a Rime stroke dictionary ("character<TAB>letters", letters of
// h s p n z for horizontal, vertical, left-falling, dot and turning) and
// fills the table with '1'..'5' by the first letter of every character that
// GBK encodes (converted with iconv), '0' elsewhere. A character listed more
// than once takes its last line: the dictionary lists the mainland forms after
// the Taiwanese ones. Returns the number of GBK characters classified, or -1
// with a message.
int TableFromRime(std::istream& in, std::vector<uint8_t>& table, std::string* error);
int TableFromRimeFile(const std::string& path, std::vector<uint8_t>& table, std::string* error);

// sdic.dat from the table: the class 1..5 (0 for none) of every code from
// 0x8140 to 0xFEFE at offset code - 0x8140, gaps included.
std::string SdicFromTable(const uint8_t* table);

// C++ source that defines the table as const uint8_t g_stroke[65536].
std::string TableSource(const uint8_t* table, const std::string& origin);

}  // namespace stroke
