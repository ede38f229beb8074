#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "engine/core/content.h"
#include "engine/core/json_reader.h"
#include "engine/core/scene_loader.h"

namespace {

using nlohmann::json;

// Equal as the loader sees values: the same types (1, 1u and 1.0 are three), the same bits of every
// double (so -0.0 is not 0.0), the same keys in the same order.
std::string Difference(const json& a, const json& b, const std::string& at = "") {
    if (a.type() != b.type()) return at + ": " + a.type_name() + " against " + b.type_name();
    switch (a.type()) {
        case json::value_t::object: {
            if (a.size() != b.size())
                return at + ": " + std::to_string(a.size()) + " keys against " + std::to_string(b.size());
            for (auto x = a.begin(), y = b.begin(); x != a.end(); ++x, ++y) {
                if (x.key() != y.key()) return at + ": key " + x.key() + " against " + y.key();
                if (auto d = Difference(x.value(), y.value(), at + "/" + x.key()); !d.empty()) return d;
            }
            return "";
        }
        case json::value_t::array: {
            if (a.size() != b.size())
                return at + ": " + std::to_string(a.size()) + " items against " + std::to_string(b.size());
            for (std::size_t i = 0; i < a.size(); ++i)
                if (auto d = Difference(a[i], b[i], at + "/" + std::to_string(i)); !d.empty()) return d;
            return "";
        }
        case json::value_t::number_float: {
            const double x = a.get<double>(), y = b.get<double>();
            return std::memcmp(&x, &y, sizeof x) == 0 ? "" : at + ": " + a.dump() + " against " + b.dump();
        }
        default: return a == b ? "" : at + ": " + a.dump() + " against " + b.dump();
    }
}

std::string Read_File(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Every shipped file reads to what nlohmann's parser makes of it, and the level files (scenes and
// prefabs, most of a level's load) are all taken by the plain reader.
TEST(Json_Reader, Reads_Every_Shipped_File_As_Nlohmann_Does) {
    int read = 0, levels = 0;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(engine::Default_Content_Dir())) {
        if (entry.path().extension() != ".json") continue;
        const std::string text = Read_File(entry.path());
        const json reference = json::parse(text, nullptr, false);
        const auto plain = engine::Read_Plain_Json(text);
        const bool level_file = entry.path().string().find("/levels/") != std::string::npos;
        if (level_file) {
            ++levels;
            EXPECT_TRUE(plain) << entry.path() << " was left to nlohmann's parser";
        }
        if (!plain) continue;
        ++read;
        EXPECT_EQ(Difference(*plain, reference), "") << entry.path();
    }
    EXPECT_GT(levels, 20);
    EXPECT_GE(read, levels);
}

// Texts at the edges of the grammar and of number reading: the plain reader either makes exactly
// nlohmann's value or leaves the text to it; malformed texts are always left to it.
TEST(Json_Reader, Agrees_With_Nlohmann_Or_Leaves_The_Text_To_It) {
    struct Case {
        const char* text;
        bool plain;  // read by the plain reader
    };
    const Case cases[] = {
        {"0", true},
        {"-0", true},
        {"-0.0", true},
        {"0.0", true},
        {"123456789012345678", true},
        {"-123456789012345678", true},
        {"1234567890123456789", false},
        {"18446744073709551616", false},
        {"0.1", true},
        {"-2.5e-3", true},
        {"1E+2", true},
        {"1e22", true},
        {"1e23", true},
        {"0.30000000000000004", true},
        {"1.7976931348623157e308", true},
        {"5e-324", true},
        {"2.2250738585072014e-308", true},
        {"123456789.012345678", true},
        {"0.000000000000000000000000000001", true},
        {"1.000000000000000000001", false},
        {"1e400", false},
        {"0e99999999999", true},
        {"  {\"a\" : [1, 2.0, -3, true, false, null, \"x\"] , \"b\":{}}\n", true},
        {"{\"a\": 1, \"b\": 2, \"a\": 3}", true},
        {"[[], {}, [[]], \"\"]", true},
        {"\"tab\\t quote\\\" slash\\/ back\\\\ \\b\\f\\n\\r\"", true},
        {"\"\\u00e9\"", false},
        {"\"\xc3\xa9\"", false},
        {"\xef\xbb\xbf{}", false},
        // Malformed: nlohmann's parser says where.
        {"", false},
        {"   ", false},
        {"{", false},
        {"{\"a\"}", false},
        {"{\"a\" 1}", false},
        {"{\"a\": 1,}", false},
        {"{a: 1}", false},
        {"[1,]", false},
        {"[1 2]", false},
        {"[1] x", false},
        {"01", false},
        {"1.", false},
        {".5", false},
        {"-", false},
        {"1e", false},
        {"1e+", false},
        {"tru", false},
        {"truex", false},
        {"nul", false},
        {"\"open", false},
        {"\"a\x01\"", false},
        {"\"\\x\"", false},
        {"[1]]", false},
    };
    for (const auto& c : cases) {
        const json reference = json::parse(c.text, nullptr, false);
        const auto plain = engine::Read_Plain_Json(c.text);
        EXPECT_EQ(plain.has_value(), c.plain) << c.text;
        if (plain) {
            EXPECT_EQ(Difference(*plain, reference), "") << c.text;
        }
    }
    const std::string deep = std::string(300, '[') + std::string(300, ']');
    EXPECT_FALSE(engine::Read_Plain_Json(deep));
    std::string error;
    EXPECT_TRUE(engine::Parse_Json_With_Position(deep, &error)) << "nlohmann's parser takes what is too deep for ours";
}

// Spaces and string characters are read eight at a time: whatever stops a run (a quote, an escape, a
// control or non-ASCII byte, the end) is found at every place inside and across those eight.
TEST(Json_Reader, Runs_Of_Spaces_And_Characters_Stop_Where_Nlohmann_Stops) {
    const std::string stops[] = {"\"", "\\n\"", "\\q\"", "\x01\"", "\x7f\"", "\xc3\xa9\"", "\x80\"", ""};
    int read = 0;
    for (int before = 0; before < 20; ++before)
        for (const std::string& stop : stops)
            for (int after : {0, 3, 9}) {
                const std::string text = "[\"" + std::string(before, 'a') + stop + std::string(after, ' ') + "]";
                const json reference = json::parse(text, nullptr, false);
                const auto plain = engine::Read_Plain_Json(text);
                if (reference.is_discarded()) {
                    EXPECT_FALSE(plain) << text;
                }
                if (plain) {
                    ++read;
                    EXPECT_EQ(Difference(*plain, reference), "") << text;
                }
            }
    for (int before = 0; before < 20; ++before)
        for (const char* tail : {"1]", "\n 1]", "\t1 ]", " ", "1", "x]"})
            for (int inside = 0; inside < 12; ++inside) {
                const std::string text = std::string(before, ' ') + "[" + std::string(inside, ' ') + "\"s\"," +
                                         std::string(before, ' ') + tail;
                const json reference = json::parse(text, nullptr, false);
                const auto plain = engine::Read_Plain_Json(text);
                EXPECT_EQ(plain.has_value(), !reference.is_discarded()) << text;
                if (plain) {
                    ++read;
                    EXPECT_EQ(Difference(*plain, reference), "") << text;
                }
            }
    EXPECT_GT(read, 500);
}

// Whatever reads a text, a malformed one is reported as nlohmann's parser reports it.
TEST(Json_Reader, Malformed_Texts_Keep_Their_Messages) {
    struct Case {
        const char* text;
        const char* message;
    };
    const Case cases[] = {
        {"{\"a\": 1,}", "not valid JSON near byte 9 (at \"1,}\")"},
        {"[1 2]", "not valid JSON near byte 4 (at \"2\")"},
        {"1e400", "not valid JSON near byte 5 (at \"1e400\")"},
    };
    for (const auto& c : cases) {
        std::string error;
        EXPECT_FALSE(engine::Parse_Json_With_Position(c.text, &error)) << c.text;
        EXPECT_EQ(error, c.message) << c.text;
    }
}

}  // namespace
