#pragma once
#include <functional>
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
struct Field_Info {
    std::string name;
    // Returns an empty text on success, else what is wrong with the value.
    std::function<std::string(void* self, const nlohmann::json& value, Load_Context& context)> read;
    std::function<nlohmann::json(const void* self)> write;
};

// An operation that scene files may bind to authored events ("Type.Operation").
struct Method_Info {
    std::string name;
    std::function<Callback<>(Component* self)> bind;
};

struct Type_Info {
    std::string name;
    int execution_order = 0;  // lower first
    std::type_index type = typeid(void);
    std::function<std::unique_ptr<Component>()> create;  // empty for records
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
};

const Type_Info* Find_Type(const std::string& name);
bool Is_Of_Type(const Component& component, const Type_Info& type);  // the type itself or a described base
const Type_Info* Find_Type(std::type_index type);
const Type_Info* Find_Type_By_Pointer(std::type_index pointer_type);
std::vector<const Type_Info*> All_Types();
Type_Info& Register_Type_Info(Type_Info info);

// Enumeration values may be authored by name.
void Register_Enum_Names(std::type_index type, std::vector<std::string> names);
const std::vector<std::string>* Enum_Names(std::type_index type);

}  // namespace engine
