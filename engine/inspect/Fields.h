// Field inspection: each component and shared record lists its fields once (Fields) and its
// public operations (Operations); the automation runner's dump/expect/set/call, level data and
// debugging read them through these lists. Values travel as JSON.
#pragma once
#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <nlohmann/json.hpp>

namespace hr {

using Json = nlohmann::json;
class FieldList;
class OpList;

/// Anything the runner can look into: components, objects, plain records.
class Inspectable {
 public:
  virtual ~Inspectable() = default;
  virtual const char* TypeName() const = 0;
  virtual void Fields(FieldList&) {}
  virtual void Operations(OpList&) {}
  /// What a field that refers to this reads as.
  virtual std::string InspectName() const { return TypeName(); }
};

struct Field {
  std::string name;
  std::function<Json()> get;
  /// Empty for read-only fields. Returns false with a reason in error.
  std::function<bool(const Json&, std::string& error)> set;
  /// A referenced object, component or nested record that `.SUB` reaches into.
  std::function<Inspectable*()> target;
  /// The i-th element of a list of inspectables (null past the end).
  std::function<Inspectable*(std::size_t)> element;
};

template <class T, class Enable = void>
struct FieldTraits;  // Get(const T&) -> Json, Set(T&, const Json&, std::string&) -> bool

namespace detail {
template <class T>
concept HasTarget = requires(T& t) {
  FieldTraits<T>::Target(t);
};
template <class T>
concept HasElement = requires(T& t, std::size_t i) {
  FieldTraits<T>::Element(t, i);
};
}  // namespace detail

class FieldList {
 public:
  template <class T>
  FieldList& Add(std::string name, T& value) {
    Field f;
    f.name = std::move(name);
    T* p = &value;
    f.get = [p] { return FieldTraits<T>::Get(*p); };
    f.set = [p](const Json& j, std::string& err) { return FieldTraits<T>::Set(*p, j, err); };
    if constexpr (detail::HasTarget<T>) f.target = [p] { return FieldTraits<T>::Target(*p); };
    if constexpr (detail::HasElement<T>) f.element = [p](std::size_t i) { return FieldTraits<T>::Element(*p, i); };
    fields_.push_back(std::move(f));
    return *this;
  }
  template <class T>
  FieldList& AddReadOnly(std::string name, const T& value) {
    Add(std::move(name), const_cast<T&>(value));
    fields_.back().set = nullptr;
    return *this;
  }
  FieldList& AddComputed(std::string name, std::function<Json()> get,
                         std::function<bool(const Json&, std::string&)> set = {});
  FieldList& AddTarget(std::string name, std::function<Inspectable*()> target);

  const Field* Find(std::string_view name) const;
  const std::vector<Field>& fields() const { return fields_; }
  /// Every field's value, in declaration order.
  Json ToJson() const;

 private:
  std::vector<Field> fields_;
};

/// All fields of an inspectable as one JSON object.
Json InspectToJson(Inspectable& target);

// ---- operations -------------------------------------------------------------------------------

struct Operation {
  std::string name;
  int arity = 0;
  /// Runs the operation; a value for operations that return one, nullopt for those that do not.
  std::function<std::optional<Json>(const Json& arg, std::string& error)> run;
};

namespace detail {
template <class T>
struct CallableTraits : CallableTraits<decltype(&T::operator())> {};
template <class C, class R, class... A>
struct CallableTraits<R (C::*)(A...) const> {
  using Ret = R;
  using Args = std::tuple<std::decay_t<A>...>;
  static constexpr std::size_t arity = sizeof...(A);
};
template <class C, class R, class... A>
struct CallableTraits<R (C::*)(A...)> : CallableTraits<R (C::*)(A...) const> {};
}  // namespace detail

class OpList {
 public:
  /// fn takes no argument or one (int, float, bool or std::string) and returns void or a value.
  template <class F>
  OpList& Add(std::string name, F fn) {
    using Tr = detail::CallableTraits<F>;
    static_assert(Tr::arity <= 1, "operations take at most one argument");
    Operation op;
    op.name = std::move(name);
    op.arity = static_cast<int>(Tr::arity);
    op.run = [fn](const Json& arg, std::string& err) mutable -> std::optional<Json> {
      if constexpr (Tr::arity == 0) {
        (void)arg;
        (void)err;
        if constexpr (std::is_void_v<typename Tr::Ret>) {
          fn();
          return std::nullopt;
        } else {
          return FieldTraits<std::decay_t<typename Tr::Ret>>::Get(fn());
        }
      } else {
        using A0 = std::tuple_element_t<0, typename Tr::Args>;
        A0 value{};
        if (!FieldTraits<A0>::Set(value, arg, err)) return Json(Json::value_t::discarded);
        if constexpr (std::is_void_v<typename Tr::Ret>) {
          fn(value);
          return std::nullopt;
        } else {
          return FieldTraits<std::decay_t<typename Tr::Ret>>::Get(fn(value));
        }
      }
    };
    ops_.push_back(std::move(op));
    return *this;
  }
  const Operation* Find(std::string_view name) const;
  const std::vector<Operation>& ops() const { return ops_; }

 private:
  std::vector<Operation> ops_;
};

// ---- class-wide fields and shared instances ---------------------------------------------------

struct TypeEntry {
  /// Class-wide (static) fields of the type.
  std::function<void(FieldList&)> statics;
  /// The type's registered shared instance (`instance` / `Instance`), null when none is live;
  /// for shared records (GameData, GA) the record itself.
  std::function<Inspectable*()> instance;
  /// True for shared records, whose fields come before class-wide ones.
  bool record = false;
};

class TypeRegistry {
 public:
  static void Register(const std::string& name, TypeEntry entry);
  static const TypeEntry* Find(std::string_view name);
  /// Every registered type name, sorted.
  static std::vector<std::string> Names();
};

/// Registers a type at static-initialisation time: HR_REGISTER_TYPE(GameManager, {...});
#define HR_REGISTER_TYPE_CAT2(a, b) a##b
#define HR_REGISTER_TYPE_CAT(a, b) HR_REGISTER_TYPE_CAT2(a, b)
#define HR_REGISTER_TYPE(NAME, ...)                                          \
  static const bool HR_REGISTER_TYPE_CAT(hrTypeRegistered_, __LINE__) = [] { \
    ::hr::TypeRegistry::Register(NAME, ::hr::TypeEntry __VA_ARGS__);         \
    return true;                                                             \
  }()

namespace detail {
/// A JSON number that fits T (converting a larger one would be undefined).
template <class T>
bool FiniteNumber(const Json& j, double& out, std::string& err) {
  if (!j.is_number()) {
    err = "expected a number";
    return false;
  }
  out = j.get<double>();
  if (!(out == out) || out > static_cast<double>(std::numeric_limits<T>::max()) ||
      out < -static_cast<double>(std::numeric_limits<T>::max())) {
    err = "number out of range";
    return false;
  }
  return true;
}
}  // namespace detail

// ---- traits for the common field types --------------------------------------------------------

template <>
struct FieldTraits<bool> {
  static Json Get(bool v) { return v; }
  static bool Set(bool& v, const Json& j, std::string& err) {
    if (!j.is_boolean()) {
      err = "expected true or false";
      return false;
    }
    v = j.get<bool>();
    return true;
  }
};

template <class T>
struct FieldTraits<T, std::enable_if_t<std::is_integral_v<T> && !std::is_same_v<T, bool>>> {
  static Json Get(T v) { return v; }
  static bool Set(T& v, const Json& j, std::string& err) {
    if (j.is_number_integer() || j.is_number_unsigned()) {
      if (j.is_number_unsigned()) {
        auto u = j.get<std::uint64_t>();
        if (u > static_cast<std::uint64_t>(std::numeric_limits<T>::max())) {
          err = "number out of range";
          return false;
        }
        v = static_cast<T>(u);
        return true;
      }
      auto s = j.get<std::int64_t>();
      if (s < static_cast<std::int64_t>(std::numeric_limits<T>::min()) ||
          (s > 0 && static_cast<std::uint64_t>(s) > static_cast<std::uint64_t>(std::numeric_limits<T>::max()))) {
        err = "number out of range";
        return false;
      }
      v = static_cast<T>(s);
      return true;
    }
    if (j.is_number_float()) {
      double d = j.get<double>();
      if (d == static_cast<double>(static_cast<std::int64_t>(d)) &&
          d >= static_cast<double>(std::numeric_limits<T>::min()) &&
          d <= static_cast<double>(std::numeric_limits<T>::max())) {
        v = static_cast<T>(d);
        return true;
      }
      err = "expected a whole number";
      return false;
    }
    err = "expected a number";
    return false;
  }
};

template <class T>
struct FieldTraits<T, std::enable_if_t<std::is_floating_point_v<T>>> {
  static Json Get(T v) { return v; }
  static bool Set(T& v, const Json& j, std::string& err) {
    double d = 0;
    if (!detail::FiniteNumber<T>(j, d, err)) return false;
    v = static_cast<T>(d);
    return true;
  }
};

template <>
struct FieldTraits<std::string> {
  static Json Get(const std::string& v) { return v; }
  static bool Set(std::string& v, const Json& j, std::string& err) {
    if (!j.is_string()) {
      err = "expected text";
      return false;
    }
    v = j.get<std::string>();
    return true;
  }
};

template <int N>
struct FieldTraits<glm::vec<N, float, glm::defaultp>> {
  using V = glm::vec<N, float, glm::defaultp>;
  static Json Get(const V& v) {
    Json a = Json::array();
    for (int i = 0; i < N; ++i) a.push_back(v[i]);
    return a;
  }
  static bool Set(V& v, const Json& j, std::string& err) {
    if (!j.is_array() || j.size() != static_cast<std::size_t>(N)) {
      err = "expected an array of " + std::to_string(N) + " numbers";
      return false;
    }
    V out;
    for (int i = 0; i < N; ++i) {
      double d = 0;
      if (!detail::FiniteNumber<float>(j[static_cast<std::size_t>(i)], d, err)) return false;
      out[i] = static_cast<float>(d);
    }
    v = out;
    return true;
  }
};

/// Plain records inspect as nested objects.
template <class T>
struct FieldTraits<T, std::enable_if_t<std::is_base_of_v<Inspectable, T> && !std::is_abstract_v<T>>> {
  static Json Get(const T& v) { return InspectToJson(const_cast<T&>(v)); }
  static bool Set(T& v, const Json& j, std::string& err);
  static Inspectable* Target(T& v) { return &v; }
};

template <class T>
struct FieldTraits<std::vector<T>> {
  static Json Get(const std::vector<T>& v) {
    Json a = Json::array();
    for (const auto& e : v) a.push_back(FieldTraits<T>::Get(e));
    return a;
  }
  static bool Set(std::vector<T>& v, const Json& j, std::string& err) {
    if (!j.is_array()) {
      err = "expected an array";
      return false;
    }
    std::vector<T> out(j.size());
    for (std::size_t i = 0; i < j.size(); ++i)
      if (!FieldTraits<T>::Set(out[i], j[i], err)) return false;
    v = std::move(out);
    return true;
  }
  static Inspectable* Element(std::vector<T>& v, std::size_t i) requires detail::HasTarget<T> {
    return i < v.size() ? FieldTraits<T>::Target(v[i]) : nullptr;
  }
};

template <class T>
bool FieldTraits<T, std::enable_if_t<std::is_base_of_v<Inspectable, T> && !std::is_abstract_v<T>>>::Set(
    T& v, const Json& j, std::string& err) {
  if (!j.is_object()) {
    err = "expected an object";
    return false;
  }
  FieldList list;
  v.Fields(list);
  for (const auto& [key, value] : j.items()) {
    const Field* f = list.Find(key);
    if (f == nullptr || !f->set) {
      err = "no settable field " + key;
      return false;
    }
    if (!f->set(value, err)) return false;
  }
  return true;
}

}  // namespace hr
