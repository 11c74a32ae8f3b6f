#pragma once
// Writes a presented frame as a PNG file, so that a picture a test produced can be looked at.
#include <filesystem>

#include "platform/Presenter.h"

namespace testing_support {

bool WriteFramePng(const std::filesystem::path& path, const platform::Frame& frame);
// Reads an 8-bit RGB PNG back into a frame (tests of the writer).
bool ReadFramePng(const std::filesystem::path& path, platform::Frame& frame);

}  // namespace testing_support
