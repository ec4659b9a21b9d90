/*
 * Turns a list of boxes and labels into one array of triangles, kept in list order so that later
 * items cover earlier ones, and draws it with one shader that tells boxes from text by params.w.
 * Build scales reference units to pixels and fills vertices_ and batches_, which cut the array
 * into runs sharing an atlas. Submit uploads the array, draws the runs and empties both, so each
 * Submit needs its own Build before it.
 */
#include "engine/render/UiRenderer.h"

#include <algorithm>
#include <cstddef>

namespace hr::render {

namespace {

// Positions arrive in pixels with y down and leave in clip space with y up: in a 1280 wide
// viewport x = 320 becomes -0.5, and y = 0 becomes 1, the top edge.
const char* kUiVertex = R"(#version 330 core
layout(location = 0) in vec2 aPos;
layout(location = 1) in vec2 aLocal;
layout(location = 2) in vec2 aHalf;
layout(location = 3) in vec4 aParams;
layout(location = 4) in vec4 aColour;
layout(location = 5) in vec4 aOutline;
layout(location = 6) in vec2 aUv;
uniform vec2 uViewport;
out vec2 vLocal;
flat out vec2 vHalf;
flat out vec4 vParams;
out vec4 vColour;
flat out vec4 vOutline;
out vec2 vUv;
void main() {
  vLocal = aLocal;
  vHalf = aHalf;
  vParams = aParams;
  vColour = aColour;
  vOutline = aOutline;
  vUv = aUv;
  gl_Position = vec4(aPos.x / uViewport.x * 2.0 - 1.0, 1.0 - aPos.y / uViewport.y * 2.0, 0.0, 1.0);
}
)";

// Boxes are signed-distance rounded rectangles in pixels; text reads the font's distance atlas.
const char* kUiFragment = R"(#version 330 core
in vec2 vLocal;
flat in vec2 vHalf;
flat in vec4 vParams;
in vec4 vColour;
flat in vec4 vOutline;
in vec2 vUv;
uniform sampler2D uAtlas;
out vec4 fragColour;
void main() {
  if (vParams.w < 0.5) {
    float radius = min(vParams.x, min(vHalf.x, vHalf.y));
    vec2 q = abs(vLocal) - (vHalf - vec2(radius));
    float d = length(max(q, 0.0)) + min(max(q.x, q.y), 0.0) - radius;
    float soft = vParams.y + 1.0;
    float alpha = 1.0 - smoothstep(-0.5 * soft, 0.5 * soft, d);
    vec4 c = vColour;
    if (vParams.z > 0.0) c = mix(vOutline, vColour, clamp(-(d + vParams.z) + 0.5, 0.0, 1.0));
    fragColour = vec4(c.rgb, c.a * alpha);
  } else {
    float v = texture(uAtlas, vUv).r;
    float d = (v - 0.502) * vParams.y * vParams.x;
    fragColour = vec4(vColour.rgb, vColour.a * clamp(d + 0.5, 0.0, 1.0));
  }
}
)";

glm::vec4 V(const Rgba& c) { return {c.r, c.g, c.b, c.a}; }

GlTexture UploadAtlas(const Font& font) {
  GlTexture t = MakeTexture();
  glBindTexture(GL_TEXTURE_2D, t.id());
  // Atlas rows are one byte per pixel with no padding; at GL's default alignment of 4, a row 510
  // wide would be read as 512 bytes and the image would skew.
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, font.atlasWidth(), font.atlasHeight(), 0, GL_RED, GL_UNSIGNED_BYTE,
               font.atlas().data());
  // Just level 0 is uploaded, and GL's default minifying filter needs mipmaps.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  return t;
}

}  // namespace

// All floats; the member types must agree with the attribute table in Create and the locations in
// kUiVertex. The six vertices of a quad carry equal half, params and outline, because the shader
// takes those flat.
struct UiRenderer::Vertex {
  glm::vec2 pos;
  // Pixels from the centre of the whole box, even when a partial fill cuts the quad; zero for
  // text.
  glm::vec2 local;
  glm::vec2 half;
  glm::vec4 params;  // box: radius, softness, outline, 0; text: pixels per atlas pixel, range, 0, 1
  glm::vec4 colour;
  glm::vec4 outline;
  glm::vec2 uv;
};

std::unique_ptr<UiRenderer> UiRenderer::Create(std::string& error, const std::string& regularFont,
                                               const std::string& boldFont) {
  std::unique_ptr<UiRenderer> self(new UiRenderer());
  self->regular_ = Font::Load(regularFont, error);
  if (!self->regular_) return nullptr;
  self->bold_ = Font::Load(boldFont, error);
  if (!self->bold_) return nullptr;
  self->program_ = BuildProgram(kUiVertex, kUiFragment, error);
  if (!self->program_) return nullptr;
  self->uViewport_ = glGetUniformLocation(self->program_.id(), "uViewport");
  self->uAtlas_ = glGetUniformLocation(self->program_.id(), "uAtlas");
  self->regularAtlas_ = UploadAtlas(*self->regular_);
  self->boldAtlas_ = UploadAtlas(*self->bold_);
  self->vao_ = MakeVertexArray();
  self->buffer_ = MakeBuffer();
  glBindVertexArray(self->vao_.id());
  glBindBuffer(GL_ARRAY_BUFFER, self->buffer_.id());
  struct Attr {
    GLint size;
    size_t offset;
  };
  const Attr attrs[] = {{2, offsetof(Vertex, pos)},    {2, offsetof(Vertex, local)},  {2, offsetof(Vertex, half)},
                        {4, offsetof(Vertex, params)}, {4, offsetof(Vertex, colour)}, {4, offsetof(Vertex, outline)},
                        {2, offsetof(Vertex, uv)}};
  // The index is the shader's attribute location, so the table's order matters. Each pointer
  // records the buffer bound now, which lets Submit resize that buffer's storage without setting
  // the attributes again.
  for (GLuint i = 0; i < 7; ++i) {
    glEnableVertexAttribArray(i);
    glVertexAttribPointer(i, attrs[i].size, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                          reinterpret_cast<void*>(attrs[i].offset));
  }
  glBindVertexArray(0);
  // There is always at least one batch, since Use and AddLabel take batches_.back() unchecked.
  self->batches_.assign(1, {self->regularAtlas_.id(), 0, false});
  return self;
}

// Defined here because destroying vertices_ needs the complete Vertex, which the header just
// declares.
UiRenderer::~UiRenderer() = default;

// Call before adding the glyphs that need the texture. A batch holding just boxes is retargeted;
// one with text is closed and a new one starts at the current vertex count. Box, bold label, box,
// regular label gives two batches: the first three items with the bold atlas, then the regular
// label.
void UiRenderer::Use(GLuint texture) {
  Batch& open = batches_.back();
  if (texture == open.texture) return;
  if (!open.text) {
    open.texture = texture;
  } else {
    batches_.push_back({texture, vertices_.size(), false});
  }
}

void UiRenderer::AddBox(const UiBox& b, glm::vec2 scale) {
  const float unit = std::min(scale.x, scale.y);
  glm::vec2 lo = glm::min(b.min, b.max) * scale;
  glm::vec2 hi = glm::max(b.min, b.max) * scale;
  const float fill = std::clamp(b.fill, 0.0f, 1.0f);
  if (fill <= 0 || (b.colour.a <= 0 && b.outline <= 0)) return;
  const glm::vec2 centre = (lo + hi) * 0.5f;
  const glm::vec2 half = (hi - lo) * 0.5f;
  const float softness = std::max(b.softness, 0.0f) * unit;
  // The shader's fade ends (softness + 1) / 2 pixels outside the edge, so the quad must reach past
  // the box: softness 4 fades out at 2.5 pixels, within a margin of 5.
  const float margin = softness + 1.0f;
  glm::vec2 q0 = lo - margin;
  glm::vec2 q1 = hi + margin;
  // A partial fill trims the quad and leaves the shape whole, so the cut is straight and the
  // remaining corners stay round. With fill 0.25, a box from x 100 to 300 stops at 150; a vertical
  // one from y 100 to 300 starts at 250, growing up from the bottom.
  if (fill < 1) {
    if (b.fillVertical) {
      q0.y = std::max(q0.y, hi.y - fill * (hi.y - lo.y));
    } else {
      q1.x = std::min(q1.x, lo.x + fill * (hi.x - lo.x));
    }
  }
  if (q1.x <= q0.x || q1.y <= q0.y) return;
  const glm::vec4 top = V(b.colour);
  // A negative red in colourBottom means no gradient.
  const glm::vec4 bottom = b.colourBottom.r < 0 ? top : V(b.colourBottom);
  const glm::vec4 params(std::max(b.radius, 0.0f) * unit, softness, std::max(b.outline, 0.0f) * unit, 0);
  // Corners in the margin clamp to the end colours, and a trimmed quad starts part way through the
  // gradient. The floor on height avoids dividing by zero for a flat box.
  auto colourAt = [&](float y) {
    const float height = std::max(hi.y - lo.y, 1e-3f);
    return glm::mix(top, bottom, std::clamp((y - lo.y) / height, 0.0f, 1.0f));
  };
  auto vertex = [&](float x, float y) {
    return Vertex{{x, y}, glm::vec2(x, y) - centre, half, params, colourAt(y), V(b.outlineColour), {0, 0}};
  };
  Vertex a = vertex(q0.x, q0.y), c = vertex(q1.x, q0.y), d = vertex(q1.x, q1.y), e = vertex(q0.x, q1.y);
  vertices_.insert(vertices_.end(), {a, c, d, a, d, e});
}

void UiRenderer::AddGlyphs(const UiLabel& t, glm::vec2 scale, glm::vec2 offset, const Rgba& colour) {
  const Font& f = font(t.bold);
  const float unit = std::min(scale.x, scale.y);
  TextLayoutOptions options = t.layout;
  // Text sizes follow the smaller axis scale so that glyphs are not stretched, while the label's
  // rectangle follows both axes.
  options.size *= unit;
  options.minSize *= unit;
  const glm::vec2 lo = glm::min(t.min, t.max) * scale + offset * unit;
  const glm::vec2 hi = glm::max(t.min, t.max) * scale + offset * unit;
  TextLayout layout = LayoutText(f, t.text, lo, hi, options);
  // Converts atlas distances to screen pixels for a sharp edge at any size. Size 24 from a bake of
  // 48 gives 0.5; with a range of 8, a sample of 0.627 is 0.125 * 8 * 0.5 = 0.5 pixels inside,
  // which the shader makes fully opaque.
  const float pixelsPerAtlasPixel = layout.size / f.bakeSize();
  const glm::vec4 params(pixelsPerAtlasPixel, f.distanceRange(), 0, 1);
  const glm::vec4 c = V(colour);
  for (const PlacedGlyph& g : layout.glyphs) {
    auto vertex = [&](float x, float y, float u, float v) {
      return Vertex{{x, y}, {0, 0}, {0, 0}, params, c, c, {u, v}};
    };
    Vertex a = vertex(g.min.x, g.min.y, g.uv0.x, g.uv0.y);
    Vertex b = vertex(g.max.x, g.min.y, g.uv1.x, g.uv0.y);
    Vertex d = vertex(g.max.x, g.max.y, g.uv1.x, g.uv1.y);
    Vertex e = vertex(g.min.x, g.max.y, g.uv0.x, g.uv1.y);
    vertices_.insert(vertices_.end(), {a, b, d, a, d, e});
  }
}

void UiRenderer::AddLabel(const UiLabel& t, glm::vec2 scale) {
  // A label whose own colour is transparent drops its shadow too.
  if (t.text.empty() || t.colour.a <= 0) return;
  Use(t.bold ? boldAtlas_.id() : regularAtlas_.id());
  // Set after Use, so that it marks the batch the glyphs join; from here on that batch's texture
  // is fixed.
  batches_.back().text = true;
  // The shadow goes in first because overlap is settled by drawing order alone.
  if (t.shadow.a > 0) AddGlyphs(t, scale, t.shadowOffset, t.shadow);
  AddGlyphs(t, scale, {0, 0}, t.colour);
}

void UiRenderer::Build(const UiDrawList& list, int viewportWidth, int viewportHeight) {
  // Sizes of at least 1 keep the shader's division by the viewport, and the one by the reference
  // below, away from zero.
  width_ = std::max(viewportWidth, 1);
  height_ = std::max(viewportHeight, 1);
  vertices_.clear();
  batches_.assign(1, {regularAtlas_.id(), 0, false});
  const glm::vec2 reference = glm::max(list.reference, glm::vec2(1));
  const glm::vec2 scale(static_cast<float>(width_) / reference.x, static_cast<float>(height_) / reference.y);
  for (const auto& command : list.commands) {
    if (const auto* box = std::get_if<UiBox>(&command)) {
      AddBox(*box, scale);
    } else {
      AddLabel(std::get<UiLabel>(command), scale);
    }
  }
}

void UiRenderer::Submit() {
  drawCalls_ = 0;
  glViewport(0, 0, width_, height_);
  // Depth testing and culling stay off after Submit, whereas blending is switched off again at the
  // end.
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
  glEnable(GL_BLEND);
  // The frame's alpha stays opaque; only colour blends.
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ZERO, GL_ONE);
  glUseProgram(program_.id());
  glUniform2f(uViewport_, static_cast<float>(width_), static_cast<float>(height_));
  glUniform1i(uAtlas_, 0);
  glActiveTexture(GL_TEXTURE0);
  glBindVertexArray(vao_.id());
  glBindBuffer(GL_ARRAY_BUFFER, buffer_.id());
  const size_t bytes = vertices_.size() * sizeof(Vertex);
  // Storage at least doubles when it grows, so slowly rising frames seldom reallocate: 10000 bytes
  // asked for 12000 become 20000. It does not shrink.
  if (bytes > 0 && bytes > capacity_) {
    capacity_ = std::max(bytes, capacity_ * 2);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(capacity_), nullptr, GL_STREAM_DRAW);
  }
  if (bytes > 0) glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), vertices_.data());
  for (size_t i = 0; i < batches_.size(); ++i) {
    // A batch stores just its start; it ends where the next begins, or at the last vertex. Empty
    // ones are skipped and not counted as draw calls.
    const size_t end = i + 1 < batches_.size() ? batches_[i + 1].first : vertices_.size();
    if (end == batches_[i].first) continue;
    glBindTexture(GL_TEXTURE_2D, batches_[i].texture);
    glDrawArrays(GL_TRIANGLES, static_cast<GLint>(batches_[i].first), static_cast<GLsizei>(end - batches_[i].first));
    ++drawCalls_;
  }
  glBindVertexArray(0);
  glDisable(GL_BLEND);
  vertices_.clear();
  batches_.assign(1, {regularAtlas_.id(), 0, false});
}

}  // namespace hr::render
