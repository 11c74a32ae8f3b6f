#include "ScratchMounts.h"

#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/statvfs.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <system_error>

#include "ChildProcess.h"
#include "TestSupport.h"

namespace testing_support {
namespace {

namespace fs = std::filesystem;

// Whether the kernel knows the file system (it may still load it when asked to mount one).
bool KernelKnows(const std::string& type) {
    std::ifstream known("/proc/filesystems");
    for (std::string line; std::getline(known, line);)
        if (line.ends_with("\t" + type)) return true;
    return false;
}

// Runs a tool (no shell) to its end; empty when it succeeded, else what it said on standard error.
std::string RunTool(const std::string& program, const std::vector<std::string>& arguments) {
    const fs::path said = fs::temp_directory_path() / ("rt-mount-" + std::to_string(::getpid()) + ".txt");
    ChildProcess tool(program, arguments);
    tool.Quiet().Open(STDERR_FILENO, said.string(), O_WRONLY | O_CREAT | O_TRUNC);
    const pid_t child = tool.Start();
    int status = -1;
    if (child > 0) ::waitpid(child, &status, 0);
    std::string text = ReadText(said);
    fs::remove(said);
    if (WIFEXITED(status) && WEXITSTATUS(status) == 0) return {};
    while (!text.empty() && text.back() == '\n') text.pop_back();
    return program + " failed" + (text.empty() ? std::string() : ": " + text);
}

}  // namespace

ScratchMounts::ScratchMounts() {
    // A namespace of the test's own, whose mounts do not reach the machine's (every mount under / is
    // shared by default where systemd runs). A process with other threads cannot take one: its mounts
    // are then the machine's, undone by the destructor.
    if (::geteuid() == 0 && ::unshare(CLONE_NEWNS) == 0)
        ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr);
}

ScratchMounts::~ScratchMounts() {
    for (auto at = mounted_.rbegin(); at != mounted_.rend(); ++at) ::umount2(at->c_str(), MNT_DETACH);
}

std::string ScratchMounts::Mount(const std::string& source, const fs::path& where, const char* type,
                                 const std::string& options) {
    if (::geteuid() != 0) return "the test does not run as root: it may not mount file systems";
    std::error_code ec;
    fs::create_directories(where, ec);
    if (::mount(source.c_str(), where.c_str(), type, 0, options.empty() ? nullptr : options.c_str()) != 0) {
        const int error = errno;
        if (!KernelKnows(type)) return std::string("no ") + type + " in /proc/filesystems";
        return std::string("mounting ") + type + " was refused: " + std::strerror(error);
    }
    mounted_.push_back(fs::absolute(where));
    return {};
}

std::string ScratchMounts::Tmpfs(const fs::path& where) { return Mount("tmpfs", where, "tmpfs", "size=64m"); }

std::string ScratchMounts::Btrfs(const fs::path& where, const fs::path& image) {
    if (::geteuid() != 0) return "the test does not run as root: it may not mount file systems";
    if (FoundOnPath("mkfs.btrfs").empty()) return "mkfs.btrfs is missing (btrfs-progs)";
    if (!fs::exists("/dev/loop-control")) return "no loop device (/dev/loop-control)";
    {
        std::ofstream made(image);
    }
    std::error_code ec;
    fs::resize_file(image, 200u << 20, ec);
    if (ec) return "no image file: " + ec.message();
    if (std::string refused = RunTool("mkfs.btrfs", {"-q", "-f", image.string()}); !refused.empty()) return refused;
    fs::create_directories(where, ec);
    // mount(8) finds a free loop device and lets it go again with the file system (autoclear).
    if (std::string refused = RunTool("mount", {"-t", "btrfs", "-o", "loop", image.string(), where.string()});
        !refused.empty())
        return KernelKnows("btrfs") ? refused : "no btrfs in /proc/filesystems";
    mounted_.push_back(fs::absolute(where));
    return {};
}

std::string ScratchMounts::Overlay(const fs::path& where, const fs::path& lower, const fs::path& layer) {
    std::error_code ec;
    fs::create_directories(layer / "upper", ec);
    fs::create_directories(layer / "work", ec);
    const std::string options = "lowerdir=" + fs::absolute(lower).string() + ",upperdir=" +
                                fs::absolute(layer / "upper").string() + ",workdir=" + fs::absolute(layer / "work").string();
    return Mount("overlay", where, "overlay", options);
}

std::string ScratchMounts::MakeReadOnly(const fs::path& where) {
    if (::mount(nullptr, where.c_str(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr) != 0)
        return std::string("remounting read-only was refused: ") + std::strerror(errno);
    return {};
}

std::string ScratchMounts::AllowNoNewFile(const fs::path& where) {
    struct statvfs counts {};
    if (::statvfs(where.c_str(), &counts) != 0) return std::string("no file counts: ") + std::strerror(errno);
    const std::string options = "nr_inodes=" + std::to_string(counts.f_files - counts.f_ffree);
    if (::mount(nullptr, where.c_str(), nullptr, MS_REMOUNT, options.c_str()) != 0)
        return std::string("limiting the files was refused: ") + std::strerror(errno);
    return {};
}

std::string ScratchMounts::Snapshot(const fs::path& from, const fs::path& to) {
    return RunTool("btrfs", {"-q", "subvolume", "snapshot", from.string(), to.string()});
}

}  // namespace testing_support
