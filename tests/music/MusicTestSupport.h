// Measures of a clip shared by the music and synth tests.
#pragma once
#include <algorithm>
#include <cmath>
#include <vector>

namespace musictest {

inline float Peak(const std::vector<float>& s) {
  float p = 0;
  for (float v : s) p = std::max(p, std::abs(v));
  return p;
}

inline float Rms(const std::vector<float>& s) {
  double sum = 0;
  for (float v : s) sum += static_cast<double>(v) * v;
  return s.empty() ? 0.0f : static_cast<float>(std::sqrt(sum / static_cast<double>(s.size())));
}

/// The step that 90 in 100 sample-to-sample steps do not exceed.
inline float TypicalStep(const std::vector<float>& s) {
  std::vector<float> steps;
  for (std::size_t i = 1; i < s.size(); ++i) steps.push_back(std::abs(s[i] - s[i - 1]));
  if (steps.empty()) return 0;
  auto at = steps.begin() + static_cast<std::ptrdiff_t>(steps.size() * 9 / 10);
  std::nth_element(steps.begin(), at, steps.end());
  return *at;
}

/// The step from a loop's last sample back to its first.
inline float SeamStep(const std::vector<float>& s) { return s.empty() ? 0.0f : std::abs(s.front() - s.back()); }

/// The largest step among the 32 samples before a loop's end and the 32 after its start: what
/// the music does where it wraps, for the seam to be measured against.
inline float StepAroundSeam(const std::vector<float>& s) {
  float most = 0;
  for (std::size_t i = 1; i < 32 && i < s.size(); ++i) {
    most = std::max(most, std::abs(s[i] - s[i - 1]));
    most = std::max(most, std::abs(s[s.size() - i] - s[s.size() - i - 1]));
  }
  return most;
}

}  // namespace musictest
