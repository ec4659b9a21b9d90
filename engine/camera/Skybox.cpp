/*
 * Keeps a sky's look as named numbers and colours, fills in defaults when a Skybox is built, and
 * exposes both maps as inspectable fields. Numbers arrive through SetFloat or as JSON through the
 * "floats" field, and both routes keep non-finite values out of the map. The material in use is
 * searched for on each call to RenderSettings::skybox rather than remembered.
 */
#include "engine/camera/Skybox.h"

#include <cmath>
#include <limits>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"

namespace hr {

bool Material::SetFloat(const std::string& property, float value) {
  if (!std::isfinite(value)) return false;
  floats_[property] = value;
  return true;
}

float Material::GetFloat(const std::string& property) const {
  // Uses find because operator[] would insert the name, and HasFloat would then report a property
  // that was never set.
  auto it = floats_.find(property);
  return it == floats_.end() ? 0.0f : it->second;
}

void Material::SetColor(const std::string& property, const Color& value) { colors_[property] = value; }

Color Material::GetColor(const std::string& property) const {
  auto it = colors_.find(property);
  return it == colors_.end() ? Color(0.0f) : it->second;
}

void Material::Fields(FieldList& f) {
  f.Add("name", name);
  f.AddComputed(
      "floats",
      [this] {
        Json j = Json::object();
        for (const auto& [k, v] : floats_) j[k] = v;
        return j;
      },
      [this](const Json& j, std::string& err) {
        if (!j.is_object()) {
          err = "expected an object of property names to numbers";
          return false;
        }
        // Checks every entry before storing one, so a single bad value leaves the whole map as it
        // was.
        for (const auto& [k, v] : j.items()) {
          // The negated test also catches NaN, which fails every comparison. A double such as 1e39
          // is finite but beyond the float maximum of about 3.4e38, so it is refused too.
          if (!v.is_number() || !(std::abs(v.get<double>()) <= std::numeric_limits<float>::max())) {
            err = "property " + k + " must be a finite number";
            return false;
          }
        }
        // Merges into the map: properties the object does not mention keep their values.
        for (const auto& [k, v] : j.items()) floats_[k] = v.get<float>();
        return true;
      });
  f.AddComputed("colors", [this] {
    Json j = Json::object();
    for (const auto& [k, v] : colors_) j[k] = FieldTraits<Color>::Get(v);
    return j;
  });
}

Skybox::Skybox() {
  material.SetFloat("_Rotation", 0.0f);
  material.SetFloat("_Exposure", 1.0f);
  material.SetColor("_Tint", Color(0.5f, 0.5f, 0.5f, 1.0f));
  material.SetColor("_SkyColor", Color(0.36f, 0.56f, 0.86f, 1.0f));
  material.SetColor("_HorizonColor", Color(0.80f, 0.86f, 0.92f, 1.0f));
  material.SetColor("_GroundColor", Color(0.42f, 0.39f, 0.35f, 1.0f));
}

void Skybox::Fields(FieldList& f) {
  Component::Fields(f);
  f.Add("material", material);
}

// The pointer leads into the Skybox component itself, so it must not be kept beyond that
// component's life.
Material* RenderSettings::skybox() {
  for (Skybox* s : FindObjectsOfType<Skybox>())
    if (s->isActiveAndEnabled()) return &s->material;
  return nullptr;
}

HR_REGISTER_TYPE("RenderSettings",
                 ({
                     [](FieldList& f) {
                       f.AddTarget("skybox", [] { return World::HasCurrent() ? RenderSettings::skybox() : nullptr; });
                     },
                     [] { return static_cast<Inspectable*>(nullptr); },
                     false,
                 }));

}  // namespace hr
