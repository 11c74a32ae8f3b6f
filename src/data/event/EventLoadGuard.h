#pragma once
// Commands carry flows and flows carry commands, so a damaged or hostile file can nest them without
// end. Every flow and command being loaded holds a guard: a tree nested deeper than MAX_DEPTH, or one
// whose records (flows, commands and everything they hold) pass MAX_RECORDS, fails the file instead
// of exhausting the stack or memory. The authoring tool nests a command's flows two levels deep at
// most and keeps far fewer records in one tree.
#include <cstddef>

#include "support/LoadFile.h"

class cEventLoadGuard {
public:
    static constexpr int MAX_DEPTH = 32;
    static constexpr size_t MAX_RECORDS = 65536;

    // Enters one level and counts the record that holds the guard.
    explicit cEventLoadGuard(cLoadFile& file);
    ~cEventLoadGuard();
    cEventLoadGuard(const cEventLoadGuard&) = delete;
    cEventLoadGuard& operator=(const cEventLoadGuard&) = delete;

    // False once the file has failed, by the limits or otherwise: nothing more is read.
    bool Ok() const { return !m_file.Failed(); }
    // Counts records the holder loaded besides nested flows and commands (conditions, sub-records).
    void Count(size_t records);

private:
    cLoadFile& m_file;
};
