/*
 * Checks how rows of scenery are laid out from JSON: which sides they line, how many pieces they
 * place, how far apart these stay, and what is logged for an unknown piece. Each layout loads a
 * fresh level whose single Scenery object runs the component during loading, and its children are
 * the result. The layout is seeded on its own, so equal seeds must give equal positions without
 * disturbing the shared random sequence.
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

struct Scenery_Fixture : ::testing::Test, Core_Fixture {
    Scenery_Fixture() {
        content->Put("tree.json", R"({"name": "Tree"})");
        content->Put("rock.json", R"({"name": "Rock"})");
        Manifest(R"({"scenes": {"Level": "level.json"}, "prefabs": {"Tree": "tree.json", "Rock": "rock.json"}})");
    }
    // The pieces laid out by a level whose scenery has these rows.
    std::vector<engine::Object*> Lay_Out(const std::string& rows, int seed = 7) {
        // The rows text is spliced in as it stands, so it must be a complete JSON array; the
        // closing brackets after it end the component, the object and the scene.
        content->Put("level.json", R"({"objects": [{"name": "Scenery", "components": [{"type": "Scenery_Rows",
            "Start_Z": 0, "End_Z": 10, "Ground_Y": -0.03, "Seed": )" +
                                       std::to_string(seed) + R"(, "Rows": )" + rows + "}]}]}");
        std::string error;
        engine::Scene* scene = engine.Load_Scene("Level", &error);
        EXPECT_NE(scene, nullptr) << error;
        // The scene is not unloaded here, so pieces from an earlier call stay valid and two
        // layouts can be compared.
        std::vector<engine::Object*> pieces;
        if (scene)
            for (auto* child : scene->Root_Objects()[0]->Children()) pieces.push_back(child);
        return pieces;
    }
};

TEST_F(Scenery_Fixture, Rows_Line_The_Sides_They_Name_The_Same_Way_Every_Time) {
    // Over z 0 to 10, a step of 1 gives 10 pieces on each side. The second row has a step of 2 and
    // the right side switched off, so it gives 5, and Near = Far = 0 puts them exactly at x 0.
    const std::string rows = R"([{"Pieces": ["Tree", "Rock"], "Near": 1, "Far": 2, "Step": 1, "Step_Jitter": 0},
                                 {"Pieces": ["Rock"], "Near": 0, "Far": 0, "Step": 2, "Step_Jitter": 0, "Right": false}])";
    engine::Random_Seed(5);
    const float first_draw = engine::Random_Value();
    // Seeding again rewinds the sequence. If the layout drew from it, the next value would no
    // longer equal first_draw.
    engine::Random_Seed(5);
    auto pieces = Lay_Out(rows);
    EXPECT_FLOAT_EQ(engine::Random_Value(), first_draw) << "the game's random sequence is left alone";
    int left = 0, right = 0, middle = 0;
    for (auto* p : pieces) {
        const engine::Vec3 at = p->Local_Position();
        EXPECT_FLOAT_EQ(at.y, -0.03f);
        EXPECT_GE(at.z, 0);
        EXPECT_LT(at.z, 10);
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
    // Guards the pair check below, which would pass trivially on an empty or single-piece layout.
    ASSERT_GT(pieces.size(), 4u);
    for (size_t i = 0; i < pieces.size(); ++i)
        for (size_t j = i + 1; j < pieces.size(); ++j)
            EXPECT_GE(glm::length(pieces[i]->Local_Position() - pieces[j]->Local_Position()), 0.8f - 1e-4f);

    int warnings = 0;
    const int sink = engine::Add_Log_Sink([&](engine::Log_Level level, const std::string& text) {
        if (level == engine::Log_Level::Warning && text.find("Castle") != std::string::npos &&
            text.rfind("Scenery_Rows", 0) == 0)
            ++warnings;
    });
    // Ten steps on two sides would want this piece many times over, yet the warning must come
    // once.
    pieces = Lay_Out(R"([{"Pieces": ["Castle"], "Near": 1, "Far": 2, "Step": 1}])");
    engine::Remove_Log_Sink(sink);
    EXPECT_TRUE(pieces.empty());
    EXPECT_EQ(warnings, 1);
}

}  // namespace
