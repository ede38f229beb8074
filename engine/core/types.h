#pragma once
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <typeindex>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "engine/core/callback.h"

namespace engine {

class Component;
struct Load_Context;

// One authored field of a component or record type: read from the scene's JSON, written for snapshots.
// Plain function pointers over the member pointer's bytes (or the getter's and setter's): one small
// locator per member field and one reader and writer per field type, where a closure per field would
// cost the page its code and type names.
struct Field_Info {
    std::string name;
    std::string (*read_field)(const Field_Info& field, void* self, const nlohmann::json& value,
                              Load_Context& context) = nullptr;
    nlohmann::json (*write_field)(const Field_Info& field, const void* self) = nullptr;
    void* (*locate)(const Field_Info& field, void* self) = nullptr;  // a member field's address inside `self`
    alignas(void*) unsigned char member[4 * sizeof(void*)] = {};

    // Returns an empty text on success, else what is wrong with the value.
    std::string read(void* self, const nlohmann::json& value, Load_Context& context) const;
    nlohmann::json write(const void* self) const;
};

// An operation that scene files may bind to authored events ("Type.Operation").
struct Method_Info {
    std::string name;
    Callback<> (*bind_operation)(const Method_Info& method, Component* self) = nullptr;
    alignas(void*) unsigned char operation[2 * sizeof(void*)] = {};

    Callback<> bind(Component* self) const;
};

struct Type_Info {
    std::string name;
    int execution_order = 0;  // lower first
    std::type_index type = typeid(void);
    std::unique_ptr<Component> (*create)() = nullptr;  // null for records
    std::vector<Field_Info> fields;
    std::vector<Method_Info> methods;
    std::vector<std::type_index> bases;  // described base types whose fields and operations this one has
    // Conversions by type-erased pointers, so a reference field works where its type is only declared.
    std::type_index pointer_type = typeid(void*);
    void* (*from_component)(Component*) = nullptr;  // the T* inside a component, or null
    Component* (*to_component)(void*) = nullptr;

    // Own first, then the bases'. Components' fields take the Component* as `self`.
    const Field_Info* Find_Field(const std::string& field_name) const;
    const Method_Info* Find_Method(const std::string& method_name) const;
    std::vector<const Field_Info*> All_Fields() const;

    // What Find_Field looks through (All_Fields with each name's length and first letter: many names
    // share a length), made at the first look-up and again once any type has gained a field or a base.
    struct Field_Entry {
        std::size_t size;
        char first;
        const Field_Info* field;
    };
    mutable std::vector<Field_Entry> lookup_;
    mutable std::uint64_t lookup_version_ = 0;
};

const Type_Info* Find_Type(const std::string& name);
bool Is_Of_Type(const Component& component, const Type_Info& type);  // the type itself or a described base
const Type_Info* Find_Type(std::type_index type);
const Type_Info* Find_Type_By_Pointer(std::type_index pointer_type);
std::vector<const Type_Info*> All_Types();
Type_Info& Register_Type_Info(Type_Info info);

// Enumeration values may be authored by name.
void Register_Enum_Names(std::type_index type, std::initializer_list<const char*> names);
const std::vector<std::string>* Enum_Names(std::type_index type);

}  // namespace engine
