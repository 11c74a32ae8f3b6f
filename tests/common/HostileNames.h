#pragma once
// Names that a damaged or hostile project may give a media file: each leads to a good file of that
// kind outside the run folder (the working folder), or to something that is no regular file. A
// loader must refuse every one as a file it cannot read, and read nothing.
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "TestSupport.h"
#include "platform/files/HostPath.h"

namespace testing_support {

class HostileNames {
public:
    // Writes `bytes` as `file` into a folder beside the run folder, and a FIFO named `file` into the
    // run folder itself.
    HostileNames(const std::string& file, const std::vector<uint8_t>& bytes) {
        std::string tmpl = (std::filesystem::temp_directory_path() / "rt-outside-XXXXXX").string();
        outside_ = ::mkdtemp(tmpl.data());
        WriteBytes(outside_ / file, bytes);
        ::mkfifo(file.c_str(), 0600);
        const std::string stored = platform::FromHostPath(outside_ / file);
        const std::string fromParent = "..\\" + platform::FromHostPath(outside_.filename()) + "\\" + file;
        names_ = {
            fromParent,                 // climbs out of the run folder
            "wave\\..\\" + fromParent,  // goes in, then climbs out
            stored,                     // absolute
            "C:" + stored,              // with a drive
            "\\dev\\zero",              // a device that never ends
            file,                       // inside, but a FIFO that would block the read
        };
    }
    ~HostileNames() {
        std::error_code ec;
        std::filesystem::remove_all(outside_, ec);
    }
    HostileNames(const HostileNames&) = delete;
    HostileNames& operator=(const HostileNames&) = delete;

    const std::vector<std::string>& Names() const { return names_; }
    // The names that lead out of the run folder (all but the FIFO).
    std::vector<std::string> Outside() const { return {names_.begin(), names_.end() - 1}; }

private:
    std::filesystem::path outside_;
    std::vector<std::string> names_;
};

}  // namespace testing_support
