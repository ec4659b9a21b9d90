// Scenes by name. A registry maps scene names to builders; loading replaces the active scene at
// the end of the frame. The persistent scene holds the objects that survive scene changes.
#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace hr {

class GameObject;

class Scene {
 public:
  std::string name;
  bool persistent = false;
  /// Objects of this scene in creation order (children included).
  std::vector<std::unique_ptr<GameObject>> objects;
};

/// A background scene load: progress runs 0 to 0.9 while the scene's data loads, then the scene
/// is built and activated and isDone becomes true.
struct AsyncOperation {
  std::string sceneName;
  float progress = 0;
  bool isDone = false;
  bool allowSceneActivation = true;
};

using SceneBuilder = std::function<void()>;

class SceneManager {
 public:
  /// The builder creates the scene's objects (it runs with the new scene active).
  static void Register(const std::string& name, SceneBuilder builder);
  static bool IsRegistered(const std::string& name);
  static std::vector<std::string> RegisteredNames();
  /// Replaces the active scene at the end of this frame. Unknown names are logged and ignored.
  static void LoadScene(const std::string& name);
  static std::shared_ptr<AsyncOperation> LoadSceneAsync(const std::string& name);
  static Scene& GetActiveScene();
  static void ClearRegistry();
};

}  // namespace hr
