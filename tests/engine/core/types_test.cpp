/*
 * Checks how described types find, read and write their fields, and how colours are parsed from
 * text. Register_Type runs a callback that names the members, Find_Type gives the resulting
 * Type_Info, and Find_Field looks a member up by name. The tests use that order, and in places
 * look a name up before it is described. The reading tests then feed JSON values in and check the
 * result, the error and what stays untouched on refusal.
 */
#include <gtest/gtest.h>

#include "engine/core/component.h"
#include "engine/core/fields.h"

namespace {

// Described in two goes: First at registration, Second through a later builder.
struct Late_Record {
    int First = 0;
    int Second = 0;
};

// Registered after the class that inherits from it, so for a while the derived type names a base
// that has no description.
class Late_Base : public engine::Component {
public:
    float Speed = 0;
};

class Late_Derived : public Late_Base {
public:
    float Size = 0;
};

// Field look-ups are kept per type: a field or a described base that comes after a look-up is found.
TEST(Type_Info, Finds_Fields_Described_After_It_Was_Asked) {
    engine::Register_Type<Late_Record>(
        "Late_Record", 0, [](engine::Type_Builder<Late_Record>& field) { field("First", &Late_Record::First); });
    // Find_Type hands out a const description, while the builder below needs one it can add to.
    auto* record = const_cast<engine::Type_Info*>(engine::Find_Type(typeid(Late_Record)));
    ASSERT_NE(record, nullptr);
    EXPECT_NE(record->Find_Field("First"), nullptr);
    // This miss is part of the test. If the answer were kept as final, the look-up after Second is
    // added would fail too.
    EXPECT_EQ(record->Find_Field("Second"), nullptr);
    engine::Type_Builder<Late_Record> more(*record);
    more("Second", &Late_Record::Second);
    ASSERT_NE(record->Find_Field("Second"), nullptr);
    // Checking the names shows that each look-up gives the right entry, not merely some entry,
    // after the set of fields has grown.
    EXPECT_EQ(record->Find_Field("Second")->name, "Second");
    EXPECT_EQ(record->Find_Field("First")->name, "First");

    engine::Register_Type<Late_Derived>("Late_Derived", 0, [](engine::Type_Builder<Late_Derived>& field) {
        field.Inherit<Late_Base>();
        field("Size", &Late_Derived::Size);
    });
    const engine::Type_Info* derived = engine::Find_Type(typeid(Late_Derived));
    ASSERT_NE(derived, nullptr);
    EXPECT_EQ(derived->Find_Field("Speed"), nullptr);  // the base is not described yet
    engine::Register_Type<Late_Base>("Late_Base", 0,
                                     [](engine::Type_Builder<Late_Base>& field) { field("Speed", &Late_Base::Speed); });
    ASSERT_NE(derived->Find_Field("Speed"), nullptr);
    // The same pointer, so the derived type passes on the base's own field instead of a copy.
    EXPECT_EQ(derived->Find_Field("Speed"), engine::Find_Type(typeid(Late_Base))->Find_Field("Speed"));
    // A name has to match in full: neither a beginning of Speed nor an empty name finds anything.
    EXPECT_EQ(derived->Find_Field("Spee"), nullptr);
    EXPECT_EQ(derived->Find_Field(""), nullptr);
}

}  // namespace

namespace {

// Colours as authored: "#rrggbb" or "#rrggbbaa", either case; anything else is refused and leaves
// the colour as it was.
TEST(Type_Info, Reads_Colours_As_Authored_And_Refuses_Others) {
    struct Case {
        const char* text;
        bool read;
        // Left empty for refused texts, where the starting colour is expected instead.
        engine::Color color;
    };
    // In #ff8000 the pairs are 255, 128 and 0, giving 1, 128/255 and 0, with alpha 1 when left
    // out. The refused ones include a letter past f, the characters next to the digit and letter
    // ranges in ASCII (: after 9, @ before A, ` before a), five and seven digits, a missing #, and
    // a byte outside ASCII.
    const Case cases[] = {
        {"#ff8000", true, {1, 128 / 255.0f, 0, 1}},
        {"#fF80A0", true, {1, 128 / 255.0f, 160 / 255.0f, 1}},
        {"#00000080", true, {0, 0, 0, 128 / 255.0f}},
        {"#ff80g0", false, {}},
        {"#ff80:0", false, {}},
        {"#ff80`0", false, {}},
        {"#ff80@0", false, {}},
        {"#ff800", false, {}},
        {"#ff8000f", false, {}},
        {"ff8000", false, {}},
        {"#ff8000\xc3", false, {}},
    };
    // Half in each channel, which none of the expected colours has (128/255 is about 0.502), so a
    // refused text that wrote even one channel shows up.
    const engine::Color before(0.5f);
    for (const Case& c : cases) {
        engine::Color out = before;
        EXPECT_EQ(engine::Parse_Color(nlohmann::json(c.text), out), c.read) << c.text;
        const engine::Color expected = c.read ? c.color : before;
        for (int i = 0; i < 4; ++i) EXPECT_EQ(out[i], expected[i]) << c.text << " channel " << i;
    }
}

}  // namespace

namespace {

// A field described by a getter and a setter: the loader hands the setter the whole value read (a vector
// authored as an array, a number checked by the setter), and a value that does not read calls nothing.
class Guarded : public engine::Component {
public:
    const engine::Vec3& Offset() const { return offset_; }
    // Counts its calls, so the test can tell a value that was refused from one that was set to
    // what it already was.
    void Set_Offset(const engine::Vec3& offset) {
        offset_ = offset;
        ++sets;
    }
    int Count() const { return count_; }
    void Set_Count(int count) {
        // Negative counts become 0 here in the setter; to the loader -7 is a good integer and
        // gives no error.
        count_ = count < 0 ? 0 : count;
        ++sets;
    }
    int sets = 0;

private:
    // The starting values here and below are what the cases expect for a field that was not set.
    engine::Vec3 offset_{1, 2, 3};
    int count_ = 4;
};

// Reading a field needs a context. The two fields tested hold no references, so both answers can
// be empty.
struct No_References : engine::Load_Context {
    void Defer_Reference(const std::string&, std::function<std::string(engine::Object*)>) override {}
    bool Prefab_Exists(const std::string&) const override { return false; }
};

TEST(Type_Info, Reads_Fields_Through_Setters_And_Writes_Them_From_Getters) {
    engine::Register_Type<Guarded>("Guarded", 0, [](engine::Type_Builder<Guarded>& field) {
        field("Offset", &Guarded::Offset, &Guarded::Set_Offset);
        field("Count", &Guarded::Count, &Guarded::Set_Count);
    });
    const engine::Type_Info* type = engine::Find_Type(typeid(Guarded));
    ASSERT_NE(type, nullptr);
    struct Case {
        const char* field;
        nlohmann::json value;
        std::string error;
        engine::Vec3 offset;
        int count;
    };
    // Each row gives the whole state expected afterwards, so a read that touched the other field
    // fails. A wrong length, a string among the numbers and a fraction for an integer are refused
    // before the setter.
    const Case cases[] = {
        {"Offset", nlohmann::json::array({4, 5, 6}), "", {4, 5, 6}, 4},
        {"Offset", nlohmann::json::array({4, 5}), "expected an array of 3 numbers", {1, 2, 3}, 4},
        {"Offset", nlohmann::json::array({4, 5, "six"}), "expected an array of 3 numbers", {1, 2, 3}, 4},
        {"Count", 7, "", {1, 2, 3}, 7},
        {"Count", -7, "", {1, 2, 3}, 0},
        {"Count", 1.5, "expected an integer", {1, 2, 3}, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.field) + " " + c.value.dump());
        Guarded guarded;
        No_References context;
        const engine::Field_Info* field = type->Find_Field(c.field);
        ASSERT_NE(field, nullptr);
        EXPECT_EQ(field->read(static_cast<engine::Component*>(&guarded), c.value, context), c.error);
        // One call for a whole vector, not one per component, and none when there is an error.
        EXPECT_EQ(guarded.sets, c.error.empty() ? 1 : 0);
        EXPECT_EQ(guarded.Offset(), c.offset);
        EXPECT_EQ(guarded.Count(), c.count);
        // Converted to the base before it becomes a void pointer: after that the type is lost, and
        // the address has to be the Component's, as in the read above.
        const void* self = static_cast<const engine::Component*>(&guarded);
        EXPECT_EQ(type->Find_Field("Offset")->write(self), nlohmann::json::array({c.offset.x, c.offset.y, c.offset.z}));
        EXPECT_EQ(type->Find_Field("Count")->write(self), c.count);
    }
}

}  // namespace
