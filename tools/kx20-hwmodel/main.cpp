// kx20-hwmodel: makes the handwriting engine's built-in model.
//   kx20-hwmodel --hanzi DIR --hershey FONT.jhf --out MODEL [--limit N]
//                [--plain N] [--messy N] [--spread X] [--evaluate N] [--verbose]
//   kx20-hwmodel --check MODEL
// --evaluate N recognises held-apart traces of the first N GB2312 level-1
// characters with the new model and prints top-1 and top-10 rates. --check
// validates an existing model as the maker does before writing one.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>

#include "handwriting/hw_engine.h"
#include "model.h"
#include "synth.h"

namespace {

// Starts the recogniser on the model in memory, then runs two passes over the same characters, one
// per distortion, and prints a line of rates for each. The engine is handed a bare pointer, so
// model must stay alive until the end call at the bottom; the caller's vector does.
void evaluate(const hw::CharacterSet& chars, const std::vector<uint8_t>& model, int count) {
    HSStartCharRecogEngine(model.data(), 1);
    // The order matters: the index also goes into the trace seed and picks the word plain (0) or
    // messy (1) in the printed line.
    const hw::Distortion kinds[2] = {hw::HeldPlain(), hw::HeldMessy()};
    for (int kind = 0; kind < 2; ++kind) {
        int n = 0, top1 = 0, top10 = 0;
        // The range spans 5164 - 1410 + 1 = 3755 codes. One without a loaded glyph is skipped
        // before n grows, so count limits traces tried, not codes visited.
        for (int code = 1410; code <= 5164 && n < count; ++code) {
            auto it = chars.glyphs.find(code);
            if (it == chars.glyphs.end()) continue;
            std::vector<int16_t> t = hw::SynthesiseTrace(it->second, kinds[kind], hw::TraceSeed(hw::kHeldSeed, code, kind));
            uint16_t out[21];
            int32_t scores[11];
            int e = HSCharRecognize(t.data(), out, scores, 0x11E7);
            // Candidates come back as character codes, not as the model's own index, so the
            // expected index is converted before comparing.
            const uint16_t want = HSIndexTransformCode(code);
            // Counted before the search, so a trace with no candidates (e of 0) still lowers both
            // rates.
            ++n;
            for (int i = 0; i < e; ++i)
                if (out[i] == want) {
                    // A match at i = 0 raises both counters, one at i = 3 only top10; the break
                    // keeps a trace from counting twice.
                    if (i == 0) ++top1;
                    ++top10;
                    break;
                }
        }
        fprintf(stderr, "kx20-hwmodel: %s held-apart traces: %d, top-1 %.2f%%, top-10 %.2f%%\n",
                kind ? "messy" : "plain", n, 100.0 * top1 / n, 100.0 * top10 / n);
    }
    HSEndCharRecogEngine();
}

}  // namespace

int main(int argc, char** argv) {
    std::string hanzi, hershey, out, check;
    hw::MakerOptions opt;
    int evaluateCount = 0;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        // Captures i by reference and moves it on, so the loop skips the value: for "--limit 50"
        // at i = 1 it returns argv[2] and the loop goes on at 3. The next argument is taken even
        // if it looks like an option.
        auto value = [&]() -> std::string {
            if (i + 1 >= argc) {
                fprintf(stderr, "kx20-hwmodel: %s needs a value\n", a.c_str());
                exit(2);
            }
            return argv[++i];
        };
        if (a == "--hanzi") hanzi = value();
        else if (a == "--hershey") hershey = value();
        else if (a == "--out") out = value();
        else if (a == "--limit") opt.limit = std::atoi(value().c_str());
        else if (a == "--plain") opt.plainSamples = std::atoi(value().c_str());
        else if (a == "--messy") opt.messySamples = std::atoi(value().c_str());
        else if (a == "--spread") opt.spread = std::atof(value().c_str());
        else if (a == "--ridge") opt.ridge = std::atof(value().c_str());
        else if (a == "--evaluate") evaluateCount = std::atoi(value().c_str());
        else if (a == "--verbose") opt.verbose = true;
        else if (a == "--check") check = value();
        else {
            fprintf(stderr, "kx20-hwmodel: unknown argument %s\n", a.c_str());
            return 2;
        }
    }
    std::string error;
    if (!check.empty()) {
        std::ifstream in(check, std::ios::binary);
        std::vector<uint8_t> model((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        // A file that could not be opened is caught here, before its empty vector would be
        // reported as a bad model.
        if (!in.eof() && !in) {
            fprintf(stderr, "kx20-hwmodel: cannot read %s\n", check.c_str());
            return 1;
        }
        if (!hw::ValidateModel(model, &error)) {
            fprintf(stderr, "kx20-hwmodel: %s: %s\n", check.c_str(), error.c_str());
            return 1;
        }
        return 0;
    }
    if (hanzi.empty() || hershey.empty() || out.empty()) {
        fprintf(stderr, "usage: kx20-hwmodel --hanzi DIR --hershey FONT.jhf --out MODEL [--limit N]\n");
        return 2;
    }
    hw::CharacterSet chars;
    if (!hw::LoadCharacterSet(hanzi, hershey, &chars, &error)) {
        fprintf(stderr, "kx20-hwmodel: %s\n", error.c_str());
        return 1;
    }
    std::vector<uint8_t> model;
    if (!hw::MakeModel(chars, opt, &model, &error)) {
        fprintf(stderr, "kx20-hwmodel: %s\n", error.c_str());
        return 1;
    }
    // Written beside the target and renamed, so a write error reported below leaves an existing
    // model at out untouched.
    const std::string tmp = out + ".tmp";
    {
        // The stream's scope ends before the rename, as its destructor flushes and closes the
        // file.
        std::ofstream f(tmp, std::ios::binary | std::ios::trunc);
        f.write(reinterpret_cast<const char*>(model.data()), std::streamsize(model.size()));
        if (!f) {
            fprintf(stderr, "kx20-hwmodel: cannot write %s\n", tmp.c_str());
            return 1;
        }
    }
    if (std::rename(tmp.c_str(), out.c_str()) != 0) {
        fprintf(stderr, "kx20-hwmodel: cannot rename %s\n", tmp.c_str());
        return 1;
    }
    // Runs once the model is in place; poor rates don't change the exit status.
    if (evaluateCount > 0) evaluate(chars, model, evaluateCount);
    return 0;
}
