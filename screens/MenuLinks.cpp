/*
 * Reads the menus' outside links from JSON and guards the step from a link text to the platform's
 * opener. Load reads the file and logs what Parse reports; Parse fills the result slot by slot and
 * keeps just the values that pass their check. Open applies the web link check once more at the
 * moment of a press.
 */
#include "screens/MenuLinks.h"

#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "engine/log/Log.h"
#include "engine/platform/Platform.h"

namespace {

// True for an empty text too, which is why IsPageId tests for that itself and Parse skips empty
// values beforehand.
bool AllDigits(std::string_view s) {
  for (char c : s)
    if (c < '0' || c > '9') return false;
  return true;
}

// substr stops at the end of s, so a text shorter than the prefix compares unequal and is not read
// past its end.
bool StartsWith(std::string_view s, std::string_view prefix) { return s.substr(0, prefix.size()) == prefix; }

}  // namespace

namespace MenuLink {

bool IsWebLink(std::string_view link) {
  const bool scheme = StartsWith(link, "https://") || StartsWith(link, "http://");
  if (!scheme) return false;
  // Index of the first character after the scheme, 8 for https and 7 for http. A link that ends
  // there names no host and is refused.
  const std::size_t host = link.find("://") + 3;
  if (host >= link.size()) return false;
  // Where char is signed, the bytes of non-ASCII letters are negative and would count as below
  // 0x20 without the cast.
  for (char c : link)
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f || c == ' ') return false;
  return true;
}

void Open(std::string_view button, const std::string& link) {
  if (link.empty()) {
    hr::Log::Warning("links: " + std::string(button) + " has no link set; nothing opened");
    return;
  }
  // A text set at run time has not been through the file check.
  if (!IsWebLink(link)) {
    hr::Log::Error("links: " + std::string(button) + " link is not an http(s) link; nothing opened");
    return;
  }
  hr::Platform::OpenURL(link);
}

bool IsPageId(std::string_view id) { return !id.empty() && AllDigits(id); }

}  // namespace MenuLink

MenuLinks MenuLinks::Parse(std::string_view text, std::vector<std::string>& errors) {
  MenuLinks out;
  // The last argument turns exceptions off, so malformed text comes back as a discarded value.
  nlohmann::json doc = nlohmann::json::parse(text.begin(), text.end(), nullptr, false);
  if (doc.is_discarded() || !doc.is_object()) {
    errors.push_back("links: the links file is not a JSON object; every link stays empty");
    return out;
  }
  struct Slot {
    const char* name;
    std::string MenuLinks::*field;
    bool id;
  };
  // A new link needs a row here as well as a member, or it is never read.
  static constexpr Slot kSlots[] = {
      {"RateUsAndriod", &MenuLinks::RateUsAndriod, false},
      {"RateUsiOS", &MenuLinks::RateUsiOS, false},
      {"MoreAppAndriod", &MenuLinks::MoreAppAndriod, false},
      {"MoreAppiOS", &MenuLinks::MoreAppiOS, false},
      {"PrivacyPolicy", &MenuLinks::PrivacyPolicy, false},
      {"FacebookLink", &MenuLinks::FacebookLink, false},
      {"TwitterLink", &MenuLinks::TwitterLink, false},
      {"YoutubeLink", &MenuLinks::YoutubeLink, false},
      {"FacebookPageNumber", &MenuLinks::FacebookPageNumber, true},
      {"TwitterPageId", &MenuLinks::TwitterPageId, true},
  };
  for (const Slot& slot : kSlots) {
    auto it = doc.find(slot.name);
    if (it == doc.end()) continue;
    if (!it->is_string()) {
      errors.push_back(std::string("links: ") + slot.name + " is not a text; left empty");
      continue;
    }
    std::string value = it->get<std::string>();
    // An empty text is taken like a missing name: the field stays empty and no error is added.
    if (value.empty()) continue;
    const bool ok = slot.id ? AllDigits(value) : MenuLink::IsWebLink(value);
    if (!ok) {
      errors.push_back(std::string("links: ") + slot.name + (slot.id ? " is not a number" : " is not an http(s) link") +
                       "; left empty");
      continue;
    }
    out.*slot.field = std::move(value);
  }
  return out;
}

MenuLinks MenuLinks::Load(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    hr::Log::Error("links: cannot read " + path.string() + "; every link stays empty");
    return {};
  }
  std::ostringstream text;
  text << in.rdbuf();
  std::vector<std::string> errors;
  MenuLinks links = Parse(text.str(), errors);
  for (const std::string& e : errors) hr::Log::Error(e + " (" + path.string() + ")");
  return links;
}

std::filesystem::path MenuLinks::DefaultPath() { return hr::Platform::AssetsDirectory() / "links.json"; }
