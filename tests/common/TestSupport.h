#pragma once
// Shared pieces of the test programs.
#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace testing_support {

// A fresh folder under the system's temporary folder that becomes the working folder for the test
// (the program works relative to its own folder) and is removed afterwards.
class TempFolder {
public:
    TempFolder();
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;
    const std::filesystem::path& Path() const { return path_; }

private:
    std::filesystem::path path_;
    std::filesystem::path previous_;
};

std::vector<uint8_t> ReadBytes(const std::filesystem::path& p);
std::string ReadText(const std::filesystem::path& p);
void WriteBytes(const std::filesystem::path& p, const std::vector<uint8_t>& bytes);
void WriteText(const std::filesystem::path& p, const std::string& text);
// The `n` bytes of `bytes` from `at`.
inline std::vector<uint8_t> Slice(const std::vector<uint8_t>& bytes, size_t at, size_t n) {
    return std::vector<uint8_t>(bytes.begin() + static_cast<long>(at), bytes.begin() + static_cast<long>(at + n));
}
// The lines of a text, without their ends (LF or CR LF), as the report and the debug log write them.
std::vector<std::string> SplitLines(const std::string& text);

// Puts the program-wide state that tests touch back to the state of a fresh start: quit flag off,
// no posted messages, no report or debug log, headless boxes with no answers queued, no loss of the
// window or the display noted and no window event held back.
void ResetProgramState();

// Limits the size of the files the process writes (RLIMIT_FSIZE) while it lives: a write beyond the
// limit fails with EFBIG instead of raising SIGXFSZ. Stands in for a full disk.
class FileSizeLimit {
public:
    explicit FileSizeLimit(uint64_t bytes);
    ~FileSizeLimit();
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

private:
    uint64_t previousSoft_;
    void (*previousHandler_)(int);
};

// An environment variable of the test process itself, set while the object lives; what was there
// before comes back after. A thread reading the environment while another changes it may read a
// table that is being moved, so the test process changes it only while it runs no other thread (a
// test that needs a variable in a process with threads gives it to a child: ChildProcess); a change
// made while other threads run fails the test.
class ScopedVariable {
public:
    ScopedVariable(const std::string& name, const std::string& value);
    ~ScopedVariable();
    ScopedVariable(const ScopedVariable&) = delete;
    ScopedVariable& operator=(const ScopedVariable&) = delete;

private:
    std::string name_;
    std::optional<std::string> previous_;
};

// The files a folder is given, as the kernel tells of them: a save writes a new file and renames it
// onto the old one, so every save of a file is one file moved in under its name. Counts from the
// object's making on.
class FilesMovedIn {
public:
    explicit FilesMovedIn(const std::filesystem::path& folder);
    ~FilesMovedIn();
    FilesMovedIn(const FilesMovedIn&) = delete;
    FilesMovedIn& operator=(const FilesMovedIn&) = delete;

    // False when the folder cannot be watched.
    bool Watching() const { return fd_ >= 0; }
    // How many times each name was moved in so far.
    const std::map<std::string, int>& Counts();

private:
    int fd_;
    std::map<std::string, int> counts_;
};

}  // namespace testing_support
