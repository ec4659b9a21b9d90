// What a crowd is told of one agent: its size, speeds and how it steers. Plain data, the same
// for the desktop's crowd and the browser's.
#pragma once

namespace hr {

struct CrowdAgentParams {
  float radius = 0.5f;
  float height = 2.0f;
  float maxAcceleration = 8.0f;
  float maxSpeed = 3.5f;
  /// Neighbours and walls are looked for this far around. [units, > 0]
  float collisionQueryRange = 2.5f;
  /// How far ahead the corridor may be shortened by a visibility test. [units]
  float pathOptimizationRange = 15.0f;
  float separationWeight = 2.0f;
  /// The crowd's avoidance set-ups NavAvoidance picks from.
  static constexpr int kMediumSetup = 0;
  static constexpr int kLowSetup = 1;
  /// Which of the crowd's avoidance set-ups it steers by. [kMediumSetup, kLowSetup]
  int avoidanceSetup = kMediumSetup;
  bool anticipateTurns = true;
  bool obstacleAvoidance = true;
  bool separation = true;
  bool optimizeVisibility = false;
  bool optimizeTopology = true;
};

}  // namespace hr
