#pragma once
// The sound output opened on the null device in a temporary working folder, closed and emptied again
// after the test.
#include <gtest/gtest.h>

#include "TestSupport.h"
#include "media/sound/DSound.h"
#include "platform/audio/AudioDevice.h"

class SoundOutputTest : public ::testing::Test {
protected:
    void SetUp() override {
        testing_support::ResetProgramState();
        platform::CloseAudioOutput();
        platform::AudioMixer().Clear();
        ASSERT_TRUE(DSInit(nullptr, 22050, 8, 1));
    }
    void TearDown() override {
        DSRelease();
        platform::SetNullAudioDeviceAvailable(true);
        platform::CloseAudioOutput();
        platform::AudioMixer().Clear();
        testing_support::ResetProgramState();
    }

    testing_support::TempFolder folder;
};
