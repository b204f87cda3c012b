// The window's frame pacing: when each frame may start, from when the last one ended.

#include "engine/platform/FramePacer.h"

#include <gtest/gtest.h>

namespace topbin {
namespace {

TEST(FramePacerTest, FramesStartOnePeriodApartAndAHitchRestartsTheCount) {
    using namespace std::chrono;
    FramePacer pacer(50); // 20 ms
    ASSERT_TRUE(pacer.paces());
    const FramePacer::Clock::time_point t0{seconds(100)};
    struct Case {
        int endsAt, nextStart; ///< ms after t0
    };
    const Case cases[] = {
        {5, 25},    // the first frame counts from its end
        {30, 45},   // a little late: the next one starts on time, a shorter wait
        {46, 65},   // late past its own start, less than a period: still on the grid
        {120, 120}, // a hitch longer than a period: no wait, and the grid moves here
        {125, 140}, // paced again from the hitch
        {139, 160},
    };
    for (const Case& c : cases)
        EXPECT_EQ(pacer.nextStart(t0 + milliseconds(c.endsAt)), t0 + milliseconds(c.nextStart))
            << "frame ending at " << c.endsAt << " ms";
}

TEST(FramePacerTest, ZeroOrLessDoesNotPace) {
    for (double fps : {0.0, -1.0})
        EXPECT_FALSE(FramePacer(fps).paces()) << fps;
}

} // namespace
} // namespace topbin
