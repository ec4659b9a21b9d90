/*
 * Translates the live scene into plain drawing data that the renderer can read without touching
 * game objects. FillView writes camera, backdrop and ambient light into a SceneFrame, and
 * CollectMeshes then appends shapes to it. CollectMeshes measures detail distances from the camera
 * position stored in the frame, so FillView must have run on that frame first. BuildUiDrawList
 * works apart from both: it walks the interface graphics in draw order and emits boxes and labels,
 * styled by the state of the button that owns them. Nothing is remembered here between calls.
 */
#include "engine/render/FrameBuilder.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/anim/Figure.h"
#include "engine/camera/Camera.h"
#include "engine/camera/Skybox.h"
#include "engine/draw/MeshRenderer.h"
#include "engine/ui/UISystem.h"
#include "engine/ui/Widgets.h"

namespace hr::render {

namespace {

Rgba ToRgba(const glm::vec4& c) { return {c.r, c.g, c.b, c.a}; }
float Luminance(const Rgba& c) { return 0.3f * c.r + 0.59f * c.g + 0.11f * c.b; }

// Buttons of a label reach up to the nearest canvas, as the pointer's do.
Button* OwningButton(const Graphic& g) {
  // The walk starts at the graphic's own object, and the button test comes before the canvas test,
  // so a button sitting on the canvas object itself is still found.
  for (Transform* t = &g.transform(); t; t = t->parent()) {
    if (auto* b = t->gameObject().GetComponent<Button>()) return b;
    if (t->gameObject().GetComponent<Canvas>()) break;
  }
  return nullptr;
}

// Whole words only ("stick_knob", "RoundButton"), so that "background" is not round.
bool IsRoundName(const std::string& name) {
  std::vector<std::string> words(1);
  // A separator or a capital after a small letter starts a new word: "RoundButton" gives "round"
  // and "button". Runs of capitals and digits do not split, so "HUDRing" gives "hudring" and
  // "knob2" stays whole, and neither counts as round.
  for (std::size_t i = 0; i < name.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(name[i]);
    const bool upperAfterLower = std::isupper(c) && i > 0 && std::islower(static_cast<unsigned char>(name[i - 1]));
    if (!std::isalnum(c) || upperAfterLower) {
      if (!words.back().empty()) words.emplace_back();
      if (!std::isalnum(c)) continue;
    }
    words.back() += static_cast<char>(std::tolower(c));
  }
  for (const std::string& w : words)
    for (const char* round : {"circle", "round", "knob", "dot", "disc", "ring"})
      if (w == round) return true;
  return false;
}

TextAlign AlignOf(hr::TextAnchor a) {
  switch (a) {
    case hr::TextAnchor::UpperLeft: return TextAlign::UpperLeft;
    case hr::TextAnchor::UpperCenter: return TextAlign::UpperCenter;
    case hr::TextAnchor::MiddleLeft: return TextAlign::MiddleLeft;
    case hr::TextAnchor::MiddleCenter: return TextAlign::MiddleCenter;
    case hr::TextAnchor::MiddleRight: return TextAlign::MiddleRight;
    case hr::TextAnchor::LowerCenter: return TextAlign::LowerCenter;
  }
  return TextAlign::MiddleCenter;
}

constexpr float kButtonRadius = 18;
// How much of the sky's and the ground's colour comes back as ambient light.
constexpr float kSkyLight = 0.6f;
constexpr float kGroundLight = 0.45f;
constexpr float kPressedDrop = 3;

}  // namespace

void FillView(World&, SceneFrame& frame) {
  Camera* camera = Camera::main();
  // Only position and rotation are set here; the field of view and clip planes keep the values the
  // frame came with.
  if (camera == nullptr) {
    frame.camera.position = {0, 8, -14};
    frame.camera.rotation = glm::quatLookAtLH(glm::normalize(glm::vec3(0, -8, 14)), glm::vec3(0, 1, 0));
  } else {
    frame.camera.position = camera->transform().position();
    frame.camera.rotation = camera->transform().rotation();
    frame.camera.fieldOfView = camera->effectiveFieldOfView();
    // A perspective projection needs a near plane in front of the eye, so zero or less is
    // replaced.
    frame.camera.nearClip = camera->nearClipPlane > 0 ? camera->nearClipPlane : 0.3f;
    frame.camera.farClip = camera->farClipPlane;
  }
  Material* sky = RenderSettings::skybox();
  frame.sky.enabled = sky != nullptr;
  if (sky == nullptr) {
    const Color bg = camera ? camera->backgroundColor : Color(0.19f, 0.30f, 0.47f, 1.0f);
    frame.sky.clear = ToRgba(bg);
    // Leaves before the ambient light is worked out, so the frame keeps the ambient values it
    // already had.
    return;
  }
  // A grey tint of 0.5 leaves the colours as they are, as sky materials usually do.
  const float exposure = sky->HasFloat("_Exposure") ? std::clamp(sky->GetFloat("_Exposure"), 0.0f, 8.0f) : 1.0f;
  const auto& colours = sky->colors();
  const Color tint = colours.count("_Tint") ? sky->GetColor("_Tint") * 2.0f : Color(1.0f);
  // The fallback is tinted and exposed just like a colour from the material. A channel of 0.4 with
  // a tint of 0.75 (doubled to 1.5) and an exposure of 2 comes to 1.2 and is clamped to 1.
  auto colour = [&](const char* name, const Rgba& fallback) {
    Color c = colours.count(name) ? sky->GetColor(name) : Color(fallback.r, fallback.g, fallback.b, 1);
    c = glm::clamp(Color(glm::vec3(c) * glm::vec3(tint) * exposure, 1.0f), 0.0f, 1.0f);
    return ToRgba(c);
  };
  frame.sky.top = colour("_SkyColor", frame.sky.top);
  frame.sky.horizon = colour("_HorizonColor", frame.sky.horizon);
  frame.sky.bottom = colour("_GroundColor", frame.sky.bottom);
  frame.sky.rotation = sky->GetFloat("_Rotation");
  // The light from above is the sky's own, and the light from below its ground colour: shapes
  // take the tint of the sky they stand under.
  const glm::vec3 top(frame.sky.top.r, frame.sky.top.g, frame.sky.top.b);
  const glm::vec3 horizon(frame.sky.horizon.r, frame.sky.horizon.g, frame.sky.horizon.b);
  const glm::vec3 bottom(frame.sky.bottom.r, frame.sky.bottom.g, frame.sky.bottom.b);
  // The weights in each mix add up to 1 and the sky colours are already clamped, so ambient light
  // never exceeds 0.6 from above or 0.45 from below.
  frame.light.ambientSky = (top * 0.45f + horizon * 0.55f) * kSkyLight;
  frame.light.ambientGround = (bottom * 0.7f + horizon * 0.3f) * kGroundLight;
}

void CollectMeshes(World& world, SceneFrame& frame) {
  MeshRendererSystem* renderers = world.FindSystem<MeshRendererSystem>();
  if (renderers == nullptr) return;
  const glm::vec3 eye = frame.camera.position;
  renderers->ForEachShown([&](MeshRenderer& r) {
    // Zero or less means no distance limit. Squared lengths are compared to spare a square root: a
    // limit of 20 tests against 400.
    if (r.detailDistance > 0) {
      const glm::vec3 d = r.transform().position() - eye;
      if (glm::dot(d, d) > r.detailDistance * r.detailDistance) return;
    }
    DrawItem item;
    item.mesh = static_cast<MeshId>(r.mesh);
    item.shading = r.unlit ? Shading::Unlit : Shading::Lit;
    // The Animator is looked up only when no Figure was found. A bone whose Figure is disabled
    // therefore takes the plain model matrix below, not the animator's pose.
    Figure* figure = r.bone >= 0 ? r.gameObject().GetComponent<Figure>() : nullptr;
    const Animator* animator = figure == nullptr ? r.gameObject().GetComponent<Animator>() : nullptr;
    if (figure != nullptr && figure->enabled()) {
      item.model = r.ModelMatrix(figure->BoneMatrix(r.bone));
      item.group = r.gameObject().GetInstanceID();
    } else if (animator != nullptr && !animator->state().empty() && animator->isActiveAndEnabled()) {
      const PoseState pose{animator->state(), animator->phase()};
      // The rightmost matrix acts first: the part is posed within the body, then the whole body is
      // moved.
      item.model =
          r.ModelMatrix(FigureMatrix(pose) * PartMatrix(pose, r.part, r.swing, r.offset, r.size, r.halfHeight()));
    } else {
      item.model = r.ModelMatrix();
    }
    item.colour = ToRgba(r.color);
    frame.items.push_back(item);
  });
}

// Disabled wins over everything else. A press whose pointer has slid off the button shows Hover,
// and returns to Pressed if the pointer comes back.
ButtonLook LookOf(const Button& button) {
  if (!button.IsClickable()) return ButtonLook::Disabled;
  if (button.pressed && button.hovered) return ButtonLook::Pressed;
  if (button.hovered || button.pressed) return ButtonLook::Hover;
  return ButtonLook::Normal;
}

Rgba TintFor(ButtonLook look, Rgba c) {
  switch (look) {
    case ButtonLook::Normal: return c;
    case ButtonLook::Hover: return {c.r + (1 - c.r) * 0.18f, c.g + (1 - c.g) * 0.18f, c.b + (1 - c.b) * 0.18f, c.a};
    case ButtonLook::Pressed: return {c.r * 0.72f, c.g * 0.72f, c.b * 0.72f, c.a};
    case ButtonLook::Disabled: {
      // Washed towards grey and half see-through: plainly not clickable.
      const float grey = 0.3f * c.r + 0.59f * c.g + 0.11f * c.b;
      // Pure red has a grey of 0.3, so its red goes 1 to 0.475 to 0.38 and the other channels 0 to
      // 0.225 to 0.18.
      auto towards = [grey](float v) { return v + (grey - v) * 0.75f; };
      return {towards(c.r) * 0.8f, towards(c.g) * 0.8f, towards(c.b) * 0.8f, c.a * 0.55f};
    }
  }
  return c;
}

void BuildUiDrawList(UiDrawList& out) {
  out.Clear();
  out.reference = UiScreen::LayoutSize();
  for (Graphic* g : UISystem::DrawOrder()) {
    auto* rt = g->gameObject().GetComponent<RectTransform>();
    if (rt == nullptr) continue;
    const hr::UiRect rect = rt->WorldRect();
    // Written as a negated test so that a NaN size is skipped along with empty and inverted rects.
    if (!(rect.size().x > 0 && rect.size().y > 0)) continue;
    Button* button = OwningButton(*g);
    const ButtonLook look = button ? LookOf(*button) : ButtonLook::Normal;
    // Applies to every graphic under the button, so face, icon and caption sink together.
    const glm::vec2 drop(0, look == ButtonLook::Pressed ? kPressedDrop : 0);

    if (auto* image = dynamic_cast<Image*>(g)) {
      const SpriteRef& sprite = image->activeSprite();
      glm::vec4 colour = image->color;
      if (sprite) colour *= sprite->tint;
      // Only the image on the button's own object gets the tint, shadow and outline; icons below
      // it keep their colours.
      const bool ownButton = button && &button->gameObject() == &image->gameObject();
      UiBox box;
      box.min = rect.min + drop;
      box.max = rect.max + drop;
      box.colour = ToRgba(colour);
      if (sprite && IsRoundName(sprite->name)) {
        box.radius = std::max(rect.size().x, rect.size().y);
      } else if (sprite) {
        box.radius = sprite->cornerRadius;
      } else if (ownButton) {
        box.radius = kButtonRadius;
      }
      if (image->fillMethod != ImageFill::None) {
        box.fill = std::clamp(image->fillAmount, 0.0f, 1.0f);
        box.fillVertical = image->fillMethod == ImageFill::Vertical;
      }
      if (ownButton) {
        box.colour = TintFor(look, box.colour);
        // A soft shadow and a top-lit face make buttons read as pressable.
        if (look != ButtonLook::Pressed && box.colour.a > 0.2f) {
          // Copied before the outline and bottom colour are set, so the shadow carries neither,
          // and added before the face so that it lies beneath.
          UiBox shadow = box;
          shadow.min += glm::vec2(0, 6);
          shadow.max += glm::vec2(0, 6);
          shadow.colour = {0, 0, 0, 0.35f * box.colour.a};
          shadow.softness = 8;
          out.Add(shadow);
        }
        Rgba bottom = box.colour;
        bottom.r *= 0.82f;
        bottom.g *= 0.82f;
        bottom.b *= 0.82f;
        box.colourBottom = bottom;
        box.outline = 3;
        box.outlineColour = {box.colour.r * 0.6f, box.colour.g * 0.6f, box.colour.b * 0.6f, box.colour.a};
      }
      out.Add(box);
    } else if (auto* text = dynamic_cast<Text*>(g)) {
      if (text->text.empty()) continue;
      UiLabel label;
      label.text = text->text;
      label.min = rect.min + drop;
      label.max = rect.max + drop;
      label.colour = ToRgba(text->color);
      if (look == ButtonLook::Disabled) label.colour.a *= 0.55f;
      label.bold = text->bold;
      label.layout.size = std::max(text->fontSize, 1.0f);
      // Keeps the minimum from exceeding the size: a size of 30 may shrink to 12, while a size of
      // 10 stays at 10.
      label.layout.minSize = std::min(label.layout.size, 12.0f);
      label.layout.anchor = AlignOf(text->alignment);
      label.layout.bestFit = true;
      float luminance = Luminance(label.colour);
      // A light label on a light button face would vanish: it is drawn dark instead.
      if (button != nullptr && luminance > 0.6f) {
        // The face is judged by its untinted colour, so the caption does not flip between light
        // and dark as the button is hovered or pressed.
        if (auto* face = button->gameObject().GetComponent<Image>(); face && face->IsShown()) {
          glm::vec4 c = face->color;
          if (face->activeSprite()) c *= face->activeSprite()->tint;
          if (c.a > 0.5f && Luminance(ToRgba(c)) > 0.6f) {
            label.colour = {0.13f, 0.13f, 0.16f, label.colour.a};
            // Measured again so that the darkened label, now about 0.13, gets no drop shadow
            // below.
            luminance = Luminance(label.colour);
          }
        }
      }
      // Light text gets a dark drop shadow so that it reads over any background.
      if (luminance > 0.55f) {
        label.shadow = {0, 0, 0, 0.45f * label.colour.a};
        // The offset grows with the text but not below 1.5: size 20 gives 1.5, size 40 gives 2.4.
        label.shadowOffset = glm::vec2(0, std::max(1.5f, label.layout.size * 0.06f));
      }
      out.Add(label);
    }
  }
}

}  // namespace hr::render
