#pragma once

#include "foundation/FPPoint.h"

#include <cstdint>

// The sound-effect player, which also shows on the map what units fire and
// where shells and bombs fall. The simulation hands it copies of points
// only, so the map can draw the effects without reading the simulation's
// state. The silent player shows and sounds nothing.
class FPAnimation {
 public:
  virtual ~FPAnimation();

  // A tracer from the firer's place to the target: size 0 to 2, the sound
  // group of the weapon (the shell or flak kind).
  virtual void AddFiring(const FPPoint<int32_t>& from, const FPPoint<int32_t>& target, int32_t size,
                         int32_t soundGroup, bool playSound);
  // The same from a firing unit (its object ID; 0 for none), whose shown
  // place the tracer follows while it lasts. By default the place given.
  virtual void AddFiringFrom(int32_t firerID, const FPPoint<int32_t>& from, const FPPoint<int32_t>& target,
                             int32_t size, int32_t soundGroup, bool playSound);
  // Explosions scattered around the point: spread 0 to 2 and the sound group.
  virtual void AddBombardment(const FPPoint<int32_t>& point, int32_t spread, int32_t soundGroup);
};

// The player the game's effects go to (none at first). Installing another,
// or none, waits until an effect being handed over has reached the old one,
// which may then be deleted.
void SetFPAnimation(FPAnimation* player);
// Takes the player out when it is the one installed; the same wait.
void ClearFPAnimation(FPAnimation* player);
// Hand an effect to the installed player, if any; from any thread.
void FPAnimationAddFiring(const FPPoint<int32_t>& from, const FPPoint<int32_t>& target, int32_t size,
                          int32_t soundGroup, bool playSound);
void FPAnimationAddFiring(int32_t firerID, const FPPoint<int32_t>& from, const FPPoint<int32_t>& target,
                          int32_t size, int32_t soundGroup, bool playSound);
void FPAnimationAddBombardment(const FPPoint<int32_t>& point, int32_t spread, int32_t soundGroup);
