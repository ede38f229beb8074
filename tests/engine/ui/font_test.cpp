#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "engine/core/content.h"
#include "engine/core/log.h"
#include "engine/ui/ui_internal.h"
#include "tests/engine/ui/ui_fixture.h"

namespace {

// An unreadable file gives an empty string, so the tests assert that it isn't empty before using
// any offset in it.
std::string Shipped_Font() {
    return engine::Directory_Content(engine::Default_Content_Dir()).Read("fonts/DejaVuSans-Bold.ttf").value_or("");
}

// The bytes go through uint8_t first because char may be signed: a byte of 0x80 would otherwise
// widen to a negative number and spoil the bits above it. Offsets aren't checked, so callers must
// stay inside the file.
uint32_t U16(const std::string& d, size_t at) { return uint32_t(uint8_t(d[at])) << 8 | uint8_t(d[at + 1]); }
uint32_t U32(const std::string& d, size_t at) { return U16(d, at) << 16 | U16(d, at + 2); }
// Overwrites two bytes in place and keeps the low 16 bits, so the file's length and its other
// offsets stay as they were.
void Put16(std::string& d, size_t at, uint32_t v) {
    d[at] = char(v >> 8);
    d[at + 1] = char(v);
}
void Put32(std::string& d, size_t at, uint32_t v) {
    Put16(d, at, v >> 16);
    Put16(d, at + 2, v & 0xffff);
}
// The directory entry of a table, or 0.
size_t Entry(const std::string& d, const char* tag) {
    // The directory follows a 12-byte header that holds the table count at byte 4. Each record is
    // 16 bytes, beginning with the four-letter tag.
    for (uint32_t i = 0; i < U16(d, 4); ++i)
        if (d.compare(12 + 16 * i, 4, tag) == 0) return 12 + 16 * i;
    // Zero can't be mistaken for a record, as the first one starts at byte 12.
    return 0;
}
// A record keeps its table's offset 8 bytes in. The tag must be present, since for a missing one
// this would read from the file header instead.
size_t Table(const std::string& d, const char* tag) { return U32(d, Entry(d, tag) + 8); }
// Where glyph g's outline starts in the file.
size_t Glyph(const std::string& d, uint32_t g) {
    // The field at byte 50 of head selects the width of the loca entries. Long entries are byte
    // offsets, while short ones are stored halved, so an entry of 300 means byte 600 of glyf.
    const bool long_loca = U16(d, Table(d, "head") + 50) == 1;
    const size_t loca = Table(d, "loca");
    return Table(d, "glyf") + (long_loca ? U32(d, loca + 4 * g) : 2 * U16(d, loca + 2 * g));
}
uint32_t First_Glyph(const std::string& d, bool composite) {
    // Glyph 0 is skipped, and a glyph whose start equals the next one's is empty, with no header
    // to read. Reading g + 1 is fine for the last glyph too, because loca has one entry more than
    // there are glyphs. A negative contour count marks a composite; the result is 0 if there is no
    // match.
    for (uint32_t g = 1; g < U16(d, Table(d, "maxp") + 4); ++g)
        if (Glyph(d, g) != Glyph(d, g + 1) && (int16_t(U16(d, Glyph(d, g))) < 0) == composite) return g;
    return 0;
}

// Whether the glyph of `cp` at `size` pixels has a quad to draw.
bool Has_Quad(int cp, float size) {
    engine::Vec2 min, max;
    engine::Vec4 uv;
    const engine::Alpha_Texture* texture = nullptr;
    return engine::Glyph_Quad(cp, size, 1, min, max, uv, texture);
}

// Text laid out and every glyph of the interface's range drawn (its atlas baked).
void Use_Everything() {
    std::string all;
    for (int c = 32; c < 127; ++c) all += char(c);
    engine::Lay_Out_Text(all + " \xc3\xa9\xc3\xbc", 40, 300, 1);
    for (int cp = 32; cp < 256; ++cp)
        for (float size : {20.0f, 120.0f}) Has_Quad(cp, size);
}

struct Font_Fixture : engine_ui_test::UI_Fixture {
    std::vector<std::string> warnings;
    // Declared after warnings, so the vector exists before the sink can write to it. The sink
    // holds this fixture's address, which is why the destructor must remove it.
    int sink = engine::Add_Log_Sink([this](engine::Log_Level level, const std::string& text) {
        if (level == engine::Log_Level::Warning) warnings.push_back(text);
    });
    ~Font_Fixture() { engine::Remove_Log_Sink(sink); }
};

}  // namespace

TEST(Font, The_Shipped_Font_Passes_Its_Checks_And_Draws) {
    const std::string font = Shipped_Font();
    ASSERT_FALSE(font.empty());
    EXPECT_EQ(engine::Check_Font_Tables(font), "");
    Font_Fixture f;
    ASSERT_TRUE(engine::Use_Font_Data(font, "shipped"));
    EXPECT_TRUE(Has_Quad('A', 40));
    EXPECT_TRUE(f.warnings.empty());
}

// A host that bakes the atlas ahead (the web page) defers it before the font is read: the font's
// loading keeps it deferred, no label bakes the atlas, and labels draw once the slices have finished it.
TEST(Font, A_Deferred_Atlas_Is_Baked_Only_Ahead_And_Then_Draws) {
    const std::string font = Shipped_Font();
    ASSERT_FALSE(font.empty());
    Font_Fixture f;
    struct Undefer {
        ~Undefer() { engine::Set_Font_Deferred(false); }
    } undefer;
    engine::Set_Font_Deferred(true);
    ASSERT_TRUE(engine::Use_Font_Data(font, "shipped"));
    EXPECT_FALSE(Has_Quad('A', 40));
    EXPECT_FALSE(Has_Quad('A', 40));  // still not baked by a label
    int slices = 1;
    while (!engine::Bake_Font_Ahead(0.5) && slices < 100000) ++slices;
    EXPECT_GT(slices, 1);
    EXPECT_TRUE(Has_Quad('A', 40));
    EXPECT_TRUE(f.warnings.empty());
}

// The game's content without the font, or with a damaged one: labels are drawn with the build's own copy.
// The font is loaded once a process, so each case looks from a process of its own.
TEST(Font, The_Build_s_Own_Font_Stands_In_For_One_Missing_Or_Damaged_In_The_Content) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    auto draw = [](bool damaged) {
        bool drawn = false;
        size_t warnings = 0;
        {
            Font_Fixture f;
            if (damaged) f.content->Put("fonts/DejaVuSans-Bold.ttf", Shipped_Font().substr(0, 40));
            drawn = Has_Quad('A', 40);
            warnings = f.warnings.size();
        }
        std::fprintf(stderr, "drawn %d, %zu warnings\n", drawn ? 1 : 0, warnings);
        std::exit(0);
    };
    EXPECT_EXIT(draw(false), testing::ExitedWithCode(0), "drawn 1, 0 warnings");
    EXPECT_EXIT(draw(true), testing::ExitedWithCode(0), "drawn 1, 1 warnings");
}

TEST(Font, A_Damaged_Font_Is_Refused_With_One_Warning_Naming_The_Damage) {
    const std::string font = Shipped_Font();
    ASSERT_FALSE(font.empty());
    struct Case {
        const char* damage;
        std::function<void(std::string&)> apply;
    };
    // Each case pairs one edit with words expected in the loader's message. For example, 40 bytes
    // hold the header and one 16-byte record but not a second, which would end at 44, and a glyf
    // table moved to the file's very end has no room for its data.
    const std::vector<Case> cases = {
        {"shorter than a font's header", [](std::string& d) { d.resize(8); }},
        {"the table directory runs past the file", [](std::string& d) { d.resize(40); }},
        {"table glyf runs past the file", [](std::string& d) { Put32(d, Entry(d, "glyf") + 8, uint32_t(d.size())); }},
        {"no cmap table", [](std::string& d) { d.replace(Entry(d, "cmap"), 4, "xxxx"); }},
        {"lies past the glyf table",
         [](std::string& d) {
             const size_t loca = Table(d, "loca");
             // Glyph 7's offset is set to a huge value in whichever width this font uses, 4 bytes
             // or 2 per entry.
             if (U16(d, Table(d, "head") + 50) == 1)
                 Put32(d, loca + 4 * 7, 0x7fffffff);
             else
                 Put16(d, loca + 2 * 7, 0xffff);
         }},
        {"contains itself",
         [](std::string& d) {
             const uint32_t g = First_Glyph(d, true);
             // After the 10-byte glyph header come the first component's flags and then, at byte
             // 12, its glyph number. Pointing it at its own glyph makes an endless loop for a
             // reader that just follows it.
             Put16(d, Glyph(d, g) + 12, g);
         }},
        {"instructions run past the glyph",
         [](std::string& d) {
             const uint32_t g = First_Glyph(d, false);
             const size_t at = Glyph(d, g);
             // The instruction length sits after the header and one 2-byte end point per contour:
             // with two contours, at byte 10 + 4 = 14.
             Put16(d, at + 10 + 2 * U16(d, at), 0xffff);
         }},
        {"contour ends out of order",
         [](std::string& d) {
             uint32_t g = 1;
             while (!(int16_t(U16(d, Glyph(d, g))) > 1)) ++g;  // a glyph of two contours or more
             // Byte 12 is the end point of the second contour. Zero can't lie beyond the first
             // contour's end, so the order is broken.
             Put16(d, Glyph(d, g) + 12, 0);
         }},
        {"the character map's directory runs past it", [](std::string& d) { Put16(d, Table(d, "cmap") + 2, 0xffff); }},
        {"units per em out of range", [](std::string& d) { Put16(d, Table(d, "head") + 18, 0); }},
    };
    for (const auto& c : cases) {
        // A fresh copy for each case, so damage never adds up and the message can be tied to a
        // single edit.
        std::string damaged = font;
        c.apply(damaged);
        const std::string found = engine::Check_Font_Tables(damaged);
        EXPECT_NE(found.find(c.damage), std::string::npos) << c.damage << ": found \"" << found << "\"";
        Font_Fixture f;
        EXPECT_FALSE(engine::Use_Font_Data(damaged, std::string("case ") + c.damage));
        Use_Everything();  // the build's own font stands in, no crash
        // Counted after the text has been used, so it also shows that falling back to the other
        // font adds no further warnings.
        ASSERT_EQ(f.warnings.size(), 1u) << c.damage;
        EXPECT_NE(f.warnings[0].find(c.damage), std::string::npos) << f.warnings[0];
    }
}

// Twenty changed bytes anywhere: the font is refused, or it draws without reading outside itself.
TEST(Font, Random_Damage_Never_Crashes_The_Loader) {
    const std::string font = Shipped_Font();
    ASSERT_FALSE(font.empty());
    int refused = 0;
    for (unsigned seed = 1; seed <= 40; ++seed) {
        // Seeded by the loop's number, so a failing round can be repeated exactly; the same number
        // goes into the font's name for the log.
        std::mt19937 random(seed);
        std::string damaged = font;
        for (int i = 0; i < 20; ++i) damaged[random() % damaged.size()] = char(random());
        Font_Fixture f;
        if (!engine::Use_Font_Data(damaged, "seed " + std::to_string(seed))) ++refused;
        Use_Everything();
    }
    // Recorded and not checked, because either outcome is acceptable for a given seed.
    RecordProperty("refused", refused);
}

// The fuzz target's seeds reach past the checks into baking and kerning.
TEST(Font, The_Fuzz_Seeds_Are_Sound_Fonts) {
    for (const char* seed : {"boxes.ttf", "boxes_kerned.ttf"}) {
        const auto data =
            engine::Directory_Content(engine::Default_Content_Dir() + "/../tests/fuzz/corpus/fuzz_font_loader")
                .Read(seed);
        ASSERT_TRUE(data) << seed;
        EXPECT_EQ(engine::Check_Font_Tables(*data), "") << seed;
        Font_Fixture f;
        ASSERT_TRUE(engine::Use_Font_Data(*data, seed));
        EXPECT_TRUE(Has_Quad('C', 40)) << seed;
    }
}

// Outline boxes turned inside out (sound tables, absurd headers) are left out, not packed.
TEST(Font, Glyphs_With_Boxes_Inside_Out_Are_Not_Drawn) {
    std::string font = Shipped_Font();
    ASSERT_FALSE(font.empty());
    for (uint32_t g = 1; g < U16(font, Table(font, "maxp") + 4); ++g)
        if (Glyph(font, g) != Glyph(font, g + 1)) {
            Put16(font, Glyph(font, g) + 2, 0x7fff);  // xMin 32767
            Put16(font, Glyph(font, g) + 6, 0x8000);  // xMax -32768
        }
    Font_Fixture f;
    ASSERT_TRUE(engine::Use_Font_Data(font, "wide"));
    EXPECT_FALSE(Has_Quad('A', 120));
}

// Inputs the fuzzer found that once read outside the font, kept in its corpus.
TEST(Font, Fuzzer_Finds_Are_Refused_Or_Drawn_Safely) {
    const std::string corpus = engine::Default_Content_Dir() + "/../tests/fuzz/corpus/fuzz_font_loader";
    const auto last_contour = engine::Directory_Content(corpus).Read("last_contour_one_point_off_the_curve.ttf");
    ASSERT_TRUE(last_contour);
    EXPECT_NE(engine::Check_Font_Tables(*last_contour).find("its last contour is one point off the curve"),
              std::string::npos);
    const auto cycle = engine::Directory_Content(corpus).Read("composite_without_offsets_contains_itself.ttf");
    ASSERT_TRUE(cycle);
    EXPECT_NE(engine::Check_Font_Tables(*cycle).find("contains itself"), std::string::npos);
    const auto by_points = engine::Directory_Content(corpus).Read("composite_placed_by_matching_points.ttf");
    ASSERT_TRUE(by_points);
    EXPECT_NE(engine::Check_Font_Tables(*by_points).find("placed by matching points"), std::string::npos);
    for (const char* inside_out : {"glyph_box_inside_out.ttf", "glyph_box_inside_out_by_less_than_its_padding.ttf",
                                   "glyph_outline_outside_its_box.ttf"}) {
        const auto data = engine::Directory_Content(corpus).Read(inside_out);
        ASSERT_TRUE(data) << inside_out;
        Font_Fixture f;
        // These files may be accepted or refused. An accepted one is put through layout and
        // baking, where its odd boxes would matter.
        if (engine::Use_Font_Data(*data, inside_out)) Use_Everything();
    }
}

// A composite's offset moves its component's points: past 16 bits stb_truetype's conversion is undefined.
TEST(Font, A_Composite_Moved_Out_Of_The_Coordinate_Range_Is_Refused) {
    const std::string corpus = engine::Default_Content_Dir() + "/../tests/fuzz/corpus/fuzz_font_loader";
    const auto seed = engine::Directory_Content(corpus).Read("boxes.ttf");
    ASSERT_TRUE(seed);
    struct Case {
        int dx;  // the offset of "C"'s second part, a triangle 600 wide
        bool refused;
    };
    // The triangle's width counts as well as the offset: 32000 + 600 = 32600 stays below the
    // 16-bit limit of 32767, while 32700 + 600 = 33300 passes it. The lowest 16-bit value is
    // allowed, as the width extends back towards zero.
    for (const Case c : {Case{32000, false}, Case{32700, true}, Case{-32768, false}}) {
        std::string font = *seed;
        // Glyph 3 is "C". Its header takes 10 bytes and its first part 8, and the second part's
        // flags and glyph number take 4 more, so the x offset is at byte 22. Negative values are
        // stored in two's complement: -32768 becomes 0x8000.
        Put16(font, Glyph(font, 3) + 10 + 8 + 4, uint16_t(int16_t(c.dx)));
        const std::string found = engine::Check_Font_Tables(font);
        EXPECT_EQ(found.find("outside the coordinate range") != std::string::npos, c.refused) << c.dx << ": " << found;
        Font_Fixture f;
        EXPECT_EQ(engine::Use_Font_Data(font, "moved"), !c.refused) << c.dx;
        Use_Everything();
        EXPECT_EQ(f.warnings.size(), c.refused ? 1u : 0u) << c.dx;
    }
    const auto moved = engine::Directory_Content(corpus).Read("composite_moved_out_of_range.ttf");
    ASSERT_TRUE(moved);
    EXPECT_NE(engine::Check_Font_Tables(*moved).find("outside the coordinate range"), std::string::npos);
}
