#pragma once
// Writes system data files as older versions of the authoring tool wrote them, and loads files into
// records, for the tests of the system data.
#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "../event/EventTestSupport.h"
#include "TestSupport.h"
#include "data/system/SystemData.h"

// The file that `rec` would have been at data version `version`: the fields and lists of that
// version only (the record's own Save always writes the current format).
inline std::vector<uint8_t> SystemFileAt(cSystemData& rec, uint32_t version) {
    const uint32_t current = dwDataVersion;
    dwDataVersion = version;
    std::unique_ptr<cSaveFile> file = OpenSaveFile("old.dat");
    rec.cDataRecord::Save(*file);
    file->WriteValues(rec.m_vCarrySwitch);
    if (version >= 501) file->WriteValues(rec.m_vCarryResetSwitch);
    SaveRecordList(*file, rec.m_vStatusItem);
    file->WriteValues(rec.m_vStartLives);
    if (version >= 191) file->WriteValues(rec.m_vUnlimitedLives);
    if (version >= 186) SaveRecordList(*file, rec.m_vModeSetting);
    file->WriteStrings(rec.m_vText);
    file->WriteStrings(rec.m_vSystemSound);
    file->WriteValues(rec.m_vMenuBgm);
    if (version >= 202) file->WriteValues(rec.m_vMenuBgmLoop);
    SaveRecordList(*file, rec.m_vTitleMenu);
    SaveRecordList(*file, rec.m_vStoryMenu);
    SaveRecordList(*file, rec.m_vOptionMenu);
    if (version >= 674) file->WriteStrings(rec.m_vRankEntryLabel);
    if (version >= 961) {
        file->WriteStrings(rec.m_vReplaySaveLabel);
        file->WriteStrings(rec.m_vReplayOrderLabel);
    }
    SaveRecordList(*file, rec.m_vIniKey);
    CloseDataFile(std::move(file));
    dwDataVersion = current;
    return testing_support::ReadBytes("old.dat");
}

// The current format, through the record's own Save.
inline std::vector<uint8_t> SystemFile(cSystemData& rec) {
    rec.SaveToFile("sys.dat");
    return testing_support::ReadBytes("sys.dat");
}

// Loads a whole file (header included) into `rec`; 1 when it was read whole.
inline int LoadSystem(cSystemData& rec, const std::vector<uint8_t>& bytes) {
    std::unique_ptr<cLoadFile> file = OpenLoadFile(bytes);
    if (!file) return 0;
    rec.Load(*file);
    return CloseDataFile(std::move(file));
}

inline std::string Join(const std::vector<std::string>& list) {
    std::string out;
    for (size_t i = 0; i < list.size(); ++i) out += (i ? "," : "") + list[i];
    return out;
}

template <class T>
std::string JoinValues(const std::vector<T>& list) {
    std::vector<std::string> texts;
    for (T v : list) texts.push_back(std::to_string(v));
    return Join(texts);
}

// The test's own view of the program-wide state the system data touches.
class SystemDataFixture : public ::testing::Test {
protected:
    void SetUp() override {
        testing_support::ResetProgramState();
        dwDataVersion = DATA_VERSION;
        bRemoveCR = 0;
        SetBgmCount(16);
    }
    void TearDown() override { testing_support::ResetProgramState(); }
    void SetBgmCount(int32_t count) { project.sizes[DbTable::Bgm] = count; }
    testing_support::TempFolder folder;
    event_test::FakeProject project;
};
