// Helpers of the flash tests: a root with a flash image, image files with their
// checksum files, and the request log in a form easy to compare.
#pragma once

#include <stdint.h>

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "box_test.h"
#include "flash_control.h"

namespace flashtest {

// A fresh root whose flash image holds a pattern (never 0xFF), so that any
// erase or program outside the expected range shows; the model's log and
// faults start empty.
class FlashRoot : public testing::Test {
  protected:
    void SetUp() override;
    void TearDown() override;
    // An image file of the size with pattern bytes, and its checksum file
    // written by sha256sum; returns the box path.
    std::string Image(const std::string& name, size_t size, bool checksum = true);
    // The bytes an image of the size holds.
    static std::string ImageBytes(size_t size);
    std::string Flash() const { return Host_Flash_Image(); }
    std::vector<Host_FlashRequest> Of(Host_FlashKind kind) const;

    boxtest::TempRoot root_;
    std::string initial_;  // the flash as set up
};

// Byte i of the flash pattern set up by FlashRoot.
uint8_t InitialByte(size_t i);

}  // namespace flashtest
