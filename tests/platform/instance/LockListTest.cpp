// The kernel's lock lists as each file system has them printed: the entries a second copy reads to
// find the running copy that holds the lock.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "platform/instance/ProcessProbe.h"

namespace {

using platform::LockListEntry;
using Kind = LockListEntry::Kind;

struct LineCase {
    const char* what;
    const char* line;
    std::optional<LockListEntry> entry;  // none: no entry
    bool holder;                         // a held exclusive flock of a process the reader can name
};

LockListEntry Entry(Kind kind, bool waiting, bool exclusive, pid_t pid, unsigned major, unsigned minor,
                    unsigned long long inode) {
    LockListEntry e;
    e.kind = kind;
    e.waiting = waiting;
    e.exclusive = exclusive;
    e.pid = pid;
    e.major = major;
    e.minor = minor;
    e.inode = inode;
    return e;
}

TEST(LockListTest, EachLineOfTheKernelsListsIsReadAsItIsPrinted) {
    const LineCase cases[] = {
        // ext4 on a virtio disk (major 254): the running copy's lock.
        {"ext4", "1: FLOCK  ADVISORY  WRITE 1234 fe:00:10955109 0 EOF",
         Entry(Kind::Flock, false, true, 1234, 0xfe, 0x00, 10955109), true},
        // btrfs and an overlay: the superblock's anonymous device, whatever stat gives.
        {"btrfs", "2: FLOCK  ADVISORY  WRITE 19156 00:2c:257 0 EOF", Entry(Kind::Flock, false, true, 19156, 0, 0x2c, 257),
         true},
        {"overlay", "4: FLOCK  ADVISORY  WRITE 19679 00:30:5 0 EOF", Entry(Kind::Flock, false, true, 19679, 0, 0x30, 5),
         true},
        // An NVMe partition (major 259, printed in three digits) and a minor past 255.
        {"three-digit major", "3: FLOCK  ADVISORY  WRITE 812 103:02:1234 0 EOF",
         Entry(Kind::Flock, false, true, 812, 0x103, 0x02, 1234), true},
        {"wide minor", "5: FLOCK  ADVISORY  WRITE 77 07:12c:12 0 EOF", Entry(Kind::Flock, false, true, 77, 7, 0x12c, 12),
         true},
        // fdinfo's "lock:" line, after its tab.
        {"fdinfo", "\t1: FLOCK  ADVISORY  WRITE 19156 00:2c:257 0 EOF",
         Entry(Kind::Flock, false, true, 19156, 0, 0x2c, 257), true},
        // A process that waits for the lock holds none; one level deeper the kernel indents the arrow.
        {"waiter", "4: -> FLOCK  ADVISORY  WRITE 20206 fe:00:10956599 0 EOF",
         Entry(Kind::Flock, true, true, 20206, 0xfe, 0, 10956599), false},
        {"waiter of a waiter", "4:  -> FLOCK  ADVISORY  WRITE 20207 fe:00:10956599 0 EOF",
         Entry(Kind::Flock, true, true, 20207, 0xfe, 0, 10956599), false},
        // A shared flock, a record lock, a lock of an open file (no process: -1), a holder in another
        // process-id namespace (0), a lease.
        {"shared flock", "5: FLOCK  ADVISORY  READ 300 fe:00:77 0 EOF", Entry(Kind::Flock, false, false, 300, 0xfe, 0, 77),
         false},
        {"POSIX", "6: POSIX  ADVISORY  WRITE 18913 fe:00:10960610 0 EOF",
         Entry(Kind::Posix, false, true, 18913, 0xfe, 0, 10960610), false},
        {"POSIX of an old kernel", "1: POSIX  MANDATORY WRITE 99 08:01:1 0 EOF", Entry(Kind::Posix, false, true, 99, 8, 1, 1),
         false},
        {"OFD read", "3: OFDLCK ADVISORY  READ -1 fe:00:10960527 0 9",
         Entry(Kind::OpenFile, false, false, -1, 0xfe, 0, 10960527), false},
        {"OFD write", "7: OFDLCK ADVISORY  WRITE -1 00:2c:257 0 EOF", Entry(Kind::OpenFile, false, true, -1, 0, 0x2c, 257),
         false},
        {"holder out of sight", "8: FLOCK  ADVISORY  WRITE 0 00:2d:10 0 EOF", Entry(Kind::Flock, false, true, 0, 0, 0x2d, 10),
         false},
        {"lease", "9: LEASE  ACTIVE    READ 555 fe:00:12 0 EOF", Entry(Kind::Other, false, false, 555, 0xfe, 0, 12), false},
        // What is no entry.
        {"no file", "10: FLOCK  ADVISORY  WRITE 12 <none>:0 0 EOF", std::nullopt, false},
        {"empty", "", std::nullopt, false},
        {"no number", "FLOCK  ADVISORY  WRITE 1234 fe:00:5678 0 EOF", std::nullopt, false},
        {"cut short", "1: FLOCK  ADVISORY  WRITE 1234", std::nullopt, false},
        {"no process", "1: FLOCK  ADVISORY  WRITE x fe:00:5678 0 EOF", std::nullopt, false},
        {"no access", "1: FLOCK  ADVISORY  OTHER 1234 fe:00:5678 0 EOF", std::nullopt, false},
        {"two parts of a file", "1: FLOCK  ADVISORY  WRITE 1234 fe:5678 0 EOF", std::nullopt, false},
        {"a device not in hexadecimal", "1: FLOCK  ADVISORY  WRITE 1234 fg:00:5678 0 EOF", std::nullopt, false},
    };
    for (const LineCase& c : cases) {
        SCOPED_TRACE(c.what);
        const std::optional<LockListEntry> entry = platform::ParseLockListEntry(c.line);
        ASSERT_EQ(entry.has_value(), c.entry.has_value());
        if (!entry) continue;
        EXPECT_EQ(entry->kind, c.entry->kind);
        EXPECT_EQ(entry->waiting, c.entry->waiting);
        EXPECT_EQ(entry->exclusive, c.entry->exclusive);
        EXPECT_EQ(entry->pid, c.entry->pid);
        EXPECT_EQ(entry->major, c.entry->major);
        EXPECT_EQ(entry->minor, c.entry->minor);
        EXPECT_EQ(entry->inode, c.entry->inode);
        EXPECT_EQ(entry->IsHeldExclusiveFlock(), c.holder);
    }
}

}  // namespace
