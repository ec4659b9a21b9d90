/*
 * Builds and searches the lists through which inspectables expose fields and operations, and keeps
 * the registry of types by name. A target's Fields call fills a FieldList with closures, and
 * ToJson runs their getters to read the current values.
 */
#include "engine/inspect/Fields.h"

#include <map>

namespace hr {

FieldList& FieldList::AddComputed(std::string name, std::function<Json()> get,
                                  std::function<bool(const Json&, std::string&)> set) {
  Field f;
  f.name = std::move(name);
  f.get = std::move(get);
  f.set = std::move(set);
  fields_.push_back(std::move(f));
  return *this;
}

FieldList& FieldList::AddTarget(std::string name, std::function<Inspectable*()> target) {
  Field f;
  f.name = std::move(name);
  // Captures its own copy of target, since the original is moved into f.target below. The object
  // is looked up on each read, so a null one reads as null.
  f.get = [target]() -> Json {
    Inspectable* t = target();
    return t ? Json(t->InspectName()) : Json(nullptr);
  };
  f.target = std::move(target);
  fields_.push_back(std::move(f));
  return *this;
}

// The first of two equal names wins. Adding another field may move the vector and invalidate the
// result.
const Field* FieldList::Find(std::string_view name) const {
  for (const auto& f : fields_)
    if (f.name == name) return &f;
  return nullptr;
}

Json FieldList::ToJson() const {
  Json out = Json::object();
  for (const auto& f : fields_)
    if (f.get) out[f.name] = f.get();
  return out;
}

Json InspectToJson(Inspectable& target) {
  FieldList list;
  target.Fields(list);
  return list.ToJson();
}

const Operation* OpList::Find(std::string_view name) const {
  for (const auto& op : ops_)
    if (op.name == name) return &op;
  return nullptr;
}

namespace {
// Built on first use, because HR_REGISTER_TYPE registers from static initialisers whose order
// across source files is not fixed.
std::map<std::string, TypeEntry, std::less<>>& Types() {
  static std::map<std::string, TypeEntry, std::less<>> types;
  return types;
}
}  // namespace

std::vector<std::string> TypeRegistry::Names() {
  std::vector<std::string> out;
  for (const auto& [name, entry] : Types()) out.push_back(name);
  return out;
}

void TypeRegistry::Register(const std::string& name, TypeEntry entry) { Types()[name] = std::move(entry); }

const TypeEntry* TypeRegistry::Find(std::string_view name) {
  auto& types = Types();
  auto it = types.find(name);
  return it == types.end() ? nullptr : &it->second;
}

}  // namespace hr
