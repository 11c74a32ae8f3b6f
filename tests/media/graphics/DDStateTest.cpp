/*
 * Checks the global display state with no display open. A reset must leave the control pointers
 * and the restore list empty, and creating or freeing a control record must change both of its
 * pointers together. The list stores addresses of surface records, so it has to follow them.
 */
#include <gtest/gtest.h>

#include "media/graphics/DDState.h"
#include "support/cVector.h"

TEST(DDStateTest, BeforeTheDisplayOpensEverythingIsDirectDrawWithNoObjects) {
    ResetGraphicsState();
    EXPECT_EQ(lpDTCon, nullptr);
    EXPECT_EQ(lpDDCon, nullptr);
    EXPECT_EQ(lpDevice, nullptr);
    EXPECT_EQ(lpDD, nullptr);
    EXPECT_EQ(BackBuffer.lpDT, nullptr);
    EXPECT_TRUE(lstD3DSurface.empty());
}

TEST(DDStateTest, ControlRecordsAndTheirOwningCopiesGoTogether) {
    ResetGraphicsState();
    DTCONTROL* dt = CreateDTControl();
    EXPECT_EQ(lpDTCon, dt);
    EXPECT_EQ(lpDTCon2, dt);
    EXPECT_EQ(dt->dwColor, 0xFFFFFFFFu);
    EXPECT_EQ(dt->nSurfaceSerial, 0);
    FreeDTControl();
    EXPECT_EQ(lpDTCon, nullptr);
    EXPECT_EQ(lpDTCon2, nullptr);
    DDCONTROL* dd = CreateDDControl();
    EXPECT_EQ(lpDDCon2, dd);
    FreeDDControl();
    EXPECT_EQ(lpDDCon, nullptr);
}

TEST(DDStateTest, RecordsMovedByAGrowingVectorKeepTheirRestoreEntry) {
    ResetGraphicsState();
    cVector<DDSURFACEDATA> v(1);
    v[0].lpDT = std::make_unique<DTDATA>();
    v[0].szFile = "E";
    lstD3DSurface.push_back(&v[0]);
    // Growth moves the first record to new storage, so its list entry must take the new address.
    // The 40 records appended here own no texture and add no entry.
    for (int i = 0; i < 40; ++i) v.emplace_back();
    ASSERT_EQ(lstD3DSurface.size(), 1u);
    EXPECT_EQ(lstD3DSurface.front(), &v[0]);
    EXPECT_EQ(lstD3DSurface.front()->szFile, "E");
    v.erase(v.begin());
    EXPECT_TRUE(lstD3DSurface.empty()) << "a record that is destroyed leaves the list";
}
