// The outside links of the menus (rating, more games, privacy policy, the three social pages and
// the social apps' page ids), read from a JSON file of text members. Only http and https links
// are taken (the opener gets the link as a program argument, so an option-like text must never
// reach it); ids are digits only. Anything else is reported and left empty: an empty link is
// logged when pressed and nothing opens.
#pragma once
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

struct MenuLinks {
  std::string RateUsAndriod;
  std::string RateUsiOS;
  std::string MoreAppAndriod;
  std::string MoreAppiOS;
  std::string PrivacyPolicy;
  std::string FacebookLink;
  std::string TwitterLink;
  std::string YoutubeLink;
  std::string FacebookPageNumber;
  std::string TwitterPageId;

  /// Reads the links from JSON text; problems go to errors (one line each), the rest is kept.
  static MenuLinks Parse(std::string_view json, std::vector<std::string>& errors);
  /// Reads the file at path; a missing or unreadable file gives empty links and an error line.
  static MenuLinks Load(const std::filesystem::path& path);
  /// The shipped links file (links.json in the game's assets directory).
  static std::filesystem::path DefaultPath();
};

namespace MenuLink {
/// A web link the opener may be handed: http:// or https:// and no control characters.
bool IsWebLink(std::string_view link);
/// A social app's page id: one or more digits.
bool IsPageId(std::string_view id);
/// Opens link for the named button; an empty or non-web link is logged and
/// nothing opens.
void Open(std::string_view button, const std::string& link);
}  // namespace MenuLink
