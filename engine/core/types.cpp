/*
 * Keeps the process-wide table of described types and uses it to turn scene JSON into field
 * values, references and event calls, and to write values out as JSON. Add_Type stores a
 * description, then Add_Field, Add_Base and Add_Method extend it in place. Look-ups by name, type
 * or pointer type lead to the same stored Type_Info, and bases are resolved through the table
 * whenever a walk needs them. Reading goes from Read_Record through Find_Field to the field's own
 * reader, while references are handed to the Load_Context as callbacks that store their target
 * later.
 */
#include <array>
#include <map>
#include <unordered_map>

#include "engine/core/fields.h"
#include "engine/core/scene.h"

namespace engine {
namespace {
// storage owns the descriptions and the first three maps hold plain pointers to them. Each
// Type_Info has its own allocation, so those pointers, and the references Register_Type_Info gives
// out, stay valid while storage grows.
struct Registry {
    std::unordered_map<std::string, Type_Info*> by_name;
    std::map<std::type_index, Type_Info*> by_type;
    std::map<std::type_index, Type_Info*> by_pointer;
    std::vector<std::unique_ptr<Type_Info>> storage;
    std::map<std::type_index, std::vector<std::string>> enums;
};
// Built on the first call, so a registration made from another file's static initialiser finds the
// table ready.
Registry& The_Registry() {
    static Registry registry;
    return registry;
}
// Starts at 1 while a Type_Info's lookup_version_ starts at 0, so the first Find_Field builds its
// list. One count serves all types, because a field added to a base also changes what its derived
// types must find.
std::uint64_t described_version = 1;  // changes whenever a type is described or gains a field or a base
}  // namespace

// Duplicates are not refused: a second registration under the same name or type takes over the map
// entries, while the first stays in storage and is still listed by All_Types.
Type_Info& Register_Type_Info(Type_Info info) {
    auto& r = The_Registry();
    ++described_version;
    r.storage.push_back(std::make_unique<Type_Info>(std::move(info)));
    Type_Info* stored = r.storage.back().get();
    r.by_name[stored->name] = stored;
    r.by_type[stored->type] = stored;
    r.by_pointer[stored->pointer_type] = stored;
    return *stored;
}

const Type_Info* Find_Type(const std::string& name) {
    auto& r = The_Registry();
    auto it = r.by_name.find(name);
    return it == r.by_name.end() ? nullptr : it->second;
}

const Type_Info* Find_Type(std::type_index type) {
    auto& r = The_Registry();
    auto it = r.by_type.find(type);
    return it == r.by_type.end() ? nullptr : it->second;
}

const Type_Info* Find_Type_By_Pointer(std::type_index pointer_type) {
    auto& r = The_Registry();
    auto it = r.by_pointer.find(pointer_type);
    return it == r.by_pointer.end() ? nullptr : it->second;
}

std::vector<const Type_Info*> All_Types() {
    std::vector<const Type_Info*> out;
    for (auto& t : The_Registry().storage) out.push_back(t.get());
    return out;
}

std::string Field_Info::read(void* self, const nlohmann::json& value, Load_Context& context) const {
    return read_field(*this, self, value, context);
}

nlohmann::json Field_Info::write(const void* self) const { return write_field(*this, self); }

Callback<> Method_Info::bind(Component* self) const { return bind_operation(*this, self); }

// Searches a flat list of own and inherited fields that is rebuilt when described_version has
// moved on. The list points into the fields vectors, which may move their elements as they grow,
// so code that adds a field or base must change the version too, or stale pointers would be
// followed here.
const Field_Info* Type_Info::Find_Field(const std::string& field_name) const {
    if (lookup_version_ != described_version) {
        lookup_.clear();
        for (const Field_Info* f : All_Fields())
            lookup_.push_back({f->name.size(), f->name.empty() ? '\0' : f->name[0], f});
        lookup_version_ = described_version;
    }
    const char first = field_name.empty() ? '\0' : field_name[0];
    // Length and first letter rule out most names before the text is compared: looking for
    // "speed", "size" fails on length, while "scale" (also five letters and an s) needs the full
    // comparison. Own fields come first in the list, so they win over a base's field of the same
    // name.
    for (const Field_Entry& entry : lookup_)
        if (entry.size == field_name.size() && entry.first == first && entry.field->name == field_name)
            return entry.field;
    return nullptr;
}

// Walks the methods directly, own before bases and depth first, with no list kept between calls.
// That is why Add_Method need not change described_version.
const Method_Info* Type_Info::Find_Method(const std::string& method_name) const {
    for (const auto& m : methods)
        if (m.name == method_name) return &m;
    for (auto base : bases)
        if (const Type_Info* b = engine::Find_Type(base))
            if (const Method_Info* m = b->Find_Method(method_name)) return m;
    return nullptr;
}

// Own fields, then each base's in the order the bases were added, recursively. A base that is not
// described is skipped. The pointers hold only until one of these types gains another field.
std::vector<const Field_Info*> Type_Info::All_Fields() const {
    std::vector<const Field_Info*> out;
    for (const auto& f : fields) out.push_back(&f);
    for (auto base : bases)
        if (const Type_Info* b = engine::Find_Type(base))
            for (const Field_Info* f : b->All_Fields()) out.push_back(f);
    return out;
}

void Register_Enum_Names(std::type_index type, std::initializer_list<const char*> names) {
    The_Registry().enums[type] = std::vector<std::string>(names.begin(), names.end());
}

const std::vector<std::string>* Enum_Names(std::type_index type) {
    auto& e = The_Registry().enums;
    auto it = e.find(type);
    return it == e.end() ? nullptr : &it->second;
}

std::string Reference_Path(const Object* object) { return object ? object->Path() : std::string(); }

// Takes "#rrggbb" or "#rrggbbaa" in either letter case. "#ff8000" gives r = 255/255 = 1, g = (8 *
// 16 + 0)/255, about 0.5, and b = 0. `out` is written only once every digit has been accepted, so
// a bad text leaves it as it was.
bool Parse_Color(const nlohmann::json& value, Color& out) {
    if (!value.is_string()) return false;
    const std::string& text = value.get_ref<const std::string&>();
    if ((text.size() != 7 && text.size() != 9) || text[0] != '#') return false;
    // Digit values by character code, made at compile time; -1 marks a character that is no hex
    // digit.
    static constexpr auto digits = [] {
        std::array<signed char, 256> value{};
        value.fill(-1);
        for (int i = 0; i < 10; ++i) value['0' + i] = static_cast<signed char>(i);
        for (int i = 0; i < 6; ++i) value['a' + i] = value['A' + i] = static_cast<signed char>(10 + i);
        return value;
    }();
    auto hex = [&](size_t at, float& channel) {
        // Through unsigned char, because a plain char may be negative for non-ASCII bytes and
        // would index before the table.
        const int high = digits[static_cast<unsigned char>(text[at])];
        const int low = digits[static_cast<unsigned char>(text[at + 1])];
        if (high < 0 || low < 0) return false;
        channel = static_cast<float>(high * 16 + low) / 255.0f;
        return true;
    };
    Color c(1);
    if (!hex(1, c.r) || !hex(3, c.g) || !hex(5, c.b)) return false;
    if (text.size() == 9 && !hex(7, c.a)) return false;
    out = c;
    return true;
}

// Walks from the component's type up through its described bases. Types are compared by address,
// which works because `type` is expected to be the table's own entry and not a copy. A type with
// no description yields null and is passed over.
bool Is_Of_Type(const Component& component, const Type_Info& type) {
    std::vector<const Type_Info*> pending{Find_Type(typeid(component))};
    while (!pending.empty()) {
        const Type_Info* t = pending.back();
        pending.pop_back();
        if (!t) continue;
        if (t == &type) return true;
        for (auto base : t->bases) pending.push_back(Find_Type(base));
    }
    return false;
}

namespace detail {
// Returns the stored entry, not the local one, so the fields, bases and methods added through it
// afterwards reach the table.
Type_Info& Add_Type(const char* name, int execution_order, std::type_index type, std::type_index pointer_type,
                    decltype(Type_Info::create) create, decltype(Type_Info::from_component) from_component,
                    decltype(Type_Info::to_component) to_component) {
    Type_Info info;
    info.name = name;
    info.execution_order = execution_order;
    info.type = type;
    info.pointer_type = pointer_type;
    info.create = create;
    info.from_component = from_component;
    info.to_component = to_component;
    return Register_Type_Info(std::move(info));
}

// The bytes of `member` are copied and later interpreted by the given functions, so these must
// agree on what was passed. member_size may be at most the size of Field_Info::member, four
// pointers.
void Add_Field(Type_Info& info, const char* name, decltype(Field_Info::read_field) read,
               decltype(Field_Info::write_field) write, decltype(Field_Info::locate) locate, const void* member,
               size_t member_size) {
    ++described_version;
    Field_Info& field = info.fields.emplace_back();
    field.name = name;
    field.read_field = read;
    field.write_field = write;
    field.locate = locate;
    std::memcpy(field.member, member, member_size);
}

// Only the type's index is kept, so the base may be described after the type that names it;
// registering it changes the version and the next Find_Field picks its fields up.
void Add_Base(Type_Info& info, std::type_index base) {
    ++described_version;
    info.bases.push_back(base);
}

// As with fields, the operation is kept as raw bytes that `bind` must know how to read, here with
// room for two pointers.
void Add_Method(Type_Info& info, const char* name, decltype(Method_Info::bind_operation) bind, const void* operation,
                size_t operation_size) {
    Method_Info& method = info.methods.emplace_back();
    method.name = name;
    method.bind_operation = bind;
    std::memcpy(method.operation, operation, operation_size);
}

// The first living component, in the object's order, that converts to the wanted type. The result
// is the pointer from_component made, not the Component*, since the two addresses can differ.
void* Find_Component_By_Pointer_Type(Object& object, std::type_index pointer_type) {
    const Type_Info* info = Find_Type_By_Pointer(pointer_type);
    if (!info || !info->from_component) return nullptr;
    for (int i = 0; i < object.Component_Count(); ++i) {
        Component* c = object.Component_At(i);
        if (c->Is_Destroyed()) continue;
        if (void* found = info->from_component(c)) return found;
    }
    return nullptr;
}

// Stores nothing yet: the callback runs when the context resolves `path`, and `slot` must stay at
// its address until then. A null pointer_type means the field refers to the object itself. The
// path is captured by value for the error text.
void Defer_Pointer(Load_Context& context, const std::string& path, void* slot, const std::type_info* pointer_type,
                   void (*store)(void* slot, void* target)) {
    context.Defer_Reference(path, [slot, pointer_type, store, path](Object* object) -> std::string {
        void* found = pointer_type ? Find_Component_By_Pointer_Type(*object, *pointer_type) : object;
        if (!found) return "\"" + path + "\" has no component of the field's type";
        store(slot, found);
        return "";
    });
}

// A component is written as its owner's path, so reading it back finds the first matching
// component on that object. A null target, an undescribed type or a destroyed component is written
// as null.
nlohmann::json Write_Component_Reference(const void* target, std::type_index pointer_type) {
    const Type_Info* info = Find_Type_By_Pointer(pointer_type);
    if (!target || !info || !info->to_component) return nullptr;
    Component* c = info->to_component(const_cast<void*>(target));
    if (c->Is_Destroyed()) return nullptr;
    return Reference_Path(&c->Owner());
}

// Sets only the fields that appear in `value`; the others keep what they had. It stops at the
// first error, with earlier fields already set. Nested records each put their own name in front,
// as in "Outer.inner: Inner.x: unknown field".
std::string Read_Record(std::type_index type, void* self, const nlohmann::json& value, Load_Context& context) {
    const Type_Info* info = Find_Type(type);
    if (!info) return "this field's type cannot be authored";
    if (!value.is_object()) return "expected an object with the fields of " + info->name;
    for (auto it = value.begin(); it != value.end(); ++it) {
        const Field_Info* field = info->Find_Field(it.key());
        if (!field) return info->name + "." + it.key() + ": unknown field";
        if (auto error = field->read(self, it.value(), context); !error.empty())
            return info->name + "." + it.key() + ": " + error;
    }
    return "";
}

nlohmann::json Write_Record(std::type_index type, const void* self) {
    const Type_Info* info = Find_Type(type);
    if (!info) return nullptr;
    nlohmann::json out = nlohmann::json::object();
    for (const Field_Info* f : info->All_Fields()) out[f->name] = f->write(self);
    return out;
}

// An authored call: {"target": "Object/Path", "call": "Type.Operation"}.
std::string Read_Event(Event& event, const nlohmann::json& value, Load_Context& context) {
    // Authored calls replace the event's earlier ones, and these are gone even if an error
    // follows.
    event.Clear();
    if (!value.is_array()) return "expected an array of {\"target\", \"call\"}";
    for (size_t i = 0; i < value.size(); ++i) {
        const auto& entry = value[i];
        const std::string where = "[" + std::to_string(i) + "]: ";
        if (!entry.is_object() || !entry.contains("target") || !entry.contains("call") ||
            !entry["target"].is_string() || !entry["call"].is_string())
            return where + "expected {\"target\": path, \"call\": \"Type.Operation\"}";
        const std::string call = entry["call"].get<std::string>();
        // Split at the first dot: "Door.Open" gives type "Door" and operation "Open".
        const auto dot = call.find('.');
        if (dot == std::string::npos) return where + "expected \"Type.Operation\", got \"" + call + "\"";
        const std::string type_name = call.substr(0, dot), method_name = call.substr(dot + 1);
        const Type_Info* type = Find_Type(type_name);
        if (!type) return where + "unknown component type \"" + type_name + "\"";
        const Method_Info* method = type->Find_Method(method_name);
        if (!method) return where + type_name + " has no operation \"" + method_name + "\"";
        // Reserve the slot now so the calls keep their authored order.
        event.Add(Callback<>());
        const size_t slot = event.Calls().size() - 1;
        Event* target_event = &event;
        // Type and operation are checked at once, the target only when the path is resolved. The
        // callback keeps the event's address and the call's index, so until then the event must
        // not move and its calls must keep their positions.
        context.Defer_Reference(entry["target"].get<std::string>(),
                                [target_event, slot, type, method, type_name](Object* object) -> std::string {
                                    for (int c = 0; c < object->Component_Count(); ++c) {
                                        Component* component = object->Component_At(c);
                                        if (Is_Of_Type(*component, *type)) {
                                            // The calls are copied, the reserved one is filled in,
                                            // and the event is rebuilt in the same order, so other
                                            // slots stay right whichever reference is resolved
                                            // first.
                                            auto calls = target_event->Calls();
                                            calls[slot] = method->bind(component);
                                            target_event->Clear();
                                            for (auto& each : calls) target_event->Add(each);
                                            return "";
                                        }
                                    }
                                    return "\"" + object->Name + "\" has no " + type_name;
                                });
    }
    return "";
}

// Writes just the number of calls, not the array that Read_Event takes.
nlohmann::json Write_Event(const Event& event) { return static_cast<int>(event.Calls().size()); }

}  // namespace detail
}  // namespace engine
