// The model maker: trains the handwriting engine's built-in model from the
// character set, through the engine's own normalisation and features.
#pragma once

#include <stdint.h>

#include <string>
#include <vector>

#include "synth.h"

namespace hw {

struct MakerOptions {
    int plainSamples = 6;   // training traces per character, plain writers
    int messySamples = 10;  // and messy writers
    int limit = 0;          // train only the first N characters of each set (0: all)
    double spread = 2.4;    // projected within-class spread, in projection units
    double ridge = 0.05;    // shrinkage of the within-class scatter, of its mean diagonal
    bool verbose = false;
};

// Builds the model bytes; false with a message when the inputs or the result
// do not hold together.
bool MakeModel(const CharacterSet& chars, const MakerOptions& opt, std::vector<uint8_t>* model,
               std::string* error);

// What the engine trusts of a model: section sizes, set sizes and ranges,
// section-1 offsets pointing at records of their code, even K >= 2.
bool ValidateModel(const std::vector<uint8_t>& model, std::string* error);

}  // namespace hw
