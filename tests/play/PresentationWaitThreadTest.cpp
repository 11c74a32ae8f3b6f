// Pictures that stop the game: this thread stands in for the game thread and runs the picture command,
// whose interlude draws the frozen stage on the interlude thread until the wait is over. The confirm
// key (Z) comes from a script, one script frame per interlude frame.
#include <memory>
#include <optional>

#include "../media/graphics/GraphicsFixture.h"
#include "KeptRecord.h"
#include "PlayStage.h"
#include "ScopedClock.h"
#include "data/database/cDatabase.h"
#include "data/event/CmdData.h"
#include "game/events/PresentCmds.h"
#include "game/world/PlayObjects.h"
#include "media/input/InputDevice.h"
#include "platform/input/ScriptedInput.h"
#include "shell/ProgramObjects.h"

namespace {

class PictureWaitTest : public GraphicsTest {
protected:
    void SetUp() override {
        GraphicsTest::SetUp();
        clock_ = std::make_unique<testing_support::ScopedClock>(fakeClock_);
        ASSERT_TRUE(Open(1, 32, 1));
        stage_ = std::make_unique<testing_support::PlayStage>(20, 15);
        ResetHeroes(1);
        vecInput.At(0).ResetAll();
        database_.emplace(recDatabase);
        recDatabase.m_vPicture.assign(2, cPictureData());
        recDatabase.m_vPicture[1].m_strBmp = "bmp\\Sign.bmp";
        testing_support::WriteBmp("bmp\\Sign.bmp", {16, 8, 8, std::vector<uint32_t>(16 * 8, 1), {0xFF00FF, 0x2040C0}});
    }
    void TearDown() override {
        platform::SetInputScript(nullptr);
        stage_->Scene().ReleasePictures();
        database_.reset();
        vecInput.At(0).ResetAll();
        // The play objects go with the stage.
        stage_.reset();
        clock_.reset();
        GraphicsTest::TearDown();
    }

    // Z held on these script frames.
    void Confirm(std::initializer_list<int> frames) {
        script_ = platform::ScriptedInput();
        for (int frame : frames) script_.Hold('Z', frame);
        platform::SetInputScript(&script_);
    }
    // The picture command on the game thread: entry 1 at (100, 100) of the view, how long, its time,
    // stopping the game; the frames the interlude presented.
    uint64_t ShowPicture(int duration, int tenths) {
        cCmdData cmd;
        cmd.SetDefaults();
        cmd.m_nKind = 32;
        cmd.m_vParam = {1, 3, 100, 100, 0, 0, 1, 100, duration, tenths, 1, 0, 0, 0, 0, 1};
        const uint64_t before = platform::GetPresenter().FramesPresented();
        CmdPicture(&vecHero[0], &cmd);
        return platform::GetPresenter().FramesPresented() - before;
    }

    platform::FakeClock fakeClock_;
    std::unique_ptr<testing_support::ScopedClock> clock_;
    std::unique_ptr<testing_support::PlayStage> stage_;
    platform::ScriptedInput script_;
    std::optional<testing_support::KeptRecord<cDatabase>> database_;
};

TEST_F(PictureWaitTest, APictureStopsTheGameUntilTheKeyOrForItsTime) {
    const struct {
        const char* what;
        int duration, tenths;
        std::initializer_list<int> held;
        uint64_t frames;
        int waitKey;
    } cases[] = {
        {"until the key: a plain wait, without the message's delay", 0, 0, {3}, 3, 1},
        // Shown until the stage ends, the picture could not be waited out inside the frame: it waits
        // for the key, not for what the wait before it was set to.
        {"until the stage ends", 1, 0, {4}, 4, 1},
        {"for 2 tenths", 2, 2, {1}, 12, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        stage_->Scene().m_Wait.Set(0, 0, 1000, 0);
        Confirm(c.held);
        EXPECT_EQ(ShowPicture(c.duration, c.tenths), c.frames);
        EXPECT_EQ(stage_->Scene().m_Wait.m_nMode, 3);
        EXPECT_EQ(stage_->Scene().m_Wait.m_bWaitKey, c.waitKey);
        // The picture goes with its surface once the game goes on.
        EXPECT_TRUE(stage_->Scene().m_listPicture.empty());
        EXPECT_TRUE(listPictureSD.empty());
        EXPECT_TRUE(listPictureName.empty());
    }
}

}  // namespace
