#pragma once
// Shared pieces of the player-data and world-map tests: files as a given data version wrote them,
// loads of whole files, and a fixture that gives every test a fresh folder and fresh program-wide
// records.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "../event/EventTestSupport.h"
#include "TestSupport.h"
#include "data/system/SystemData.h"
#include "data/world/cWorldMapData.h"

namespace player_test {

using Bytes = std::vector<uint8_t>;

// The whole file `record` would have been at data version `version` (header included), for records
// whose trailing data is the same in every version.
inline Bytes FileAt(uint32_t version, cDataRecord& record) {
    Bytes body = event_test::BodyAt(version, record);
    RecordBytes file;
    file.U32(version).Raw(body.data(), body.size());
    return file.bytes;
}

inline Bytes File(cDataRecord& record) { return FileAt(DATA_VERSION, record); }

// Loads a whole file (header included); 1 when it was read whole.
inline int LoadFile(cDataRecord& record, const Bytes& bytes) {
    std::unique_ptr<cLoadFile> file = OpenLoadFile(bytes);
    if (!file) return 0;
    record.Load(*file);
    return CloseDataFile(std::move(file));
}

using testing_support::Slice;

// Every test also starts with the default system data and world map, and a folder of its own.
class PlayerTest : public event_test::EventTest {
protected:
    void SetUp() override {
        EventTest::SetUp();
        recSystem = cSystemData();
        recWorldMap = cWorldMapData();
    }
    void TearDown() override {
        recSystem = cSystemData();
        recWorldMap = cWorldMapData();
        EventTest::TearDown();
    }
    testing_support::TempFolder folder;
};

}  // namespace player_test
