// The sky: a material with named float and colour properties that the renderer reads
// ("_Rotation" in degrees about the vertical axis, "_Exposure", "_Tint", sky colours).
// RenderSettings::skybox() is the scene's sky material: that of the first active Skybox.
#pragma once
#include <map>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Transform.h"

namespace hr {

class Material final : public Inspectable {
 public:
  static constexpr const char* kTypeName = "Material";
  const char* TypeName() const override { return kTypeName; }
  std::string InspectName() const override { return name; }

  std::string name = "Skybox";

  /// Non-finite values are refused (false) and the property keeps its value.
  bool SetFloat(const std::string& property, float value);
  /// 0 for a property never set.
  float GetFloat(const std::string& property) const;
  bool HasFloat(const std::string& property) const { return floats_.count(property) != 0; }
  void SetColor(const std::string& property, const Color& value);
  Color GetColor(const std::string& property) const;
  const std::map<std::string, float>& floats() const { return floats_; }
  const std::map<std::string, Color>& colors() const { return colors_; }

  void Fields(FieldList& fields) override;

 private:
  std::map<std::string, float> floats_;
  std::map<std::string, Color> colors_;
};

class Skybox final : public Component {
  HR_COMPONENT(Skybox)

 public:
  Skybox();
  Material material;
  bool WantsUpdates() const override { return false; }
  void Fields(FieldList& fields) override;
};

struct RenderSettings {
  /// The scene's sky material, or null when no Skybox is active.
  static Material* skybox();
};

}  // namespace hr
