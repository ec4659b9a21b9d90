// Keeps the level's bodies from showing inside each other. Once everything has moved for the
// frame (the crowd included), overlapping figures are pushed apart: a bull shoves people, fallen
// bodies and the runner out of its way, bulls shove each other, people step clear of each other
// and of the fallen, a thrown body stops at whoever or whatever it meets, and nobody stays
// inside an obstacle: the player's bull is pushed out every frame, where the physics' push-out
// comes only at its steps, leaving the same skin so that the contact that costs it its damage
// goes on. The crowd steers round the player's bull (a NavObstacle), so a person shoved off its
// path does not walk straight back into it. Agents are moved along the navigation
// mesh, so their walk goes on. A body that cannot give way (pinned on an obstacle, at the mesh's
// edge, or caught between two others) holds whoever presses on it, a bull included. Hits, damage
// and counts are left to the triggers, which are larger than the bodies.
#pragma once
#include <cstdint>

#include "engine/core/Component.h"
#include "gameplay/FigureOverlaps.h"

class FigureContacts : public hr::Component {
  HR_COMPONENT(FigureContacts)

 public:
  /// Overlap this shallow is left alone, so that bodies pressed together do not jitter. [units]
  static constexpr float kSlack = 0.005f;
  /// A push leaves this much overlap, as the physics' push-out does, so that a bull pressed on an
  /// obstacle keeps touching it: a contact that ended and began again would cost its damage again.
  static constexpr float kSkin = 0.004f;
  /// Rounds of pushing a frame: a push can press a body into a third one.
  static constexpr int kRounds = 3;

  /// Pushes the overlapping figures among these apart, moving their objects.
  static std::uint64_t Resolve(std::vector<gameplay::Footprint>& figures);

  void LateUpdate() override;
  void Fields(hr::FieldList& fields) override;

 private:
  gameplay::FigureSet set_;
  std::vector<gameplay::Footprint> figures_;  // this frame's, kept for their memory
  bool found_ = false;
  std::uint64_t pushes_ = 0;
};
