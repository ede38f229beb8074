/*
 * Checks how rows of scenery are laid out by loading a level with a single scenery object and
 * reading the local positions of the children it creates. Lay_Out turns a test's rows, seed and
 * kept places into level JSON and returns the pieces in child order. Earlier levels are not
 * unloaded between calls, so a test can compare the pieces of two layouts.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/core/random.h"
#include "engine/core/scene.h"
#include "game/levels/scenery_rows.h"
#include "tests/engine/core/core_fixture.h"

namespace {

// The manifest names level.json before it exists; Lay_Out writes it just before each load.
struct Scenery_Fixture : ::testing::Test, Core_Fixture {
    Scenery_Fixture() {
        content->Put("tree.json", R"({"name": "Tree"})");
        content->Put("rock.json", R"({"name": "Rock"})");
        Manifest(R"({"scenes": {"Level": "level.json"}, "prefabs": {"Tree": "tree.json", "Rock": "rock.json"}})");
    }
    // The pieces laid out by a level whose scenery has these rows.
    std::vector<engine::Object*> Lay_Out(const std::string& rows, int seed = 7, const std::string& keep_clear = "[]") {
        // The rows and kept places are pasted in as text, so both must be valid JSON arrays. Every
        // layout runs from z 0 to 10.
        content->Put("level.json", R"({"objects": [{"name": "Scenery", "components": [{"type": "Scenery_Rows",
            "Start_Z": 0, "End_Z": 10, "Ground_Y": -0.03, "Seed": )" +
                                       std::to_string(seed) + R"(, "Keep_Clear": )" + keep_clear + R"(, "Rows": )" +
                                       rows + "}]}]}");
        std::string error;
        engine::Scene* scene = engine.Load_Scene("Level", &error);
        // An EXPECT, because an ASSERT cannot be used in a function that returns a value. The null
        // check below then gives an empty list.
        EXPECT_NE(scene, nullptr) << error;
        std::vector<engine::Object*> pieces;
        if (scene)
            for (auto* child : scene->Root_Objects()[0]->Children()) pieces.push_back(child);
        return pieces;
    }
};

TEST_F(Scenery_Fixture, Rows_Line_The_Sides_They_Name_The_Same_Way_Every_Time) {
    const std::string rows = R"([{"Pieces": ["Tree", "Rock"], "Near": 1, "Far": 2, "Step": 1, "Step_Jitter": 0},
                                 {"Pieces": ["Rock"], "Near": 0, "Far": 0, "Step": 2, "Step_Jitter": 0, "Right": false}])";
    engine::Random_Seed(5);
    // Drawn and then reseeded, so the same value must come up after the layout. A piece placed
    // with the shared generator would have moved the sequence on.
    const float first_draw = engine::Random_Value();
    engine::Random_Seed(5);
    auto pieces = Lay_Out(rows);
    EXPECT_FLOAT_EQ(engine::Random_Value(), first_draw) << "the game's random sequence is left alone";
    int left = 0, right = 0, middle = 0;
    for (auto* p : pieces) {
        const engine::Vec3 at = p->Local_Position();
        EXPECT_FLOAT_EQ(at.y, -0.03f);
        EXPECT_GE(at.z, 0);
        EXPECT_LT(at.z, 10);
        // Only the second row can give exactly 0, as the first stays at least 1 from the centre.
        // With its right side off it lays one piece per step: 10 / 2 makes 5, against 10 on each
        // side for the first row.
        if (at.x == 0) {
            ++middle;
            EXPECT_EQ(p->Name, "Rock");
        } else {
            EXPECT_GE(std::abs(at.x), 1);
            EXPECT_LE(std::abs(at.x), 2);
            (at.x < 0 ? left : right)++;
        }
    }
    EXPECT_EQ(left, 10);
    EXPECT_EQ(right, 10);
    EXPECT_EQ(middle, 5);
    std::vector<engine::Vec3> again;
    for (auto* p : Lay_Out(rows)) again.push_back(p->Local_Position());
    ASSERT_EQ(again.size(), pieces.size());
    for (size_t i = 0; i < again.size(); ++i) EXPECT_EQ(again[i], pieces[i]->Local_Position()) << i;
}

TEST_F(Scenery_Fixture, Pieces_With_A_Reach_Keep_Apart_And_A_Missing_Piece_Is_Named_Once) {
    auto pieces = Lay_Out(R"([{"Pieces": ["Tree"], "Near": 1, "Far": 1.2, "Step": 0.1, "Reach": 0.4}])");
    // Keeps the pair check below from passing on a nearly empty layout. Two reaches of 0.4 ask for
    // 0.8 between pieces, much more than the step of 0.1, so many steps must go without one.
    ASSERT_GT(pieces.size(), 4u);
    for (size_t i = 0; i < pieces.size(); ++i)
        for (size_t j = i + 1; j < pieces.size(); ++j)
            EXPECT_GE(glm::length(pieces[i]->Local_Position() - pieces[j]->Local_Position()), 0.8f - 1e-4f);

    int warnings = 0;
    // Counts only warnings that start with the component's name, so one from elsewhere about the
    // same prefab does not matter. The row has many places to fill, yet the missing piece may be
    // reported just once.
    const int sink = engine::Add_Log_Sink([&](engine::Log_Level level, const std::string& text) {
        if (level == engine::Log_Level::Warning && text.find("Castle") != std::string::npos &&
            text.rfind("Scenery_Rows", 0) == 0)
            ++warnings;
    });
    pieces = Lay_Out(R"([{"Pieces": ["Castle"], "Near": 1, "Far": 2, "Step": 1}])");
    // The sink holds a reference to the local counter, so it has to go before the test returns.
    engine::Remove_Log_Sink(sink);
    EXPECT_TRUE(pieces.empty());
    EXPECT_EQ(warnings, 1);
}

// A level's hand-placed scenery: the rows with a reach leave room around it, the others (the road's dashes,
// the ground's patches) pay it no heed.
TEST_F(Scenery_Fixture, Rows_With_A_Reach_Keep_Clear_Of_The_Places_A_Designer_Kept) {
    const std::string rows = R"([{"Pieces": ["Tree"], "Near": 1, "Far": 1.2, "Step": 0.1, "Reach": 0.2},
                                 {"Pieces": ["Rock"], "Near": 1, "Far": 1.2, "Step": 0.5, "Right": false}])";
    // Holds x and z, and must agree with the place given in the JSON below. The limit in the
    // lambda is the trees' reach plus the place's own, 0.2 + 1.0: a tree at x -1.1, z 6.1 is 1.1
    // away and counts as near.
    const engine::Vec2 kept(-1.1f, 5);
    auto near_kept = [&](const std::vector<engine::Object*>& pieces, const char* name) {
        int near = 0;
        for (auto* p : pieces)
            if (p->Name == name &&
                glm::length(engine::Vec2(p->Local_Position().x, p->Local_Position().z) - kept) < 0.2f + 1.0f)
                ++near;
        return near;
    };
    const auto free = Lay_Out(rows);
    ASSERT_GT(near_kept(free, "Tree"), 0) << "the fixture lays trees where the kept place will be";
    const auto kept_out = Lay_Out(rows, 7, R"([{"X": -1.1, "Z": 5, "Reach": 1.0}])");
    EXPECT_EQ(near_kept(kept_out, "Tree"), 0);
    EXPECT_EQ(near_kept(kept_out, "Rock"), near_kept(free, "Rock"));
    int elsewhere = 0;
    // Trees on the right are at least 2.1 from the kept place, beyond the 1.2 limit, so it should
    // cost that side nothing.
    for (auto* p : kept_out) elsewhere += p->Name == "Tree" && p->Local_Position().x > 0;
    EXPECT_GT(elsewhere, 10) << "the other side is laid out as before";
}

}  // namespace
