#pragma once
// Table files and entry bodies for the database tests.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "../../support/RecordBytes.h"
#include "TestSupport.h"
#include "data/DataPath.h"
#include "data/database/cDatabase.h"
#include "platform/files/HostPath.h"

// An effect definition of kind `kind` with parameters p.
template <class T>
T Definition(int32_t kind, std::array<int32_t, 5> p) {
    T def;
    def.m_nKind = kind;
    std::copy(p.begin(), p.end(), def.m_nParam);
    return def;
}

// A record body without trailing data: fieldRefs registered fields holding the int32 values, then the
// strings.
inline RecordBytes& AddBody(RecordBytes& b, int32_t fieldRefs, const std::vector<int32_t>& values,
                            const std::vector<std::string>& strings) {
    b.I32(fieldRefs);
    for (int32_t v : values) b.I32(v);
    b.I32(static_cast<int32_t>(strings.size()));
    for (const std::string& text : strings) b.Str(text);
    return b;
}

// A record file: the version header, then the bytes.
inline std::vector<uint8_t> RecordFileBytes(uint32_t version, const RecordBytes& body) {
    RecordBytes file;
    file.U32(version).Raw(body.bytes.data(), body.bytes.size());
    return file.bytes;
}

// A table file: the header, the entry count and the entries' bodies.
inline std::vector<uint8_t> TableFileBytes(uint32_t version, int32_t count, const RecordBytes& bodies = {}) {
    RecordBytes body;
    body.I32(count).Raw(bodies.bytes.data(), bodies.bytes.size());
    return RecordFileBytes(version, body);
}

// Puts a table file where the loader looks for it (a DP_ row of the data paths).
inline void WriteTableFile(int pathIndex, const std::vector<uint8_t>& bytes) {
    testing_support::WriteBytes(platform::ToHostPath(strDataPath[pathIndex]), bytes);
}

// Loads one entry body of the given version into entry; 1 when the body held what the entry reads.
template <class T>
int LoadBody(T& entry, uint32_t version, const RecordBytes& body) {
    std::unique_ptr<cLoadFile> file = OpenLoadFile(RecordFileBytes(version, body));
    if (!file) return 0;
    entry.Load(*file);
    return CloseDataFile(std::move(file));
}

// The body the entry writes, without the file's header.
template <class T>
std::vector<uint8_t> SavedBody(T& entry) {
    std::unique_ptr<cSaveFile> file = OpenSaveFile("body.dat");
    if (!file) return {};
    entry.Save(*file);
    if (!CloseDataFile(std::move(file))) return {};
    std::vector<uint8_t> bytes = testing_support::ReadBytes("body.dat");
    return std::vector<uint8_t>(bytes.begin() + 4, bytes.end());
}

// A fresh program with a fresh database, working in a folder of its own.
class DatabaseTest : public ::testing::Test {
protected:
    void SetUp() override {
        testing_support::ResetProgramState();
        dwDataVersion = DATA_VERSION;
        dwFileVersion = 0;
        bNewerFile = 0;
        bRemoveCR = 0;
        recDatabase = cDatabase();
    }
    void TearDown() override {
        testing_support::ResetProgramState();
        recDatabase = cDatabase();
    }
    testing_support::TempFolder folder;
};
