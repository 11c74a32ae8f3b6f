#pragma once
// Writes a presented frame as a PNG file, so that a picture a test produced can be looked at.
#include <filesystem>
#include <string>

#include "platform/window/Presenter.h"

namespace testing_support {

bool WriteFramePng(const std::filesystem::path& path, const platform::Frame& frame);
// Reads an 8-bit RGB PNG back into a frame (tests of the writer).
bool ReadFramePng(const std::filesystem::path& path, platform::Frame& frame);

// Compares a frame pixel for pixel with the picture kept under tests/fixtures/<name>.png, naming the
// first differing pixels. With RT_WRITE_GOLDEN=1 it writes the picture instead and the test is skipped.
void ExpectMatchesGolden(const platform::Frame& frame, const std::string& name);

}  // namespace testing_support
