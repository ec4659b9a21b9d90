/*
 * Turns dotted text paths into reads, writes and lookups on the running game: its clock,
 * preferences, log, scene objects and registered types. A path is split once, its first segment
 * picks a root, and the rest is walked by functions for inspectables and fields that call each
 * other until a plain JSON value is left. Reads give a value with a reason and writes give an
 * error text, so a path that leads nowhere is reported to the caller. Get and Set test the roots
 * in the same order, registered ones first and type names last, so a new built-in root needs a
 * place in both.
 */
#include "app/Paths.h"

#include <nlohmann/json.hpp>

#include "app/Compare.h"
#include "app/Script.h"
#include "engine/core/World.h"
#include "engine/inspect/Automation.h"
#include "engine/log/Log.h"
#include "engine/store/Prefs.h"
#include "engine/time/Time.h"
#include "engine/ui/UISystem.h"
#include "sdk/analytics/AnalyticsService.h"

namespace hr::app {
namespace {

using Segs = std::vector<std::string>;

// The reason must not be empty, because found() takes an empty one for success.
PathValue Missing(std::string reason, Json value = nullptr) { return PathValue{std::move(value), std::move(reason)}; }

// Digits only, so signs and spaces are refused. Nine digits at most keeps std::stoul from
// overflowing: 999999999 still fits in 32 bits.
bool IsIndex(const std::string& s) {
  return !s.empty() && s.size() <= 9 && s.find_first_not_of("0123456789") == std::string::npos;
}

// Joins the half-open range [from, to). It puts back together preference keys that contain dots,
// which SplitPath took apart.
std::string Join(const Segs& segs, std::size_t from, std::size_t to) {
  std::string out;
  for (std::size_t i = from; i < to && i < segs.size(); ++i) {
    if (i > from) out += '.';
    out += segs[i];
  }
  return out;
}

/// x/y/z/w and r/g/b/a read the parts of vectors and colours.
int LetterIndex(const std::string& s) {
  if (s == "x" || s == "r") return 0;
  if (s == "y" || s == "g") return 1;
  if (s == "z" || s == "b") return 2;
  if (s == "w" || s == "a") return 3;
  return -1;
}

/// The element of v that seg names, or null.
Json* JsonChild(Json& v, const std::string& seg) {
  if (v.is_array()) {
    std::size_t i = 0;
    // Letters count only on arrays of two to four elements: y on [1, 2, 3] is index 1, while on a
    // list of ten it names nothing.
    if (IsIndex(seg)) i = static_cast<std::size_t>(std::stoul(seg));
    else if (int l = LetterIndex(seg); l >= 0 && v.size() >= 2 && v.size() <= 4) i = static_cast<std::size_t>(l);
    else return nullptr;
    // The bound matters for letters too: z on a two-element array is index 2 and gives null.
    return i < v.size() ? &v[i] : nullptr;
  }
  if (v.is_object()) {
    auto it = v.find(seg);
    return it == v.end() ? nullptr : &*it;
  }
  return nullptr;
}

// Starts at segs[i]; when i is already past the end the loop does not run and the whole value
// comes back. The text in what only names the starting point in the message.
PathValue WalkJson(Json v, const Segs& segs, std::size_t i, const std::string& what) {
  // Points into the local copy v, so the element has to be copied into the result before
  // returning.
  Json* cur = &v;
  for (; i < segs.size(); ++i) {
    Json* next = JsonChild(*cur, segs[i]);
    if (next == nullptr) return Missing("no '" + segs[i] + "' in " + what + " (" + JsonLine(*cur).substr(0, 200) + ")");
    cur = next;
  }
  return PathValue{*cur, {}};
}

Json WholeJson(Inspectable& target) {
  // An object reads with its components spelled out; references elsewhere read as names.
  if (auto* g = dynamic_cast<GameObject*>(&target)) {
    Json out = InspectToJson(*g);
    Json comps = Json::object();
    // Components are keyed by type name, so of two with the same type on one object the later one
    // replaces the earlier. Those being destroyed are left out.
    for (const auto& c : g->components())
      if (!c->IsDestroying()) comps[c->TypeName()] = InspectToJson(*c);
    out["components"] = std::move(comps);
    // The parent appears by name only, which keeps the output from climbing the hierarchy. A root
    // object has no "parent" key.
    if (Transform* p = g->transform().parent()) out["parent"] = p->gameObject().name;
    return out;
  }
  return InspectToJson(target);
}

// Declared ahead because WalkField and WalkInspectable call each other.
PathValue WalkInspectable(Inspectable& cur, const Segs& segs, std::size_t i);

// Tries, in this order, the end of the path, an indexed element, the object behind the field and
// last the field's plain JSON. The owner is null for class-wide fields.
PathValue WalkField(Inspectable* owner, const Field& f, const Segs& segs, std::size_t i) {
  // segs[i] named f; what follows reaches into it.
  const std::size_t next = i + 1;
  if (next == segs.size()) {
    // Only a field of a GameObject is expanded into the whole object behind it when the path ends
    // here. On other owners the getter decides how a reference reads.
    if (f.target && owner != nullptr && dynamic_cast<GameObject*>(owner) != nullptr) {
      if (Inspectable* t = f.target()) return PathValue{WholeJson(*t), {}};
    }
    if (f.get) return PathValue{f.get(), {}};
    return Missing("'" + f.name + "' cannot be read");
  }
  // A numeric segment picks an element. Any other segment falls through to the field's target or
  // its JSON.
  if (f.element && IsIndex(segs[next])) {
    Inspectable* e = f.element(static_cast<std::size_t>(std::stoul(segs[next])));
    if (e == nullptr) return Missing("no element " + segs[next] + " in '" + f.name + "'");
    // The index has been used up, so the walk goes on one segment further; with a target, below,
    // segs[next] is itself the next field's name.
    return WalkInspectable(*e, segs, next + 1);
  }
  if (f.target) {
    Inspectable* t = f.target();
    if (t == nullptr) return Missing("'" + f.name + "' refers to nothing");
    return WalkInspectable(*t, segs, next);
  }
  if (!f.get) return Missing("'" + f.name + "' cannot be read");
  return WalkJson(f.get(), segs, next, "'" + f.name + "'");
}

// Ends with the whole object when no segments are left, which is how object.NAME alone is read.
PathValue WalkInspectable(Inspectable& cur, const Segs& segs, std::size_t i) {
  if (i == segs.size()) return PathValue{WholeJson(cur), {}};
  // Filled anew at each step. The field found points into this list, so the list must outlive the
  // WalkField call.
  FieldList list;
  cur.Fields(list);
  const Field* f = list.Find(segs[i]);
  if (f == nullptr) return Missing(std::string("no field '") + segs[i] + "' on " + cur.TypeName());
  return WalkField(&cur, *f, segs, i);
}

/// Sets v's element at segs[i..] to value.
bool SetJson(Json& v, const Segs& segs, std::size_t i, const Json& value, std::string& error) {
  // The part is replaced without looking at its type; the field's own setter judges the whole
  // value afterwards.
  if (i == segs.size()) {
    v = value;
    return true;
  }
  // Only parts that exist can be set: a missing key or an index past the end gives null here, so
  // nothing is ever added.
  Json* child = JsonChild(v, segs[i]);
  if (child == nullptr) {
    error = "no '" + segs[i] + "' to set";
    return false;
  }
  return SetJson(*child, segs, i + 1, value, error);
}

std::string SetInspectable(Inspectable& cur, const Segs& segs, std::size_t i, const Json& value);

// Follows the same branches as WalkField. An empty text means success.
std::string SetField(const Field& f, const Segs& segs, std::size_t i, const Json& value) {
  const std::size_t next = i + 1;
  if (next == segs.size()) {
    // When the path ends on the field, its setter is used even if the field also has a target, so
    // this replaces the reference and not the object behind it.
    if (!f.set) return "'" + f.name + "' is read-only";
    std::string err;
    if (!f.set(value, err)) return "cannot set '" + f.name + "': " + err;
    return {};
  }
  if (f.element && IsIndex(segs[next])) {
    Inspectable* e = f.element(static_cast<std::size_t>(std::stoul(segs[next])));
    if (e == nullptr) return "no element " + segs[next] + " in '" + f.name + "'";
    // Elements are inspectables with fields of their own, so the path has to name one of those.
    if (next + 1 == segs.size()) return "cannot replace a whole element of '" + f.name + "'; set its fields";
    return SetInspectable(*e, segs, next + 1, value);
  }
  if (f.target) {
    Inspectable* t = f.target();
    if (t == nullptr) return "'" + f.name + "' refers to nothing";
    return SetInspectable(*t, segs, next, value);
  }
  // A part of a plain value (a vector's y, a list element): read, change, write back whole.
  if (!f.get || !f.set) return "'" + f.name + "' is read-only";
  // Setting y of [1, 2, 3] to 5 edits this copy to [1, 5, 3] and hands all of it to the setter. If
  // either step fails, the message names the field.
  Json whole = f.get();
  std::string err;
  if (!SetJson(whole, segs, next, value, err)) return err + " in '" + f.name + "'";
  if (!f.set(whole, err)) return "cannot set '" + f.name + "': " + err;
  return {};
}

// The path must name at least one more field, since an inspectable has no setter for itself.
std::string SetInspectable(Inspectable& cur, const Segs& segs, std::size_t i, const Json& value) {
  if (i == segs.size()) return std::string("cannot replace a whole ") + cur.TypeName() + "; set its fields";
  FieldList list;
  cur.Fields(list);
  const Field* f = list.Find(segs[i]);
  if (f == nullptr) return std::string("no field '") + segs[i] + "' on " + cur.TypeName();
  return SetField(*f, segs, i, value);
}

Component* FirstActiveComponent(std::string_view type) {
  Component* found = nullptr;
  if (!World::HasCurrent()) return nullptr;
  World::Current().ForEachObject([&](GameObject& g) {
    // The callback cannot stop the iteration, so this test keeps the first match and lets the
    // remaining objects pass.
    if (found == nullptr && g.activeInHierarchy()) found = g.GetComponentByTypeName(type);
  });
  return found;
}

// Searches depth first: the object itself, then each child's whole subtree before the next
// sibling. This is how a button's text is found when the label sits on a child.
Component* ComponentInChildren(GameObject& g, std::string_view type) {
  if (Component* c = g.GetComponentByTypeName(type)) return c;
  for (Transform* child : g.transform().children())
    if (Component* c = ComponentInChildren(child->gameObject(), type)) return c;
  return nullptr;
}

/// The first component, on the object or else below it, that lists a field of this name.
Component* ComponentWithField(GameObject& g, const std::string& field) {
  // All components of this object are tried before any child, so the nearest level wins on a given
  // branch.
  for (const auto& c : g.components()) {
    if (c->IsDestroying()) continue;
    FieldList l;
    c->Fields(l);
    if (l.Find(field) != nullptr) return c.get();
  }
  for (Transform* child : g.transform().children())
    if (Component* c = ComponentWithField(child->gameObject(), field)) return c;
  return nullptr;
}

// Lets an object's own field win over a component's field of the same name.
bool ObjectHasField(GameObject& g, const std::string& field) {
  FieldList l;
  g.Fields(l);
  return l.Find(field) != nullptr;
}

// Maps the segment after object.NAME to a component type and one of its fields.
struct Shortcut {
  const char* name;
  const char* type;
  const char* field;
};
// Looked up before the object's own fields, so these names hide fields called the same. For
// example object.NAME.fill reads fillAmount of the Image.
constexpr Shortcut kShortcuts[] = {
    {"text", "Text", "text"},
    {"interactable", "Button", "interactable"},
    {"fill", "Image", "fillAmount"},
    {"position", "Transform", "position"},
};

/// A TYPE.FIELD path's field and the inspectable it belongs to (null owner for class-wide ones).
struct TypeField {
  // Null when statik or reason is set; ResolveType fills exactly one of the three.
  Inspectable* owner = nullptr;
  std::size_t from = 1;  // where owner's own walk starts
  // A copy, because the list it was found in is gone when ResolveType returns.
  std::optional<Field> statik;
  std::string reason;
};

// Picks what a type name stands for: a shared record, a class-wide field, the registered instance,
// or else a component on an active object. The order decides which one wins when several have the
// field.
TypeField ResolveType(const std::string& type, const Segs& segs) {
  TypeField out;
  const TypeEntry* entry = TypeRegistry::Find(type);
  const bool hasField = segs.size() > 1;
  auto hasOwnField = [&](Inspectable* in) {
    FieldList l;
    in->Fields(l);
    return l.Find(segs[1]) != nullptr;
  };
  if (entry != nullptr) {
    Inspectable* inst = entry->instance ? entry->instance() : nullptr;
    // A record that lacks the field does not end the search: a class-wide field may still match,
    // and otherwise the record is taken further down as the instance.
    if (entry->record && inst != nullptr && (!hasField || hasOwnField(inst))) {
      out.owner = inst;
      return out;
    }
    // Class-wide fields are tried before those of an ordinary instance, so for a name found in
    // both the class-wide one is used.
    if (hasField && entry->statics) {
      FieldList statics;
      entry->statics(statics);
      if (const Field* f = statics.Find(segs[1])) {
        out.statik = *f;
        return out;
      }
    }
    if (hasField && (segs[1] == "instance" || segs[1] == "Instance")) {
      if (inst == nullptr) {
        out.reason = type + " has no live shared instance";
        return out;
      }
      out.owner = inst;
      // The word "instance" takes up a segment: in TYPE.instance.hp the owner's walk starts at
      // index 2, at hp.
      out.from = 2;
      return out;
    }
    // Taken even when it lacks the field, so the walk then reports the missing field and no
    // component is tried.
    if (inst != nullptr) {
      out.owner = inst;
      return out;
    }
  }
  if (Component* c = FirstActiveComponent(type)) {
    out.owner = c;
    return out;
  }
  out.reason = entry ? type + " has no live instance and no " + type + " is on an active object"
                     : "no type or component named '" + type + "' (on an active object)";
  return out;
}

Json LogLines() {
  Json out = Json::array();
  for (const auto& l : Log::Lines()) out.push_back(l.text);
  return out;
}

}  // namespace

// The result is empty exactly when error was set. Otherwise every segment is non-empty, so callers
// may use segs[0] freely, and segs[1] too when the root is object.
std::vector<std::string> SplitPath(std::string_view path, std::string& error) {
  Segs segs;
  std::string cur;
  for (char c : path) {
    if (c == '.') {
      segs.push_back(std::move(cur));
      // A moved-from string has an unspecified value, so it is cleared before it is filled again.
      cur.clear();
    } else {
      cur += c;
    }
  }
  // The last part has no dot after it. An empty path or a trailing dot leaves an empty part here,
  // which the check below refuses.
  segs.push_back(std::move(cur));
  for (const auto& s : segs) {
    if (s.empty()) {
      error = "malformed path '" + std::string(path) + "' (empty part)";
      return {};
    }
  }
  if (segs[0] == "object" && segs.size() < 2) {
    error = "'object' needs a name: object.NAME";
    return {};
  }
  return segs;
}

Json Paths::Analytics() {
  Json out = Json::array();
  for (const auto& e : ::sdk::AnalyticsService::SentThisRun()) out.push_back(e);
  return out;
}

PathValue Paths::Get(std::string_view path) const {
  std::string err;
  const Segs segs = SplitPath(path, err);
  if (segs.empty()) return Missing(err);
  const std::string& root = segs[0];

  // A registered root is tried before the built-in names. One without a getter falls through to
  // them, whereas Set refuses one without a setter at once.
  if (const AutomationPath* ext = Automation::FindPathRoot(root); ext && ext->get) {
    std::string reason;
    const Segs rest(segs.begin() + 1, segs.end());
    if (auto v = ext->get(rest, reason)) return PathValue{std::move(*v), {}};
    return Missing(reason.empty() ? "nothing at " + std::string(path) : reason);
  }
  if (auto target = Automation::FindInspectableRoot(root)) {
    Inspectable* t = target();
    if (t == nullptr) return Missing("'" + root + "' is not live");
    return WalkInspectable(*t, segs, 1);
  }

  // These roots answer without a running world. The scene then reads as null with no reason, so it
  // still counts as found.
  if (root == "scene" || root == "frame" || root == "time" || root == "unscaledTime" || root == "timeScale" ||
      root == "targetFrameRate" || root == "log" || root == "analytics") {
    Json v;
    if (root == "scene") v = World::HasCurrent() ? Json(World::Current().activeScene().name) : Json(nullptr);
    else if (root == "frame") v = Time::frameCount;
    else if (root == "time") v = Time::time;
    else if (root == "unscaledTime") v = Time::unscaledTime;
    else if (root == "timeScale") v = Time::timeScale;
    else if (root == "targetFrameRate") v = Time::targetFrameRate;
    else if (root == "log") v = LogLines();
    else v = Analytics();
    return WalkJson(std::move(v), segs, 1, "'" + root + "'");
  }

  if (root == "ui") {
    if (!World::HasCurrent()) return Missing("no world is running");
    Json widgets = Json::array();
    // Each rect holds its minimum corner and then its size, so ui.widgets.0.rect.2 is the first
    // widget's extent along x.
    for (const WidgetInfo& w : UISystem::VisibleWidgets())
      widgets.push_back({{"name", w.name},
                         {"kind", w.kind},
                         {"rect", Json::array({w.rect.min.x, w.rect.min.y, w.rect.size().x, w.rect.size().y})}});
    return WalkJson(Json{{"widgets", std::move(widgets)}}, segs, 1, "'ui'");
  }

  if (root == "prefs") {
    if (segs.size() == 1) return PathValue{Json(Prefs::All()), {}};
    // Everything after the root is one key: prefs.a.b looks up "a.b".
    const std::string key = Join(segs, 1, segs.size());
    if (auto v = Prefs::Find(key)) return PathValue{*v, {}};
    return Missing("no preference '" + key + "'");
  }

  if (root == "object") {
    GameObject* g = World::HasCurrent() ? GameObject::Find(segs[1]) : nullptr;
    const bool isActive = segs.size() == 3 && segs[2] == "active";
    // Asking for active on an object that is gone gives false beside the reason, so a comparison
    // with false holds for it as well.
    if (g == nullptr) return Missing("no object named '" + segs[1] + "'", isActive ? Json(false) : Json(nullptr));
    if (segs.size() >= 3) {
      for (const auto& s : kShortcuts) {
        if (segs[2] != s.name) continue;
        // Only Text is also looked for below the object; the other shortcuts need the component on
        // the object itself.
        Component* c =
            std::string_view(s.type) == "Text" ? ComponentInChildren(*g, s.type) : g->GetComponentByTypeName(s.type);
        if (c == nullptr) return Missing("object '" + segs[1] + "' has no " + s.type);
        FieldList list;
        c->Fields(list);
        const Field* f = list.Find(s.field);
        if (f == nullptr || !f->get) return Missing(std::string(s.type) + " has no field " + s.field);
        // Further segments reach into the value: in object.NAME.position.y, segs[3] is y and picks
        // element 1.
        return WalkJson(f->get(), segs, 3, std::string("'") + s.name + "'");
      }
      // object.NAME.FIELD: a field of the object, else of its first component that has one
      // (object.Bull.state reads the Animator's state).
      if (!ObjectHasField(*g, segs[2]))
        if (Component* c = ComponentWithField(*g, segs[2])) return WalkInspectable(*c, segs, 2);
    }
    return WalkInspectable(*g, segs, 2);
  }

  // TYPE[.FIELD...]
  if (!World::HasCurrent()) return Missing("no world is running");
  TypeField tf = ResolveType(root, segs);
  if (!tf.reason.empty()) return Missing(tf.reason);
  // The null owner marks a class-wide field, and segment 1 is the field's own name.
  if (tf.statik) return WalkField(nullptr, *tf.statik, segs, 1);
  if (segs.size() == 1 && tf.owner != nullptr) {
    // The whole type: its class-wide fields beside the instance's.
    const TypeEntry* entry = TypeRegistry::Find(root);
    // The instance's values go in first and class-wide ones only fill names that are still free.
    Json whole = WholeJson(*tf.owner);
    if (entry && entry->statics && !entry->record) {
      FieldList statics;
      entry->statics(statics);
      for (const auto& f : statics.fields())
        if (f.get && !whole.contains(f.name)) whole[f.name] = f.get();
    }
    return PathValue{std::move(whole), {}};
  }
  // The owner cannot be null here: the reason is empty and statik was dealt with above.
  return WalkInspectable(*tf.owner, segs, tf.from);
}

std::string Paths::Set(std::string_view path, const Json& value) const {
  std::string err;
  const Segs segs = SplitPath(path, err);
  if (segs.empty()) return err;
  const std::string& root = segs[0];

  if (const AutomationPath* ext = Automation::FindPathRoot(root)) {
    if (!ext->set) return "'" + root + "' paths are read-only";
    const Segs rest(segs.begin() + 1, segs.end());
    std::string reason;
    if (!ext->set(rest, value, reason)) return reason.empty() ? "cannot set " + std::string(path) : reason;
    return {};
  }
  if (auto target = Automation::FindInspectableRoot(root)) {
    Inspectable* t = target();
    if (t == nullptr) return "'" + root + "' is not live";
    return SetInspectable(*t, segs, 1, value);
  }
  if (segs.size() == 1 && root == "timeScale") {
    // Written as !(x >= 0) so that a NaN is refused too, which x < 0 would let through.
    if (!value.is_number() || !(value.get<double>() >= 0) || value.get<double>() > 100)
      return "timeScale takes a number in [0, 100]";
    Time::timeScale = value.get<float>();
    return {};
  }
  if (segs.size() == 1 && root == "targetFrameRate") {
    int v = 0;
    if (!FieldTraits<int>::Set(v, value, err)) return "targetFrameRate: " + err;
    if (v == 0 || v < -1 || v > 100000) return "targetFrameRate takes -1 or a rate in [1, 100000]";
    Time::targetFrameRate = v;
    return {};
  }
  // The two settable names are listed again for longer paths such as timeScale.x, which the
  // single-segment cases above do not take.
  if (root == "scene" || root == "frame" || root == "time" || root == "unscaledTime" || root == "log" || root == "ui" ||
      root == "analytics" || root == "timeScale" || root == "targetFrameRate")
    return "'" + std::string(path) + "' is read-only (use load SCENE to change scene)";
  if (root == "prefs") {
    if (segs.size() == 1) return "set one preference: prefs.KEY";
    const std::string key = Join(segs, 1, segs.size());
    // Setting null deletes the key.
    if (value.is_null()) {
      Prefs::DeleteKey(key);
      return {};
    }
    if (!value.is_string()) return "preferences hold texts: quote the value";
    Prefs::SetString(key, value.get<std::string>());
    return {};
  }
  // Preferences and clock settings above work without a world; objects and types need one.
  if (!World::HasCurrent()) return "no world is running";
  if (root == "object") {
    GameObject* g = GameObject::Find(segs[1]);
    if (g == nullptr) return "no object named '" + segs[1] + "'";
    if (segs.size() >= 3) {
      for (const auto& s : kShortcuts) {
        if (segs[2] != s.name) continue;
        Component* c =
            std::string_view(s.type) == "Text" ? ComponentInChildren(*g, s.type) : g->GetComponentByTypeName(s.type);
        if (c == nullptr) return "object '" + segs[1] + "' has no " + s.type;
        // Rewrites the path from the component's point of view: object.NAME.fill becomes just
        // fillAmount, and object.NAME.position.y becomes position.y, walked from index 0.
        Segs sub{s.field};
        sub.insert(sub.end(), segs.begin() + 3, segs.end());
        return SetInspectable(*c, sub, 0, value);
      }
      if (!ObjectHasField(*g, segs[2]))
        if (Component* c = ComponentWithField(*g, segs[2])) return SetInspectable(*c, segs, 2, value);
    }
    return SetInspectable(*g, segs, 2, value);
  }
  TypeField tf = ResolveType(root, segs);
  if (!tf.reason.empty()) return tf.reason;
  if (segs.size() == 1) return "cannot replace a whole " + root + "; set its fields";
  if (tf.statik) return SetField(*tf.statik, segs, 1, value);
  return SetInspectable(*tf.owner, segs, tf.from, value);
}

// Passes ResolveType the type name alone, so class-wide fields are never chosen and the result is
// a record, an instance or a component.
Inspectable* Paths::InstanceOf(std::string_view type, std::string& reason) const {
  if (!World::HasCurrent()) {
    reason = "no world is running";
    return nullptr;
  }
  const Segs segs{std::string(type)};
  TypeField tf = ResolveType(segs[0], segs);
  if (tf.owner == nullptr) reason = tf.reason.empty() ? std::string(type) + " has no instance" : tf.reason;
  return tf.owner;
}

// Steps from one inspectable to the next and never reads a value. Every segment after the start
// must be a listed field that leads to another inspectable; the shortcuts and the search through
// components do not apply.
Inspectable* Paths::TargetOf(std::string_view path, std::string& reason) const {
  const Segs segs = SplitPath(path, reason);
  if (segs.empty()) return nullptr;
  if (!World::HasCurrent()) {
    reason = "no world is running";
    return nullptr;
  }
  Inspectable* cur = nullptr;
  std::size_t i = 1;
  if (segs[0] == "object") {
    cur = GameObject::Find(segs[1]);
    if (cur == nullptr) {
      reason = "no object named '" + segs[1] + "'";
      return nullptr;
    }
    i = 2;
  } else {
    cur = InstanceOf(segs[0], reason);
    if (cur == nullptr) return nullptr;
  }
  for (; i < segs.size(); ++i) {
    FieldList list;
    cur->Fields(list);
    const Field* f = list.Find(segs[i]);
    if (f == nullptr) {
      reason = std::string("no field '") + segs[i] + "' on " + cur->TypeName();
      return nullptr;
    }
    if (f->element && i + 1 < segs.size() && IsIndex(segs[i + 1])) {
      // The increment consumes the index as well, so this turn uses up two segments.
      cur = f->element(static_cast<std::size_t>(std::stoul(segs[++i])));
    } else if (f->target) {
      cur = f->target();
    } else {
      reason = "'" + f->name + "' is a plain value, not something with operations";
      return nullptr;
    }
    if (cur == nullptr) {
      reason = "'" + f->name + "' refers to nothing";
      return nullptr;
    }
  }
  return cur;
}

Json Paths::DumpAll() const {
  Json out = Json::object();
  out["scene"] = World::HasCurrent() ? Json(World::Current().activeScene().name) : Json(nullptr);
  out["frame"] = Time::frameCount;
  out["time"] = Time::time;
  out["unscaledTime"] = Time::unscaledTime;
  out["timeScale"] = Time::timeScale;
  out["targetFrameRate"] = Time::targetFrameRate;
  out["prefs"] = Prefs::All();
  out["analytics"] = Analytics();
  // Only the number of lines; the log path gives the texts.
  out["logLines"] = Log::Lines().size();
  Json objects = Json::array();
  if (World::HasCurrent()) World::Current().ForEachObject([&](GameObject& g) { objects.push_back(WholeJson(g)); });
  out["objects"] = std::move(objects);
  Json types = Json::object();
  for (const auto& name : TypeRegistry::Names()) {
    // Goes through Get so that class-wide fields are merged in. Types with nothing live to show
    // are left out.
    PathValue v = Get(name);
    if (v.found()) types[name] = std::move(v.value);
  }
  out["types"] = std::move(types);
  return out;
}

}  // namespace hr::app
