// Local stand-in for the video network's SDK: initialise (game id, test mode, listener), load and
// show placements, and the listener notifications. Listeners are held weakly, so an adapter that
// is replaced simply stops hearing. A loaded placement stays loaded after a show and can be shown
// again without a new load. Every notification arrives through the main-thread dispatcher.
#pragma once
#include <memory>
#include <string>

namespace hr::sdk::videonet {

enum class InitializationError { Unknown, InternalError, InvalidArgument, AdBlockerDetected };
enum class LoadError { Unknown, NotInitialized, InternalError, InvalidArgument, NoFill, Timeout };
enum class ShowError {
  Unknown,
  NotInitialized,
  NotReady,
  VideoPlayerError,
  NoConnection,
  AlreadyShowing,
  InternalError
};
enum class ShowCompletionState { Skipped, Completed, Unknown };

class InitializationListener {
 public:
  virtual ~InitializationListener() = default;
  virtual void OnInitializationComplete() = 0;
  virtual void OnInitializationFailed(InitializationError error, const std::string& message) = 0;
};

class LoadListener {
 public:
  virtual ~LoadListener() = default;
  virtual void OnPlacementLoaded(const std::string& placementId) = 0;
  virtual void OnPlacementFailedToLoad(const std::string& placementId, LoadError error, const std::string& message) = 0;
};

class ShowListener {
 public:
  virtual ~ShowListener() = default;
  virtual void OnShowFailure(const std::string& placementId, ShowError error, const std::string& message) = 0;
  virtual void OnShowStart(const std::string& placementId) = 0;
  virtual void OnShowClick(const std::string& placementId) = 0;
  virtual void OnShowComplete(const std::string& placementId, ShowCompletionState state) = 0;
};

/// Starts the SDK once per world; a second call answers the same way again.
void Initialize(const std::string& gameId, bool testMode, std::weak_ptr<InitializationListener> listener);
bool IsInitialized();
bool testMode();
void Load(const std::string& placementId, std::weak_ptr<LoadListener> listener);
void Show(const std::string& placementId, std::weak_ptr<ShowListener> listener);

/// Adds a placement to the stand-in's dashboard ("Interstitial" and "Rewarded" exist already).
void AddPlacement(const std::string& placementId, bool rewarded);

}  // namespace hr::sdk::videonet
