// Frames handed to the presenter without a copy: the picture the window side takes is the one handed
// over, and the storage given back for the next picture shares nothing with it.
#include <gtest/gtest.h>

#include <vector>

#include "platform/window/Presenter.h"

using namespace platform;

namespace {

TEST(PresenterTest, FramesHandedOverWithoutACopyStayAsTheyWereHandedOver) {
    Presenter presenter;
    std::vector<uint32_t> picture{1, 2, 3, 4, 5, 6};
    presenter.PresentFrame(picture, 3, 2);
    // The caller draws its next picture in what it got back, as the devices do.
    picture.assign(6, 0xAB);
    Frame taken;
    ASSERT_TRUE(presenter.TakeNewestFrame(taken));
    EXPECT_EQ(taken.serial, 1u);
    EXPECT_EQ(taken.width, 3);
    EXPECT_EQ(taken.height, 2);
    EXPECT_EQ(taken.pixels, (std::vector<uint32_t>{1, 2, 3, 4, 5, 6}));
    EXPECT_EQ(taken.At(2, 1), 6u);

    presenter.PresentFrame(picture, 2, 3);
    picture.assign(6, 0xCD);
    const Frame last = presenter.LastFrame();
    EXPECT_EQ(last.serial, 2u);
    EXPECT_EQ(last.width, 2);
    EXPECT_EQ(last.height, 3);
    EXPECT_EQ(last.pixels, std::vector<uint32_t>(6, 0xAB));
    EXPECT_EQ(presenter.FramesPresented(), 2u);

    // A copied frame after them: the rows of a padded picture (pitch 3) without the padding.
    const uint32_t padded[] = {7, 8, 99, 9, 10, 99};
    presenter.PresentFrame(padded, 2, 2, 3);
    ASSERT_TRUE(presenter.TakeNewestFrame(taken));
    EXPECT_EQ(taken.serial, 3u);
    EXPECT_EQ(taken.pixels, (std::vector<uint32_t>{7, 8, 9, 10}));
}

}  // namespace
