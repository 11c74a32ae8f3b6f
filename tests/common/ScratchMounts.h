#pragma once
// File systems that a test mounts for itself, as players have them under a run folder: btrfs on a
// loop device, an overlay (a container's), a tmpfs, one made read-only. Where it can (no other thread
// runs yet), the test process first takes a mount namespace of its own: its mounts are then seen by it
// and by the programs it starts only, and go away with them whatever becomes of the test. Every mount
// is undone, the last first, when the object goes, also after a failed test.
#include <filesystem>
#include <string>
#include <vector>

namespace testing_support {

class ScratchMounts {
public:
    ScratchMounts();
    ~ScratchMounts();
    ScratchMounts(const ScratchMounts&) = delete;
    ScratchMounts& operator=(const ScratchMounts&) = delete;

    // Each mounts at `where` (made when missing) and answers empty, or why this machine does not let
    // the test mount it (for the test's skip: not root, no loop device, no btrfs, mkfs.btrfs missing,
    // the system's refusal).
    std::string Tmpfs(const std::filesystem::path& where);
    // A fresh btrfs of its own in the image file `image` (made, 200 MiB without taking the space).
    std::string Btrfs(const std::filesystem::path& where, const std::filesystem::path& image);
    // `lower` below (read-only), and above it upper/ and work/ made in `layer`, which must lie on
    // another file system than `lower` (as a container's writable layer lies on the host's disk).
    std::string Overlay(const std::filesystem::path& where, const std::filesystem::path& lower,
                        const std::filesystem::path& layer);
    // The mount at `where`, made before, from now on read-only, for root too.
    std::string MakeReadOnly(const std::filesystem::path& where);
    // The tmpfs at `where`, made before, from now on without room for one more file (every inode it
    // may have is taken), while the files there may still grow.
    std::string AllowNoNewFile(const std::filesystem::path& where);
    // A snapshot at `to` of the btrfs subvolume `from` (the file system's top is one): its files keep
    // their inode numbers, on a device of its own as stat tells it.
    static std::string Snapshot(const std::filesystem::path& from, const std::filesystem::path& to);

private:
    std::string Mount(const std::string& source, const std::filesystem::path& where, const char* type,
                      const std::string& options);

    std::vector<std::filesystem::path> mounted_;
};

}  // namespace testing_support
