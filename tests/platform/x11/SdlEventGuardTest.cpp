// The guard around SDL's reading of events: a memory fault inside it once the display's connection is
// lost ends that reading and the program goes on to close; any other fault stays a fault.
#include <gtest/gtest.h>
#include <sys/mman.h>

#include "platform/system/DisplayLoss.h"
#include "platform/x11/SdlEventGuard.h"

namespace {

using platform::DisplayLoss;

// A page that faults when written, as SDL's read through the null pointer Xlib handed it does (a
// null pointer itself would be stopped by the undefined-behaviour checks first).
volatile int* FaultingAddress() {
    static void* const page = mmap(nullptr, 4096, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    return static_cast<volatile int*>(page);
}

void Fault(void*) { *FaultingAddress() = 1; }
void Count(void* count) { ++*static_cast<int*>(count); }

class SdlEventGuardTest : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_NE(FaultingAddress(), MAP_FAILED);
        platform::ForgetDisplayLoss();
    }
    void TearDown() override { platform::ForgetDisplayLoss(); }
};

TEST_F(SdlEventGuardTest, AFaultWhileReadingAfterTheConnectionIsLostEndsOnlyTheReading) {
    int count = 0;
    EXPECT_TRUE(platform::RunSdlEventReading(Count, &count));
    platform::NoteDisplayLoss(DisplayLoss::Display);
    EXPECT_FALSE(platform::RunSdlEventReading(Fault, nullptr));
    // Again, and a reading that does not fault reads on.
    EXPECT_FALSE(platform::RunSdlEventReading(Fault, nullptr));
    EXPECT_TRUE(platform::RunSdlEventReading(Count, &count));
    EXPECT_EQ(count, 2);

    // A reading inside another (a box asked while the window thread reads): the fault ends the inner
    // one, and the outer one goes on.
    struct Nest {
        bool inner = true;
        int after = 0;
    } nest;
    EXPECT_TRUE(platform::RunSdlEventReading([](void* p) {
        auto* n = static_cast<Nest*>(p);
        n->inner = platform::RunSdlEventReading(Fault, nullptr);
        ++n->after;
    }, &nest));
    EXPECT_FALSE(nest.inner);
    EXPECT_EQ(nest.after, 1);
}

TEST_F(SdlEventGuardTest, AnyOtherFaultStaysAFault) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // Nothing lost.
    EXPECT_DEATH(platform::RunSdlEventReading(Fault, nullptr), "");
    // Only the window lost: the connection still answers, and SDL has no excuse.
    EXPECT_DEATH(
        {
            platform::NoteDisplayLoss(DisplayLoss::Window);
            platform::RunSdlEventReading(Fault, nullptr);
        },
        "");
    // Lost, but the fault is not in a reading.
    EXPECT_DEATH(
        {
            platform::NoteDisplayLoss(DisplayLoss::Display);
            int count = 0;
            platform::RunSdlEventReading(Count, &count);
            Fault(nullptr);
        },
        "");
}

}  // namespace
