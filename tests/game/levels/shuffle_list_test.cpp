/*
 * Checks by repeated seeded shuffles that the list shuffle reaches each order fairly evenly and
 * leaves lists too short to reorder unchanged.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "engine/core/random.h"
#include "game/util/zorv_utils.h"

namespace {

TEST(Shuffle_List, Every_Order_Of_Three_Comes_Up_About_Equally_Often) {
    engine::Random_Seed(7);
    std::map<std::vector<int>, int> seen;
    for (int i = 0; i < 6000; ++i) {
        std::vector<int> list = {0, 1, 2};
        Zorv_Utils::Shuffle_List(list);
        ++seen[list];
    }
    ASSERT_EQ(seen.size(), 6u) << "the original order included";
    // 6000 shuffles over 6 orders give 1000 each on average; the standard deviation is about 29,
    // so 150 leaves roughly five of them.
    for (auto& [order, count] : seen) EXPECT_NEAR(count, 1000, 150);
}

TEST(Shuffle_List, Two_Elements_Can_Swap_And_Shorter_Lists_Stay) {
    engine::Random_Seed(3);
    int swapped = 0;
    for (int i = 0; i < 100; ++i) {
        std::vector<std::string> two = {"a", "b"};
        Zorv_Utils::Shuffle_List(two);
        swapped += two[0] == "b";
    }
    // Both bounds matter: a shuffle that never swaps gives 0, and one that swaps each time gives
    // 100.
    EXPECT_GT(swapped, 0);
    EXPECT_LT(swapped, 100);
    std::vector<std::string> one = {"only"}, none;
    Zorv_Utils::Shuffle_List(one);
    Zorv_Utils::Shuffle_List(none);
    EXPECT_EQ(one, std::vector<std::string>{"only"});
    EXPECT_TRUE(none.empty());
}

}  // namespace
