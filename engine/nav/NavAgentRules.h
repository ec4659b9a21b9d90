// What the navigation system does with one agent whichever crowd walks it (Detour's on the
// desktop, the navigation module's in the browser): when a moved transform re-places it, the
// parameters the crowd is given, how far it has left, when it has arrived, the last straight
// stretch and how it turns. The crowd calls these ask for are the system's to make.
#pragma once
#include "engine/core/Transform.h"
#include "engine/nav/CrowdAgentParams.h"

namespace hr {

class NavAgent;

/// What a crowd's step left of one agent.
struct NavWalked {
  Vec3 position{0.0f};
  Vec3 velocity{0.0f};
  /// The crowd holds a path to the target, and the corners are its next turns.
  bool pathValid = false;
  /// [0, 4]
  int cornerCount = 0;
  /// x, y, z of each corner.
  const float* corners = nullptr;
  /// Detour's straight-path flags, one a corner.
  const unsigned char* cornerFlags = nullptr;
};

/// What the crowd is to do with an agent after its step.
enum class NavNext : unsigned char {
  WalkOn,
  Halt,         // arrived where it stands: no target, no velocity
  PlaceAtGoal,  // this step's walk reaches the goal: put it there, then halt it
  Steer,        // on the last straight stretch: walk at the velocity given
};

struct NavStep {
  NavNext next = NavNext::WalkOn;
  /// For Steer. [units/s]
  Vec3 velocity{0.0f};
};

class NavAgentRules {
 public:
  /// Its sizes and speeds as a crowd takes them: negative or not-a-number ones are 0.
  static CrowdAgentParams Params(const NavAgent& a);
  /// The crowd was given other parameters than the agent has now.
  static bool ParamsChanged(const NavAgent& a);
  static void ParamsSent(NavAgent& a);

  /// Its transform was moved by hand since the crowd last wrote it, so it is re-placed there.
  static bool PlacedByHand(const NavAgent& a);
  /// A destination waits to be sent to the crowd.
  static bool WantsTarget(const NavAgent& a);
  /// It joined the crowd at a point; true when its destination is to be sent.
  static bool Joined(NavAgent& a, const Vec3& at);
  /// Its destination, snapped onto the mesh, went to the crowd.
  static void TargetSent(NavAgent& a, const Vec3& goal);
  /// Held by isStopped: the walk starts again when it is released.
  static void Held(NavAgent& a);
  /// At the goal, or as near as it was asked to come: it holds there, keeping the destination.
  static void Arrived(NavAgent& a);
  /// The crowd moved it by this much outside a step (a shove): its transform moves by as much,
  /// keeping any nudge since the crowd last wrote it. [units]
  static void Moved(NavAgent& a, const Vec3& by);

  /// After a step: moves the transform to the crowd's position, measures the way left, decides
  /// an arrival or the last stretch, and turns the agent toward where it walks.
  static NavStep Follow(NavAgent& a, const NavWalked& w, float dt);

  /// Turns `from` toward `to` by at most `step` degrees, the short way round. [0, 360)
  static float Turn(float from, float to, float step);
  /// Negative and not-a-number become 0.
  static float NonNegative(float v);
};

}  // namespace hr
