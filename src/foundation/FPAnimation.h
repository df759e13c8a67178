#pragma once

#include "foundation/FPPoint.h"

#include <atomic>
#include <cstdint>

// The sound-effect player, which also shows on the map what units fire and
// where shells and bombs fall. The simulation hands it copies of points
// only, so the map can draw the effects without reading the simulation's
// state. The silent player shows and sounds nothing.
//
// Two roles share the type: the process-wide player of GetFPAnimation()
// sounds the samples (Play and the controls below), and the effect receiver
// a game installs with SetFPAnimation() turns AddFiring and AddBombardment
// into tracers and explosions on the map, which then ask the process-wide
// player for their sounds.
class FPAnimation {
 public:
  // Volume settings run from silent to full.
  static constexpr int32_t kMinVolume = 0;
  static constexpr int32_t kMaxVolume = 5;

  virtual ~FPAnimation();

  // Sounds one sample of the sound group (1 to 11) in the size (0 light, 1
  // medium, 2 heavy), within the player's limits. Any thread.
  virtual void Play(int32_t group, int32_t size);
  // Holds every sound where it is (the game stands still) and lets them go on.
  virtual void Pause();
  virtual void Resume();
  // Silences and forgets every sound (the game has ended).
  virtual void Stop();
  // The level of the volume setting in hundredths of a decibel (0 full,
  // -10000 silent).
  virtual int32_t GetVolumeAttenuation() const;
  // Gives the sounds playing the level of the current setting.
  virtual void ApplyVolume();
  // Stores the setting (clamped to 0..5) and applies it.
  void SetVolume(int32_t volume);
  int32_t GetVolume() const;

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

 private:
  std::atomic<int32_t> m_volume{kMaxVolume};
};

// The process-wide sound player, made on first use through the platform
// factory (the installed animation factory; silent when none is).
FPAnimation& GetFPAnimation();
// Deletes the process-wide player, so the next GetFPAnimation() makes one
// from the factory then installed. For the program's exit and for tests;
// no other thread may be using the player.
void ResetFPAnimation();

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
