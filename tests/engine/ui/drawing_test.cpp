/*
 * Builds small interfaces, turns them into a list of quads and checks the order, shape, place,
 * colour and texture coordinates of those quads. The tests add elements through the fixture, set
 * fields on their components and call Draw again after a change, because a list taken earlier
 * keeps the state it was drawn from. A quad's index is its place in the drawing order, so earlier
 * quads lie under later ones. Expected places are in pixels with y growing downwards, and an
 * element at Vec2(0) is centred on (540, 960). The icon tests go past the quads to the atlas: they
 * draw icons ahead in small steps, then look them up and compare pixels, versions and cells.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/render/draw_list_2d.h"
#include "engine/ui/ui_internal.h"
#include "tests/engine/ui/ui_fixture.h"

using engine::Color;
using engine::Object;
using engine::Quad_2D;
using engine::Vec2;

namespace {

// GoogleTest builds a new fixture object for each test, so elements added by one test are not in
// the next one's interface.
struct Drawing : ::testing::Test, UI_Fixture {};

// The result points into the list's own quads, so the list must outlive it and stay unchanged
// while it is used.
std::vector<const Quad_2D*> Of_Kind(const engine::Draw_List_2D& list, Quad_2D::Shape kind) {
    std::vector<const Quad_2D*> out;
    for (auto& q : list.Quads)
        if (q.Kind == kind) out.push_back(&q);
    return out;
}

TEST_F(Drawing, A_Shadow_Draws_Under_Its_Graphic_Only_While_Enabled) {
    auto* image = Image("Card", nullptr, Vec2(0), Vec2(200, 100));
    image->Sprite = "Rounded";
    image->Corner_Radius = 20;
    image->Color = Color(1, 0, 0, 0.5f);
    auto* shadow = image->Owner().Add_Component<engine::Shadow>();
    // Effect_Distance counts y upwards while corners count it downwards: (10, -10) moves the
    // shadow's top left corner from (440, 910) to (450, 920).
    shadow->Effect_Distance = Vec2(10, -10);
    shadow->Effect_Color = Color(0, 0, 0, 0.8f);

    auto list = Draw();
    // Stops the test here on a wrong count, since the references below index the first two quads.
    ASSERT_EQ(list.Quads.size(), 2u);
    const Quad_2D& under = list.Quads[0];
    const Quad_2D& card = list.Quads[1];
    EXPECT_EQ(card.Fill, Color(1, 0, 0, 0.5f));
    // A 200 by 100 card centred on (540, 960) starts at 540 - 100 and 960 - 50. Corner 0 is the
    // top left and corner 2 the bottom right.
    EXPECT_EQ(card.Corners[0], Vec2(440, 910));  // top left on screen
    EXPECT_EQ(card.Corners[2], Vec2(640, 1010));
    EXPECT_FLOAT_EQ(card.Corner_Radius, 20);
    EXPECT_EQ(under.Kind, Quad_2D::Shape::Rounded_Rect);
    EXPECT_EQ(under.Corners[0], Vec2(450, 920)) << "right and down";
    // 0.8 of the shadow's colour times 0.5 of the image's gives 0.4, so a fading graphic takes its
    // shadow with it.
    EXPECT_FLOAT_EQ(under.Fill.a, 0.4f) << "its colour times the graphic's alpha";

    shadow->Set_Enabled(false);
    EXPECT_EQ(Draw().Quads.size(), 1u);
    shadow->Set_Enabled(true);
    EXPECT_EQ(Draw().Quads.size(), 2u);

    // Labels and icons cast shadows too.
    image->Sprite = "Star";
    auto* label = Element("Label", nullptr, Vec2(0, 300), Vec2(400, 100))->Add_Component<engine::Text>();
    label->Value = "OK";
    label->Owner().Add_Component<engine::Shadow>();
    // The references under and card point into the old quads and must not be used after this
    // assignment.
    list = Draw();
    // The star gives one layer and one shadow, which makes 2; the two letters of "OK" and a shadow
    // for each make 4.
    EXPECT_EQ(Of_Kind(list, Quad_2D::Shape::Glyph).size(), 2u + 4u);
}

TEST_F(Drawing, Groups_Fade_Everything_Below_Them_And_Hidden_Things_Draw_Nothing) {
    Object* panel = Element("Panel", nullptr, Vec2(0), Vec2(600));
    auto* group = panel->Add_Component<engine::Canvas_Group>();
    group->Alpha = 0.5f;
    Object* inner = Element("Inner", panel, Vec2(0), Vec2(300));
    inner->Add_Component<engine::Canvas_Group>()->Alpha = 0.5f;
    auto* image = inner->Add_Component<engine::Image>();
    image->Color = Color(1, 1, 1, 0.8f);
    ASSERT_EQ(Draw().Quads.size(), 1u);
    // Alphas multiply down the tree: the image's 0.8 times the inner group's 0.5 times the panel's
    // 0.5 is 0.2.
    EXPECT_FLOAT_EQ(Draw().Quads[0].Fill.a, 0.2f);

    image->Set_Enabled(false);
    EXPECT_TRUE(Draw().Quads.empty());
    image->Set_Enabled(true);
    // Deactivating the object that holds the image has to hide it just as disabling the component
    // did above. Each is undone before the next check, so an empty list has a single cause.
    inner->Set_Active(false);
    EXPECT_TRUE(Draw().Quads.empty());
    inner->Set_Active(true);
    group->Alpha = 0;
    EXPECT_TRUE(Draw().Quads.empty()) << "fully faded out draws nothing";
}

TEST_F(Drawing, A_Particle_Layer_Marks_Where_Overlay_Particles_Go) {
    // The order of creation matters here: screen, marker, ad. It puts one quad before the marker
    // and one after it.
    Image("Screen", nullptr, Vec2(0), Vec2(600));
    Object* layer = Element("Layer", nullptr, Vec2(0), Vec2(600));
    layer->Add_Component<engine::Particle_Layer>();
    Image("Ad", nullptr, Vec2(0), Vec2(600));

    auto list = Draw();
    ASSERT_EQ(list.Quads.size(), 2u) << "the marker draws nothing itself";
    // The value is an index into Quads: particles go in before quad 1, the ad, and after quad 0,
    // the screen.
    EXPECT_EQ(list.Overlay_Particles_At, 1u) << "the ad covers the particles, the screen does not";

    layer->Set_Active(false);
    // SIZE_MAX stands for no marker. As an index it lies past the end of the list, so the quads
    // all come before it.
    EXPECT_EQ(Draw().Overlay_Particles_At, SIZE_MAX) << "without a marker every quad is under them";
    layer->Set_Active(true);
    list.Clear();
    EXPECT_EQ(list.Overlay_Particles_At, SIZE_MAX) << "a cleared list forgets the marker";
}

TEST_F(Drawing, Sprites_Pick_Their_Shape_And_Fill_Amount_Cuts_It) {
    // The rectangle is wider than it is high so that shapes which fill it can be told from icons,
    // which stay square.
    auto* image = Image("Shape", nullptr, Vec2(0), Vec2(300, 100));
    struct Case {
        const char* sprite;
        Quad_2D::Shape kind;
    };
    // An empty name and an unknown one both fall back to a plain rectangle rather than to nothing.
    for (auto [sprite, kind] : {Case{"Rect", Quad_2D::Shape::Rect}, Case{"", Quad_2D::Shape::Rect},
                                Case{"Pill", Quad_2D::Shape::Rounded_Rect}, Case{"Circle", Quad_2D::Shape::Ellipse},
                                Case{"Ring", Quad_2D::Shape::Ring}, Case{"Coin", Quad_2D::Shape::Glyph},
                                Case{"Hand", Quad_2D::Shape::Glyph}, Case{"No_Such_Sprite", Quad_2D::Shape::Rect}}) {
        image->Sprite = sprite;
        image->Fill_Amount = 0.25f;
        auto list = Draw();
        ASSERT_FALSE(list.Quads.empty()) << sprite;
        // An icon can have several layers, each with its own quad, so the test looks at the last
        // one.
        EXPECT_EQ(list.Quads.back().Kind, kind) << sprite;
        if (kind == Quad_2D::Shape::Glyph) {
            // Icons stay square, centred, and the cut runs left to right through their texture.
            const Quad_2D& q = list.Quads.back();
            EXPECT_NE(q.Texture, nullptr);
            // The icon's square takes the shorter side, 100. The quad is larger than that because
            // it covers the whole atlas cell, and the drawing fills only the Icon_Cell_Fill part
            // of it.
            EXPECT_NEAR(q.Corners[3].y - q.Corners[0].y, 100 / engine::Icon_Cell_Fill, 0.01f);
            // Multiplying by the texture's width turns the coordinates into pixels: a fill of 0.25
            // leaves a quarter of the cell's width.
            EXPECT_NEAR((q.Uv.z - q.Uv.x) * q.Texture->Width, engine::Icon_Cell_Pixels * 0.25f, 0.01f);
        } else if (std::string(sprite) != "No_Such_Sprite") {
            EXPECT_FLOAT_EQ(list.Quads.back().Fill_Amount, 0.25f);
        }
    }
    image->Sprite = "Pill";
    // A pill's ends are half circles, so the radius is half the shorter side: 100 / 2 = 50.
    EXPECT_FLOAT_EQ(Draw().Quads[0].Corner_Radius, 50);
    image->Fill_Amount = 0;
    EXPECT_TRUE(Draw().Quads.empty());
}

// A picture is drawn as its rectangle of its texture, in the texture's own colours times the image's, over
// a drawn icon of the same name; a damaged PNG is told, not drawn.
TEST_F(Drawing, A_Picture_Is_Drawn_As_Its_Rectangle_Of_Its_Texture_In_Its_Own_Colours) {
    auto texture = std::make_shared<engine::Alpha_Texture>();
    texture->Width = 4, texture->Height = 2, texture->Channels = 4;
    // Four by two pixels of four channels make 32 bytes.
    texture->Pixels.assign(4 * 2 * 4, 200);
    // An icon is registered under the same name first, so that the checks below show the picture
    // taking its place.
    engine::Register_Icon("Test_Picture", {{Color(1), [](Vec2 p) { return glm::length(p) - 0.5f; }}});
    // The rectangle is left, top, right and bottom as fractions of the texture: here its right
    // half, two of the four columns.
    engine::Register_Picture("Test_Picture", texture, engine::Vec4(0.5f, 0, 1, 1));
    EXPECT_TRUE(engine::Is_Sprite_Name("Test_Picture"));
    auto* image = Image("Picture", nullptr, Vec2(0), Vec2(100));
    image->Sprite = "Test_Picture";
    image->Color = Color(1, 1, 1, 0.5f);
    const auto list = Draw();
    ASSERT_EQ(list.Quads.size(), 1u);
    const Quad_2D& q = list.Quads[0];
    EXPECT_EQ(q.Kind, Quad_2D::Shape::Picture);
    // The quad holds a plain pointer, equal to the one the shared pointer owns.
    EXPECT_EQ(q.Texture, texture.get());
    EXPECT_EQ(q.Uv, engine::Vec4(0.5f, 0, 1, 1));
    EXPECT_EQ(q.Fill, Color(1, 1, 1, 0.5f));

    engine::Alpha_Texture decoded;
    std::string error;
    // The length is given because the text goes past the eight signature bytes: seven characters
    // follow, and the sixteenth byte is the literal's closing null. The signature alone must not
    // be enough to pass.
    EXPECT_FALSE(engine::Decode_Png(std::string("\x89PNG\r\n\x1a\n broken", 16), decoded, error));
    EXPECT_NE(error.find("not a PNG"), std::string::npos) << error;
    EXPECT_TRUE(decoded.Pixels.empty());
}

TEST_F(Drawing, Every_Named_Icon_Has_Visible_Layers) {
    auto* image = Image("Icon", nullptr, Vec2(0), Vec2(128));
    // Goes through the registry's own list of names, so a newly added sprite is tested without a
    // change here.
    for (const std::string& name : engine::Sprite_Names()) {
        image->Sprite = name;
        auto list = Draw();
        ASSERT_FALSE(list.Quads.empty()) << name;
        for (auto& q : list.Quads) {
            // The cell arithmetic below fits only quads that sample an icon's cell.
            if (q.Kind != Quad_2D::Shape::Glyph) continue;
            // Some coverage inside the layer's cell, and a clear border so neighbours never bleed in.
            const auto& t = *q.Texture;
            const int cell = engine::Icon_Cell_Pixels;
            // Texture coordinates are fractions, so adding 0.5 before the cut to int rounds to the
            // nearest pixel and not down to the one before.
            const int x0 = int(q.Uv.x * t.Width + 0.5f), y0 = int(q.Uv.y * t.Height + 0.5f);
            int covered = 0, border = 0;
            for (int y = 0; y < cell; ++y)
                for (int x = 0; x < cell; ++x) {
                    // The atlas has one byte of coverage per pixel, in rows of t.Width bytes.
                    const int v = t.Pixels[size_t(y0 + y) * t.Width + x0 + x];
                    covered += v > 128;
                    if (x == 0 || y == 0 || x == cell - 1 || y == cell - 1) border += v;
                }
            // More than one pixel in a hundred must be over half covered, which a blank or nearly
            // blank layer fails.
            EXPECT_GT(covered, cell * cell / 100) << name;
            EXPECT_EQ(border, 0) << name;
        }
    }
}

// Icons drawn ahead are the ones the scenes' images name, hidden ones too, and drawing them later
// finds them in the atlas already.
TEST_F(Drawing, Icons_Named_By_The_Scenes_Are_Drawn_Ahead_A_Slice_At_A_Time) {
    // A signed distance to a circle: negative within 0.5 of the centre, zero on the edge, positive
    // outside.
    const auto dot = [](Vec2 p) { return glm::length(p) - 0.5f; };
    engine::Register_Icon("Ahead_Shown", {{Color(1), dot}});
    // Two layers here and one in the icon above make the three that are drawn ahead.
    engine::Register_Icon("Ahead_Hidden", {{Color(1), dot}, {Color(0.5f), dot}});
    engine::Register_Icon("Ahead_Unused", {{Color(1), dot}});
    Image("Shown", nullptr, Vec2(0), Vec2(100))->Sprite = "Ahead_Shown";
    auto* hidden = Image("Hidden", nullptr, Vec2(0), Vec2(100));
    hidden->Sprite = "Ahead_Hidden";
    // The object is switched off after its sprite is set, so the search for names has to look at
    // inactive objects too.
    hidden->Owner().Set_Active(false);
    // "Rounded" is drawn as a shape and has no icon to prepare.
    Image("Card", nullptr, Vec2(0), Vec2(100))->Sprite = "Rounded";

    // A budget of nothing still draws a band of an icon's rows a call: three layers take many calls.
    int calls = 1;
    while (!engine::Draw_Icons_Ahead(0) && calls < 10000) ++calls;
    // The count includes the last call, the one that returned true. More than three calls for
    // three layers shows that a call does less than a whole layer.
    EXPECT_GT(calls, 3);
    // The loop's limit turns work that does not finish into a failure here instead of a hang.
    EXPECT_LT(calls, 10000);
    EXPECT_TRUE(engine::Draw_Icons_Ahead(0));  // nothing left

    const engine::Alpha_Texture* texture = nullptr;
    engine::Find_Icon("Ahead_Shown", texture);
    // The version goes up when the atlas's pixels change, so an equal version after a lookup means
    // that nothing was drawn for it.
    const int version = texture->Version;
    for (const char* name : {"Ahead_Shown", "Ahead_Hidden"}) {
        const auto* parts = engine::Find_Icon(name, texture);
        ASSERT_NE(parts, nullptr) << name;
        EXPECT_FALSE(parts->empty()) << name;
        EXPECT_EQ(texture->Version, version) << name << " was drawn again";
    }
    engine::Find_Icon("Ahead_Unused", texture);
    // The single layer is drawn by this lookup and raises the version by one.
    EXPECT_EQ(texture->Version, version + 1) << "an icon no image names waits for its first use";
}

// Drawn ahead a band at a time, or begun ahead and finished by its first use, an icon has the pixels it
// has drawn at once, and the one finished by its use keeps the cell it was begun in.
TEST_F(Drawing, An_Icon_Drawn_Ahead_In_Bands_Has_The_Pixels_Of_One_Drawn_At_Once) {
    // A five-petalled outline whose radius runs from 0.35 to 0.85. Its rows differ from one
    // another, so a band that was skipped, repeated or misplaced would change the pixels.
    const auto flower = [](Vec2 p) { return glm::length(p) - 0.6f - 0.25f * std::sin(5 * std::atan2(p.y, p.x)); };
    for (const char* name : {"Banded_Whole", "Banded_Cut_Short", "Drawn_At_Once"})
        engine::Register_Icon(name, {{Color(1), flower}});
    // Each image is added just before its drawing ahead, so the first icon is finished before the
    // second is begun. "Drawn_At_Once" has no image and stays undrawn until it is looked up.
    Image("Whole", nullptr, Vec2(0), Vec2(100))->Sprite = "Banded_Whole";
    for (int calls = 0; !engine::Draw_Icons_Ahead(0) && calls < 10000;) ++calls;
    Image("Cut_Short", nullptr, Vec2(0), Vec2(100))->Sprite = "Banded_Cut_Short";
    EXPECT_FALSE(engine::Draw_Icons_Ahead(0));  // begun, a band drawn

    const engine::Alpha_Texture* texture = nullptr;
    const auto cell = [&](const char* name) {
        const auto* parts = engine::Find_Icon(name, texture);
        // EXPECT rather than ASSERT, because ASSERT returns without a value and this lambda has to
        // return one.
        EXPECT_TRUE(parts && parts->size() == 1) << name;
        // A missing icon gives an empty rectangle, which has no pixels and so fails the check on
        // the reference below.
        return parts && !parts->empty() ? parts->front().uv : engine::Vec4(0);
    };
    // The initialisers run from left to right, and the order matters: the cut short icon is
    // finished by its lookup before the last one asks for a cell.
    const engine::Vec4 whole = cell("Banded_Whole"), cut_short = cell("Banded_Cut_Short"),
                       at_once = cell("Drawn_At_Once");
    const auto pixels = [&](engine::Vec4 uv) {
        const int x0 = static_cast<int>(std::lround(uv.x * texture->Width)),
                  y0 = static_cast<int>(std::lround(uv.y * texture->Height)),
                  x1 = static_cast<int>(std::lround(uv.z * texture->Width)),
                  y1 = static_cast<int>(std::lround(uv.w * texture->Height));
        std::vector<uint8_t> out;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) out.push_back(texture->Pixels[static_cast<size_t>(y) * texture->Width + x]);
        return out;
    };
    const std::vector<uint8_t> reference = pixels(at_once);
    // Without this, empty results would compare equal and the test would pass with nothing drawn.
    ASSERT_FALSE(reference.empty());
    EXPECT_GT(std::count(reference.begin(), reference.end(), uint8_t(255)), 1000);
    EXPECT_EQ(pixels(whole), reference);
    EXPECT_EQ(pixels(cut_short), reference);
    // The icon drawn at once took the cell after the one finished by its use: none was left unused.
    const auto index = [&](engine::Vec4 uv) {
        // One over a cell's width is the number of cells in a row. With 8 in a row, a cell at u
        // 0.25 and v 0.125 is in column 2 of row 1, so its index is 1 * 8 + 2 = 10. Using the same
        // number for rows relies on a square atlas.
        const float per_row = 1 / (uv.z - uv.x);
        return std::lround(uv.y * per_row) * std::lround(per_row) + std::lround(uv.x * per_row);
    };
    EXPECT_EQ(index(at_once), index(cut_short) + 1);
}

TEST_F(Drawing, Labels_Draw_Their_Text_Inside_Their_Rectangle) {
    auto* label = Element("Label", nullptr, Vec2(0), Vec2(400, 300))->Add_Component<engine::Text>();
    label->Value = "Reach Level 7 to unlock!";
    label->Font_Size = 50;
    label->Color = Color(0, 0, 1, 1);
    // Counts lines of text by the bottoms of their quads: bottoms less than 15 pixels apart belong
    // to one line. This works because the texts it is given have no letters that hang below the
    // baseline.
    auto rows = [&](const engine::Draw_List_2D& list) {
        std::vector<float> tops;
        for (auto& q : list.Quads) {
            EXPECT_EQ(q.Kind, Quad_2D::Shape::Glyph);
            EXPECT_EQ(q.Fill, Color(0, 0, 1, 1));
            // The label is 400 wide around x 540, so it runs from 340 to 740, with 5 pixels
            // allowed for padding around the glyphs.
            EXPECT_GE(q.Corners[0].x, 340 - 5);
            EXPECT_LE(q.Corners[1].x, 740 + 5);
            const float baseline = q.Corners[2].y;
            if (std::none_of(tops.begin(), tops.end(), [&](float t) { return std::abs(t - baseline) < 15; }))
                tops.push_back(baseline);
        }
        return tops.size();
    };
    auto list = Draw();
    // Spaces give no quads: 5 + 5 + 1 + 2 + 7 characters make 20.
    EXPECT_EQ(list.Quads.size(), 20u) << "one quad per visible character";
    EXPECT_EQ(rows(list), 2u) << "wrapped at a space";

    label->Wrap = false;
    label->Best_Fit = true;
    list = Draw();
    EXPECT_EQ(rows(list), 1u);
    // Preferred_Size still tells the width at the label's own font size, not at the size best fit
    // drew it with.
    const float width = label->Preferred_Size().x;
    EXPECT_GT(width, 400) << "too wide at its own size, so best fit shrinks it";

    // An outline rims every glyph under it in its own colour, faded with the label.
    label->Value = "OK";
    label->Outline_Width = 4;
    label->Outline_Color = Color(0, 0, 0, 1);
    label->Color = Color(1, 1, 0, 0.5f);
    list = Draw();
    ASSERT_EQ(list.Quads.size(), 2u * 9u) << "eight rim copies and the glyph";
    EXPECT_EQ(list.Quads.back().Fill, Color(1, 1, 0, 0.5f)) << "the glyphs on top";
    // The rim's alpha of 1 is multiplied by the label's 0.5.
    EXPECT_EQ(list.Quads.front().Fill, Color(0, 0, 0, 0.5f));
    EXPECT_NE(list.Quads.front().Corners[0], list.Quads.back().Corners[0]) << "moved out by the width";

    label->Value = "";
    EXPECT_TRUE(Draw().Quads.empty());
}

TEST_F(Drawing, A_Pressed_Button_Shrinks_And_Darkens) {
    Object* o = &Image("Button", nullptr, Vec2(0), Vec2(200))->Owner();
    o->Add_Component<engine::Button>();
    host.Press(Screen(Vec2(0)));
    // The press is animated, so frames must pass before the change can be seen; the limits leave
    // room for where the animation stands.
    host.Run_Frames(10);
    // A copy of the quad, so it stays valid whatever becomes of the list.
    auto q = Draw().Quads.at(0);
    EXPECT_LT(q.Corners[1].x - q.Corners[0].x, 200 * 0.95f);
    EXPECT_LT(q.Fill.r, 0.9f);
    host.Release(Screen(Vec2(0)));
    // Long enough for the button to come all the way back, which the exact size and colour below
    // need.
    host.Run_Frames(20);
    q = Draw().Quads.at(0);
    EXPECT_FLOAT_EQ(q.Corners[1].x - q.Corners[0].x, 200);
    EXPECT_FLOAT_EQ(q.Fill.r, 1);

    // With a target graphic only that graphic darkens; the label on it keeps its colour.
    auto* label = Element("Label", o, Vec2(0), Vec2(100))->Add_Component<engine::Image>();
    // The target has to be set before the press, as it decides which graphic is tinted. The scale
    // still applies to the whole button, its children included.
    o->Get_Component<engine::Button>()->Target_Graphic = o->Get_Component<engine::Image>();
    host.Press(Screen(Vec2(0)));
    host.Run_Frames(10);
    auto list = Draw();
    ASSERT_EQ(list.Quads.size(), 2u);
    EXPECT_LT(list.Quads[0].Fill.r, 0.9f);
    EXPECT_FLOAT_EQ(list.Quads[1].Fill.r, 1);
    EXPECT_LT(list.Quads[1].Corners[1].x - list.Quads[1].Corners[0].x, 100 * 0.95f) << "all of it shrinks";
    (void)label;
}

}  // namespace

// Prices read as coins: the font draws "$" as the coin icon in the coin's own colours, standing on the
// baseline within its own advance, while the text stays "$25" and the digits keep the label's colour.
TEST_F(Drawing, The_Font_Draws_The_Dollar_Sign_As_The_Coin) {
    auto* label = Element("Price", nullptr, Vec2(0), Vec2(600, 200))->Add_Component<engine::Text>();
    label->Value = "$25";
    label->Font_Size = 80;
    label->Color = Color(1, 1, 1, 0.5f);
    const engine::Alpha_Texture* icons = nullptr;
    const std::vector<engine::Icon_Part>* coin = engine::Find_Icon("Coin", icons);
    ASSERT_TRUE(coin);

    auto list = Draw();
    // One quad for each layer of the coin, then one each for "2" and "5".
    ASSERT_EQ(list.Quads.size(), coin->size() + 2);
    for (size_t i = 0; i < coin->size(); ++i) {
        const Quad_2D& q = list.Quads[i];
        EXPECT_EQ(q.Texture, icons) << i;
        EXPECT_EQ(q.Uv, (*coin)[i].uv) << i;
        const Color own = (*coin)[i].color;
        // The label gives the coin its alpha alone; its red, green and blue are not applied.
        EXPECT_EQ(q.Fill, Color(own.r, own.g, own.b, own.a * 0.5f)) << "the coin's colour, faded with the label";
    }
    const Quad_2D &disc = list.Quads[0], &two = list.Quads[coin->size()], &five = list.Quads.back();
    EXPECT_NE(two.Texture, icons);
    EXPECT_EQ(two.Fill, Color(1, 1, 1, 0.5f));
    EXPECT_EQ(five.Fill, Color(1, 1, 1, 0.5f));
    // The coin's disc (its cell less the margin) is about the height of the digits and ends before the "2".
    const float cell = disc.Corners[2].y - disc.Corners[0].y, margin = cell * (1 - engine::Icon_Cell_Fill) / 2;
    const float digit = two.Corners[2].y - two.Corners[0].y;
    EXPECT_NEAR(cell - 2 * margin, digit, digit * 0.2f);
    EXPECT_LT(disc.Corners[2].x - margin, two.Corners[0].x);
    EXPECT_NEAR(disc.Corners[2].y - margin, two.Corners[2].y, digit * 0.06f) << "on the baseline";
    // The width counts the coin's advance, in font sizes, as well as the digits after it.
    EXPECT_GT(label->Preferred_Size().x, 80 * engine::Coin_Glyph_Advance);

    // Its shadow and rim copy only the coin's outline, once per copy.
    label->Outline_Width = 3;
    label->Owner().Add_Component<engine::Shadow>();
    // Eight rim copies and one shadow make 9 copies of three characters, 27 quads, under the
    // coin's layers and the two digits. The shadow is not rimmed, and a copy of the coin takes one
    // quad however many layers it has.
    EXPECT_EQ(Draw().Quads.size(), 9u * 3 + coin->size() + 2);
}
