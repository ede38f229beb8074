// The table behind every handle: a handle finds its value while it lives, never a newer one in its slot,
// and the empty handle finds nothing, whether slot 0 is free or taken.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/slots.h"

namespace engine {
namespace {

TEST(Slots, A_Handle_Finds_Its_Value_Until_Removed_Never_The_Next_One_In_Its_Slot) {
    Slots<std::string> table;
    using Id = Slots<std::string>::Id;
    EXPECT_EQ(table.Find(Id{}), nullptr) << "nothing yet";
    const Id first = table.Add("first");
    const Id second = table.Add("second");
    ASSERT_EQ(first.Index, 0u);
    EXPECT_EQ(*table.Find(first), "first");
    EXPECT_TRUE(table.Remove(first));
    EXPECT_EQ(table.Find(Id{}), nullptr) << "slot 0 is free";
    EXPECT_EQ(table.Find(first), nullptr);
    EXPECT_FALSE(table.Remove(first));

    const Id third = table.Add("third");
    ASSERT_EQ(third.Index, first.Index) << "the slot is reused, or this test shows nothing";
    EXPECT_EQ(table.Find(first), nullptr);
    EXPECT_FALSE(table.Remove(first)) << "a stale handle frees nothing";
    EXPECT_FALSE(table.Remove(Id{}));
    EXPECT_EQ(table.Find(Id{}), nullptr) << "slot 0 is taken";
    EXPECT_EQ(*table.Find(third), "third");
    EXPECT_EQ(table.Count(), 2);

    EXPECT_TRUE(table.Remove(second));
    std::vector<std::string> live;
    for (const std::string& value : table) live.push_back(value);
    EXPECT_EQ(live, std::vector<std::string>{"third"});
    EXPECT_FALSE(table.Id_At(second.Index)) << "a free slot's id is empty";
    EXPECT_EQ(table.Id_At(third.Index), third);
}

}  // namespace
}  // namespace engine
