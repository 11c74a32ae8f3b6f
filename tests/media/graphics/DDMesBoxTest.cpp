#include "GraphicsFixture.h"
#include "media/graphics/DDMesBox.h"
#include "platform/messagebox/MessageBox.h"
#include "support/MesBox.h"

TEST_F(GraphicsTest, MessageBoxesInAWindowAreOrdinaryBoxesOfTheDisplayWindow) {
    ASSERT_TRUE(DDInit(1, reinterpret_cast<HWND>(0x1234), 640, 480, 32, 0, 1, 1, 60, 0, nullptr, nullptr, 0));
    int cursor = platform::HeadlessDisplay().Get().cursorCount;
    EXPECT_EQ(DDMesBox("本文", "題", MB_OK), 1);
    auto boxes = platform::ShownMessageBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "本文");
    EXPECT_EQ(boxes[0].caption, "題");
    EXPECT_EQ(platform::HeadlessDisplay().Get().cursorCount, cursor);
    MesBox("system", "box", MB_OK);
    EXPECT_EQ(platform::ShownMessageBoxes().size(), 2u) << "in a window MesBox needs no route";
}

TEST_F(GraphicsTest, FullScreenBoxesGoOverTheDisplay) {
    for (int direct3D : {1, 0}) {
        platform::ClearShownMessageBoxes();
        platform::HeadlessDisplay().Set({});
        ASSERT_TRUE(Open(direct3D, 32, 0));
        ASSERT_EQ(platform::HeadlessDisplay().Get().cursorCount, -1);
        if (direct3D) DDBeginScene();
        EXPECT_EQ(ErrorBox("描画できません"), 1);
        ASSERT_EQ(platform::ShownMessageBoxes().size(), 1u);
        EXPECT_EQ(platform::ShownMessageBoxes()[0].caption, "エラー");
        EXPECT_EQ(platform::HeadlessDisplay().Get().cursorCount, -1) << "the cursor is hidden again";
        if (direct3D) {
            EXPECT_EQ(lpDTCon->bInScene, 0) << "the scene ends for the box";
        }
        DDRelease();
    }
    // Without a display the dialog-box mode cannot be entered.
    nWindowMode = 0;
    EXPECT_EQ(DDMesBox("本文", "題", MB_OK), 0);
    EXPECT_EQ(DebugLines().back(), "DDMesBox 失敗! 本文, 題");
}

// A box over the full-screen display answers what was pressed, as the system box does: a Yes/No
// question can be answered Yes.
TEST_F(GraphicsTest, FullScreenBoxesAnswerThePressedButton) {
    const struct {
        UINT type;
        int pressed;
    } cases[] = {
        {MB_YESNO, IDYES}, {MB_YESNO, IDNO}, {MB_OKCANCEL, IDCANCEL}, {MB_OKCANCEL, IDOK}, {MB_OK, IDOK},
    };
    for (int direct3D : {1, 0}) {
        ASSERT_TRUE(Open(direct3D, 32, 0));
        for (const auto& c : cases) {
            platform::QueueMessageBoxAnswer(c.pressed);
            EXPECT_EQ(MesBox("本文", "題", c.type), c.pressed) << direct3D << " " << c.type;
        }
        DDRelease();
    }
}

// A box opened while a dialog holds the display in its dialog-box mode leaves the mode on and the
// mouse cursor shown for the dialog; the dialog's end hides the cursor again, to the count it had
// before, so that the next dialog shows it.
TEST_F(GraphicsTest, ABoxOverADialogLeavesTheDialogBoxModeAsItFoundIt) {
    for (int direct3D : {1, 0}) {
        SCOPED_TRACE(direct3D);
        platform::HeadlessDisplay().Set({});
        ASSERT_TRUE(Open(direct3D, 32, 0));
        const auto cursor = [] { return platform::HeadlessDisplay().Get().cursorCount; };
        const auto dialogMode = [] { return lpDevice && lpDevice->InDialogBoxMode(); };
        ASSERT_EQ(cursor(), -1);
        for (int dialog = 0; dialog < 2; ++dialog) {
            EXPECT_EQ(DDSetDialogBoxMode(1), 1);
            EXPECT_EQ(cursor(), 0) << "dialog " << dialog;
            EXPECT_EQ(dialogMode(), direct3D == 1);
            platform::QueueMessageBoxAnswer(IDNO);
            EXPECT_EQ(MesBox("本文", "題", MB_YESNO), IDNO);
            EXPECT_EQ(cursor(), 0) << "the dialog is still open";
            EXPECT_EQ(dialogMode(), direct3D == 1);
            EXPECT_EQ(DDSetDialogBoxMode(0), 1);
            EXPECT_EQ(cursor(), -1);
            EXPECT_FALSE(dialogMode());
        }
        DDRelease();
    }
}
