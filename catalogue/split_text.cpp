/*
 * Cuts text at each separator: splitting "a||b|" at '|' gives "a", "" and "b", without a last
 * empty piece.
 */
#include "catalogue/catalogue.h"

std::vector<std::string> Split_Text(const std::string& text, char separator) {
    std::vector<std::string> pieces;
    size_t at = 0;
    while (at < text.size()) {
        size_t end = text.find(separator, at);
        if (end == std::string::npos) end = text.size();
        pieces.push_back(text.substr(at, end - at));
        at = end + 1;
    }
    return pieces;
}
