#pragma once
// Describing component and record types for the scene loader. In the type's .cpp:
//
//   ZORV_COMPONENT(Level_List, 0) { Field("Levels", &Level_List::Levels); }
//   ZORV_RECORD(Unlock_Info) { Field("Level", &Unlock_Info::Level); Field("Item", &Unlock_Info::Item); }
//   ZORV_ENUM(Level_Control::e_Level_Camera, "Cam_00", "Cam_01", "Cam_02");
//
// Field types: bool, integers, float, double, text, glm vectors ([x, y, z]), quaternions (Euler
// degrees), colours ([r, g, b, a] or "#rrggbb"), enumerations (number or name), references to
// objects and components (a path, or null), prefabs (a name), authored events, vectors of any of
// these, and described records.
#include <array>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>
#include <type_traits>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/object.h"
#include "engine/core/types.h"

namespace engine {

// A prefab by its manifest name, instantiated with Instantiate().
struct Prefab {
    // Empty means no prefab, which is read from and written as null.
    std::string Name;
    explicit operator bool() const { return !Name.empty(); }
};
Object* Instantiate(const Prefab& prefab, Object* parent = nullptr);

// What the loader offers a field while it reads one object.
struct Load_Context {
    virtual ~Load_Context() = default;
    // Resolved once the whole scene is built; `assign` returns an error text or "".
    virtual void Defer_Reference(const std::string& path, std::function<std::string(Object*)> assign) = 0;
    // Asked during the read itself, so an unknown prefab name fails at once, while a reference
    // path is judged only after the build.
    virtual bool Prefab_Exists(const std::string& name) const = 0;
};

std::string Reference_Path(const Object* object);  // what a snapshot writes for a reference
bool Parse_Color(const nlohmann::json& value, Color& out);

template <class T, class = void>
struct Field_Codec;

namespace detail {
template <class T>
struct Is_Vector : std::false_type {};
// The second parameter lets a vector with a custom allocator match too.
template <class T, class A>
struct Is_Vector<std::vector<T, A>> : std::true_type {};

std::string Read_Record(std::type_index type, void* self, const nlohmann::json& value, Load_Context& context);
nlohmann::json Write_Record(std::type_index type, const void* self);
std::string Read_Event(Event& event, const nlohmann::json& value, Load_Context& context);
void* Find_Component_By_Pointer_Type(Object& object, std::type_index pointer_type);
// A reference field, filled once its path resolves: with the object itself when `pointer_type` is null,
// else with its component of that pointer type. One closure for every field type, not one each.
void Defer_Pointer(Load_Context& context, const std::string& path, void* slot, const std::type_info* pointer_type,
                   void (*store)(void* slot, void* target));
template <class T>
void Store_Pointer(void* slot, void* target) {
    *static_cast<T*>(slot) = static_cast<T>(target);
}
nlohmann::json Write_Component_Reference(const void* target, std::type_index pointer_type);
nlohmann::json Write_Event(const Event& event);
// Out of line, so each described type and field costs the registrations one call.
Type_Info& Add_Type(const char* name, int execution_order, std::type_index type, std::type_index pointer_type,
                    decltype(Type_Info::create) create, decltype(Type_Info::from_component) from_component,
                    decltype(Type_Info::to_component) to_component);
void Add_Field(Type_Info& info, const char* name, decltype(Field_Info::read_field) read,
               decltype(Field_Info::write_field) write, decltype(Field_Info::locate) locate, const void* member,
               size_t member_size);
void Add_Base(Type_Info& info, std::type_index base);
void Add_Method(Type_Info& info, const char* name, decltype(Method_Info::bind_operation) bind, const void* operation,
                size_t operation_size);
}  // namespace detail

template <class T>
std::string Read_Field_Value(T& out, const nlohmann::json& value, Load_Context& context) {
    if constexpr (std::is_same_v<T, bool>) {
        if (!value.is_boolean()) return "expected true or false";
        out = value.get<bool>();
    } else if constexpr (std::is_enum_v<T>) {
        if (value.is_number_integer()) {
            out = static_cast<T>(value.get<int>());
        } else if (value.is_string()) {
            // The registry keeps each list in place: found once, it is kept (a look-up by type compares names).
            static const std::vector<std::string>* found = nullptr;
            const auto* names = found ? found : (found = Enum_Names(typeid(T)));
            if (!names) return "expected a number";
            const std::string& text = value.get_ref<const std::string&>();
            for (size_t i = 0; i < names->size(); ++i)
                if ((*names)[i] == text) {
                    out = static_cast<T>(i);
                    return "";
                }
            return "unknown value \"" + text + "\"";
        } else {
            return "expected a number or a name";
        }
    } else if constexpr (std::is_integral_v<T>) {
        if (!value.is_number_integer()) return "expected an integer";
        const auto v = value.get<int64_t>();
        if (v < static_cast<int64_t>(std::numeric_limits<T>::min()) ||
            (v > 0 && static_cast<uint64_t>(v) > static_cast<uint64_t>(std::numeric_limits<T>::max())))
            return "integer out of range";
        out = static_cast<T>(v);
    } else if constexpr (std::is_floating_point_v<T>) {
        if (!value.is_number()) return "expected a number";
        out = value.get<T>();
    } else if constexpr (std::is_same_v<T, std::string>) {
        if (!value.is_string()) return "expected a text";
        out = value.get_ref<const std::string&>();
    } else if constexpr (std::is_same_v<T, Vec2> || std::is_same_v<T, Vec3> || std::is_same_v<T, Vec4>) {
        constexpr int n = T::length();
        if constexpr (n == 4) {
            if (value.is_string()) return Parse_Color(value, out) ? "" : "expected a colour \"#rrggbb\"";
        }
        if (!value.is_array() || static_cast<int>(value.size()) != n)
            return "expected an array of " + std::to_string(n) + " numbers";
        for (int i = 0; i < n; ++i) {
            if (!value[i].is_number()) return "expected an array of " + std::to_string(n) + " numbers";
            out[i] = value[i].get<float>();
        }
    } else if constexpr (std::is_same_v<T, Quat>) {
        Vec3 euler;
        if (auto e = Read_Field_Value(euler, value, context); !e.empty()) return e;
        out = Euler_Degrees(euler);
    } else if constexpr (std::is_same_v<T, Prefab>) {
        if (value.is_null()) {
            out = Prefab{};
            return "";
        }
        if (!value.is_string()) return "expected a prefab name";
        const std::string& name = value.get_ref<const std::string&>();
        if (!context.Prefab_Exists(name)) return "no prefab \"" + name + "\" in the manifest";
        out = Prefab{name};
    } else if constexpr (std::is_same_v<T, Event>) {
        return detail::Read_Event(out, value, context);
    } else if constexpr (std::is_pointer_v<T>) {
        using Target = std::remove_pointer_t<T>;
        out = nullptr;
        if (value.is_null()) return "";
        if (!value.is_string()) return "expected a reference (an object path) or null";
        // The target type may be only declared here; its own registration knows how to find it.
        detail::Defer_Pointer(context, value.get<std::string>(), &out,
                              std::is_same_v<Target, Object> ? nullptr : &typeid(T), &detail::Store_Pointer<T>);
    } else if constexpr (detail::Is_Vector<T>::value) {
        if (!value.is_array()) return "expected an array";
        out.clear();
        out.resize(value.size());
        for (size_t i = 0; i < value.size(); ++i) {
            if constexpr (std::is_same_v<typename T::value_type, bool>) {
                bool b = false;
                if (auto e = Read_Field_Value(b, value[i], context); !e.empty())
                    return "[" + std::to_string(i) + "]: " + e;
                out[i] = b;
            } else {
                if (auto e = Read_Field_Value(out[i], value[i], context); !e.empty())
                    return "[" + std::to_string(i) + "]: " + e;
            }
        }
        // References into vector elements must not move once deferred.
    } else if constexpr (std::is_class_v<T>) {
        return detail::Read_Record(typeid(T), &out, value, context);
    } else {
        static_assert(sizeof(T) == 0, "field type cannot be authored");
    }
    return "";
}

// Mirrors the branches of Read_Field_Value, so a form written here has to be one that the reader
// accepts.
template <class T>
nlohmann::json Write_Field_Value(const T& v) {
    if constexpr (std::is_same_v<T, bool> || std::is_integral_v<T> || std::is_floating_point_v<T> ||
                  std::is_same_v<T, std::string>) {
        return v;
    } else if constexpr (std::is_enum_v<T>) {
        // Written as a number even when names are registered; the reader takes both.
        return static_cast<int>(v);
    } else if constexpr (std::is_same_v<T, Vec2> || std::is_same_v<T, Vec3> || std::is_same_v<T, Vec4>) {
        nlohmann::json a = nlohmann::json::array();
        for (int i = 0; i < T::length(); ++i) a.push_back(v[i]);
        return a;
    } else if constexpr (std::is_same_v<T, Quat>) {
        return Write_Field_Value(To_Euler_Degrees(v));
    } else if constexpr (std::is_same_v<T, Prefab>) {
        return v.Name.empty() ? nlohmann::json(nullptr) : nlohmann::json(v.Name);
    } else if constexpr (std::is_same_v<T, Event>) {
        return detail::Write_Event(v);
    } else if constexpr (std::is_pointer_v<T>) {
        using Target = std::remove_pointer_t<T>;
        if (!v) return nullptr;
        if constexpr (std::is_same_v<Target, Object>) {
            return Reference_Path(v);
        } else {
            // The pointer is handed over as an untyped address of the target type, so its pointer
            // type goes along to say what the address means.
            return detail::Write_Component_Reference(static_cast<const void*>(v), typeid(T));
        }
    } else if constexpr (detail::Is_Vector<T>::value) {
        nlohmann::json a = nlohmann::json::array();
        for (const auto& e : v) {
            if constexpr (std::is_same_v<typename T::value_type, bool>)
                a.push_back(static_cast<bool>(e));
            else
                a.push_back(Write_Field_Value(e));
        }
        return a;
    } else if constexpr (std::is_class_v<T>) {
        return detail::Write_Record(typeid(T), &v);
    }
}

namespace detail {
// One reader and one writer per field type, shared by every field of that type.
template <class M>
std::string Read_Member(const Field_Info& field, void* self, const nlohmann::json& value, Load_Context& context) {
    // M must be the exact type of the member that `locate` finds, since the cast from void* checks
    // nothing. Type_Builder takes both from the same member pointer.
    return Read_Field_Value(*static_cast<M*>(field.locate(field, self)), value, context);
}
template <class M>
nlohmann::json Write_Member(const Field_Info& field, const void* self) {
    // `locate` takes a non-const pointer; the const is cast away only to find the member, which is
    // then just read.
    return Write_Field_Value(*static_cast<const M*>(field.locate(field, const_cast<void*>(self))));
}
}  // namespace detail

template <class T>
class Type_Builder {
public:
    explicit Type_Builder(Type_Info& info) : info_(info) {}

    template <class Owner, class M>
    Type_Builder& operator()(const char* name, M Owner::*member) {
        static_assert(std::is_base_of_v<Owner, T>);
        // The member pointer is kept as raw bytes in a fixed buffer. Its size varies with the
        // class and the compiler, so a type that does not fit stops the build.
        static_assert(sizeof(member) <= sizeof(Field_Info::member));
        detail::Add_Field(
            info_, name, &detail::Read_Member<M>, &detail::Write_Member<M>,
            [](const Field_Info& f, void* self) -> void* {
                M Owner::*m;
                std::memcpy(&m, f.member, sizeof(m));
                // Owner may be a base of T: the object is first brought to T*, and applying the
                // member pointer then adjusts it to the base.
                return &(Self(self)->*m);
            },
            &member, sizeof(member));
        return *this;
    }

    // A field read through a getter and written through a setter, for types that must hear of each change.
    // The value read is the getter's, changed by the authored one, then handed to the setter whole; a value
    // that does not read leaves the field as it was.
    template <class Owner, class G, class S>
    Type_Builder& operator()(const char* name, G (Owner::*getter)() const, void (Owner::*setter)(S)) {
        using M = std::decay_t<G>;
        static_assert(std::is_base_of_v<Owner, T>);
        static_assert(std::is_same_v<M, std::decay_t<S>>, "the getter and the setter take one type");
        // A reference is resolved after the read, into the place the read wrote.
        static_assert(!std::is_pointer_v<M> && !detail::Is_Vector<M>::value, "set through a member field");
        // Both member pointers travel as one block of bytes, copied back out into the same struct
        // by the two lambdas below.
        struct Accessors {
            G (Owner::*get)() const;
            void (Owner::*set)(S);
        };
        static_assert(sizeof(Accessors) <= sizeof(Field_Info::member));
        const Accessors accessors{getter, setter};
        detail::Add_Field(
            info_, name,
            [](const Field_Info& f, void* self, const nlohmann::json& value, Load_Context& context) -> std::string {
                Accessors a;
                std::memcpy(&a, f.member, sizeof(a));
                Owner* owner = Self(self);
                M read = (owner->*a.get)();
                // Returning before the setter runs means a bad value causes no change and no
                // notification.
                if (auto e = Read_Field_Value(read, value, context); !e.empty()) return e;
                (owner->*a.set)(read);
                return "";
            },
            [](const Field_Info& f, const void* self) {
                Accessors a;
                std::memcpy(&a, f.member, sizeof(a));
                return Write_Field_Value<M>((Self(const_cast<void*>(self))->*a.get)());
            },
            nullptr, &accessors, sizeof(accessors));
        return *this;
    }

    // An operation that authored events can call.
    template <class Owner>
    Type_Builder& Method(const char* name, void (Owner::*operation)()) {
        static_assert(sizeof(operation) <= sizeof(Method_Info::operation));
        detail::Add_Method(
            info_, name,
            [](const Method_Info& m, Component* self) {
                void (Owner::*op)();
                std::memcpy(&op, m.operation, sizeof(op));
                // `self` is cast down to T and then to Owner, because Owner may be a base that has
                // no relation to Component. The downcast is unchecked, so `self` must really be a
                // T. For a record this cast does not compile, which limits Method to components.
                return Callback<>(static_cast<Owner*>(static_cast<T*>(self)), op);
            },
            &operation, sizeof(operation));
        return *this;
    }

    // Fields and operations of a described base component type.
    template <class Base>
    Type_Builder& Inherit() {
        static_assert(std::is_base_of_v<Component, Base> && std::is_base_of_v<Base, T>);
        // Only the type's identity is passed on. Static initializers in different .cpp files run
        // in no fixed order, so Base may not be registered yet.
        detail::Add_Base(info_, typeid(Base));
        return *this;
    }

private:
    // Components are handed to fields as Component*, records as themselves.
    static T* Self(void* self) {
        // A void* keeps no type, so it must be cast back to exactly what it was made from. Going
        // through Component* lets the compiler apply any offset between Component and T, and lets
        // fields described for a base work on the same pointer as those of the derived type.
        if constexpr (std::is_base_of_v<Component, T>)
            return static_cast<T*>(static_cast<Component*>(self));
        else
            return static_cast<T*>(self);
    }

private:
    Type_Info& info_;
};

template <class T>
bool Register_Type(const char* name, int execution_order, void (*describe)(Type_Builder<T>&)) {
    // These three stay null for a record, and `create` also stays null for an abstract component,
    // which cannot be constructed.
    decltype(Type_Info::create) create = nullptr;
    decltype(Type_Info::from_component) from_component = nullptr;
    decltype(Type_Info::to_component) to_component = nullptr;
    if constexpr (std::is_base_of_v<Component, T>) {
        if constexpr (!std::is_abstract_v<T>) create = [] { return std::unique_ptr<Component>(new T()); };
        // Gives null when the component is not a T. The result is a T* stored as void*, the form
        // that `to_component` below expects back; passing it a Component* instead would give a
        // wrong address wherever the two differ.
        from_component = [](Component* c) -> void* { return dynamic_cast<T*>(c); };
        to_component = [](void* p) -> Component* { return static_cast<T*>(p); };
    }
    Type_Info& stored =
        detail::Add_Type(name, execution_order, typeid(T), typeid(T*), create, from_component, to_component);
    Type_Builder<T> builder(stored);
    describe(builder);
    // The result carries no information; it gives the macro's static bool an initializer, which is
    // what makes the registration run.
    return true;
}

}  // namespace engine

#define ZORV_CONCAT_INNER(a, b) a##b
#define ZORV_CONCAT(a, b) ZORV_CONCAT_INNER(a, b)

// ZORV_COMPONENT(Type, execution_order) { Field("Name", &Type::Name); ... }
#define ZORV_COMPONENT(TYPE, ORDER)                                                          \
    static void ZORV_CONCAT(zorv_describe_, __LINE__)(::engine::Type_Builder<TYPE> & Field); \
    [[maybe_unused]] static const bool ZORV_CONCAT(zorv_registered_, __LINE__) =             \
        ::engine::Register_Type<TYPE>(#TYPE, ORDER, &ZORV_CONCAT(zorv_describe_, __LINE__)); \
    static void ZORV_CONCAT(zorv_describe_, __LINE__)([[maybe_unused]] ::engine::Type_Builder<TYPE> & Field)

// A record takes the same path; Register_Type tells it apart because it does not derive from
// Component.
#define ZORV_RECORD(TYPE) ZORV_COMPONENT(TYPE, 0)

// The comma expression discards the result of the call and yields true, so the registration can
// serve as a static initializer. The names must follow the enumerators' values from 0, since the
// reader uses their positions.
#define ZORV_ENUM(TYPE, ...)                                               \
    [[maybe_unused]] static const bool ZORV_CONCAT(zorv_enum_, __LINE__) = \
        (::engine::Register_Enum_Names(typeid(TYPE), {__VA_ARGS__}), true)
