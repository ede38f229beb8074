#include <gtest/gtest.h>

#include "engine/host/native/desktop_host.h"

namespace {

// The portrait window (540 x 960) on screens of every size: it keeps its size where it fits with its title
// bar, and is scaled down, its shape kept, where it would run off the work area.
TEST(Window_Fit, The_Window_Fits_The_Work_Area_And_Keeps_Its_Shape) {
    struct Case {
        engine::Window_Size area, expected;
    };
    for (const Case c : {Case{{1920, 1040}, {540, 960}},  // a full-HD screen: as wanted
                         Case{{1440, 860}, {461, 820}},   // 900 pixels less a task bar
                         Case{{1366, 728}, {387, 688}},   // a small laptop
                         Case{{400, 1400}, {400, 711}},   // narrower than the window
                         Case{{0, 0}, {540, 960}}}) {     // no work area known: as wanted
        const engine::Window_Size got = engine::Fit_To_Work_Area({540, 960}, c.area, 40);
        EXPECT_EQ(got.Width, c.expected.Width) << c.area.Width << " x " << c.area.Height;
        EXPECT_EQ(got.Height, c.expected.Height) << c.area.Width << " x " << c.area.Height;
        if (c.area.Height > 0) {
            EXPECT_LE(got.Height + 40, c.area.Height);
        }
    }
}

}  // namespace
