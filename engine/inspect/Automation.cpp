/*
 * Stores script commands and path roots by name in function-local static maps, which exist from
 * the first call and so can be filled during static initialisation. A root name lives in either
 * the paths or the inspectable roots: adding it to one erases it from the other.
 */
#include "engine/inspect/Automation.h"

#include <map>

namespace hr {
namespace {
struct Tables {
  std::map<std::string, AutomationCommand, std::less<>> commands;
  std::map<std::string, AutomationPath, std::less<>> paths;
  std::map<std::string, std::function<Inspectable*()>, std::less<>> roots;
};
Tables& T() {
  static Tables t;
  return t;
}
}  // namespace

void Automation::AddCommand(const std::string& name, AutomationCommand command) {
  T().commands[name] = std::move(command);
}

// Map entries do not move, so the pointer stays good while other commands are added.
const AutomationCommand* Automation::FindCommand(std::string_view name) {
  auto& c = T().commands;
  auto it = c.find(name);
  return it == c.end() ? nullptr : &it->second;
}

void Automation::AddPathRoot(const std::string& name, AutomationPath path) {
  T().roots.erase(name);
  T().paths[name] = std::move(path);
}

const AutomationPath* Automation::FindPathRoot(std::string_view name) {
  auto& p = T().paths;
  auto it = p.find(name);
  return it == p.end() ? nullptr : &it->second;
}

void Automation::AddInspectableRoot(const std::string& name, std::function<Inspectable*()> target) {
  T().paths.erase(name);
  T().roots[name] = std::move(target);
}

// Returns a copy, empty when the name is unknown, so test it before calling.
std::function<Inspectable*()> Automation::FindInspectableRoot(std::string_view name) {
  auto& r = T().roots;
  auto it = r.find(name);
  return it == r.end() ? nullptr : it->second;
}

}  // namespace hr
