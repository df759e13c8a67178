#pragma once

// The sound-effect player. The sounds themselves belong to the animation layer,
// which extends this interface; here it is only what the factory hands out.
class FPAnimation {
 public:
  virtual ~FPAnimation();
};
