// FTP control replies on arbitrary bytes: the line assembly keeps its bounded,
// NUL-ended text and gives the same replies whatever pieces the bytes come in;
// the PASV parse gives a port or 0.
#include <string.h>

#include <string>
#include <vector>

#include "fuzz_support.h"
#include "network/ftp_client.h"

namespace {

using fuzz::Check;

struct Reply {
    int code;
    size_t used;
    std::string text;
};

// Every reply of the bytes, fed `piece` bytes at a time (0: all at once).
std::vector<Reply> replies(const char* data, size_t size, size_t piece) {
    std::vector<Reply> out;
    size_t at = 0;
    while (at < size) {
        FtpReplyReader r;
        Ftp_Reply_Reset(&r);
        const size_t start = at;
        while (!r.done && at < size) {
            const size_t n = piece ? std::min(piece, size - at) : size - at;
            const size_t used = Ftp_Reply_Feed(&r, data + at, n);
            Check(used <= n, "took more than it was given");
            Check(used == n || r.done, "left bytes without a whole reply");
            at += used;
        }
        Check(r.length < sizeof r.text && r.text[r.length] == 0, "reply text without its end");
        Check(strlen(r.text) <= r.length, "reply text longer than kept");
        if (r.done) {
            Check(r.code == 0 || (r.code >= 100 && r.code <= 599), "reply code out of range");
            Check(r.code == 0 || (r.text[0] - '0') * 100 + (r.text[1] - '0') * 10 + (r.text[2] - '0') == r.code,
                  "reply code not at the start of the text");
        }
        const int port = Ftp_Pasv_Port(r.text);
        Check(port >= 0 && port <= 65535, "data port out of range");
        out.push_back({r.done ? r.code : -1, at - start, r.text});
    }
    return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    // The first byte chooses the pieces the rest arrives in.
    const size_t piece = 1 + data[0] % 16;
    const char* bytes = reinterpret_cast<const char*>(data + 1);
    const std::vector<Reply> whole = replies(bytes, size - 1, 0);
    const std::vector<Reply> pieces = replies(bytes, size - 1, piece);
    Check(whole.size() == pieces.size(), "the pieces changed the number of replies");
    for (size_t i = 0; i < whole.size(); ++i) {
        Check(whole[i].code == pieces[i].code && whole[i].used == pieces[i].used && whole[i].text == pieces[i].text,
              "the pieces changed a reply");
    }
    const std::string text(bytes, size - 1);
    const int port = Ftp_Pasv_Port(text.c_str());
    Check(port >= 0 && port <= 65535, "data port out of range");
    return 0;
}
