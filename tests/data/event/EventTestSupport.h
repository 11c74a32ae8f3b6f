#pragma once
// Shared pieces of the event record tests: record bodies as a given data version writes them, loads
// of such bodies, and a project whose database and palettes the tests choose.
#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <vector>

#include "../../support/RecordBytes.h"
#include "TestSupport.h"
#include "data/ProjectRefs.h"
#include "support/DataRecord.h"
#include "support/Log.h"

namespace event_test {

using Bytes = std::vector<uint8_t>;

// The body a record's Save writes while the data version is `version`: for records whose trailing
// data is the same in every version, the body that version of the program wrote.
inline Bytes BodyAt(uint32_t version, cDataRecord& record) {
    testing_support::TempFolder folder;
    const uint32_t current = dwDataVersion;
    dwDataVersion = version;
    const int saved = record.SaveToFile("body.dat");
    dwDataVersion = current;
    EXPECT_EQ(saved, 1);
    Bytes file = testing_support::ReadBytes("body.dat");
    return Bytes(file.begin() + 4, file.end());
}

inline Bytes Body(cDataRecord& record) { return BodyAt(dwDataVersion, record); }

// Loads a body as a file of the given version would hold it; 1 when the whole body was read and
// nothing was left over.
inline int LoadBody(uint32_t version, const Bytes& body, cDataRecord& record) {
    RecordBytes file;
    file.U32(version).Raw(body.data(), body.size());
    std::unique_ptr<cLoadFile> in = OpenLoadFile(file.bytes);
    if (!in) return 0;
    record.Load(*in);
    const bool whole = in->Left() == 0;
    return CloseDataFile(std::move(in)) && whole;
}

// A project of the tests' choosing, installed while it lives.
class FakeProject : public cProjectRefs {
public:
    FakeProject() { SetProjectRefs(this); }
    ~FakeProject() override { SetProjectRefs(nullptr); }
    int32_t TableSize(DbTable table) const override {
        auto it = sizes.find(table);
        return it == sizes.end() ? 2 : it->second;
    }
    int32_t SwordTime(int32_t type) const override { return swordTime.at(static_cast<size_t>(type)); }
    bool KeepTestPlayFlows() const override { return keepTestPlayFlows; }

    std::map<DbTable, int32_t> sizes;
    std::vector<int32_t> swordTime = {0};
    bool keepTestPlayFlows = false;
};

// Every test starts at the current data version with a quiet program.
class EventTest : public ::testing::Test {
protected:
    void SetUp() override {
        testing_support::ResetProgramState();
        dwDataVersion = DATA_VERSION;
        dwFileVersion = DATA_VERSION;
        bRemoveCR = 1;
    }
    void TearDown() override { testing_support::ResetProgramState(); }
};

}  // namespace event_test
