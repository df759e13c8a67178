// The sample reader on arbitrary bytes: it may refuse them, never read
// outside them, and what it accepts must describe data inside the bytes.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "foundation/WaveSound.h"

namespace {
void Require(bool condition) {
  if (!condition) std::abort();
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  WaveSound sound;
  const std::vector<uint8_t> bytes(data, data + size);
  if (!sound.Parse(bytes)) {
    Require(sound.IsEmpty());
    return 0;
  }
  // The data lies inside the bytes (the sanitizer catches a read beyond).
  Require(sound.GetDataLength() <= size);
  uint32_t sum = 0;
  for (uint32_t i = 0; i < sound.GetDataLength(); ++i) sum += sound.GetData()[i];
  (void)sum;
  const std::vector<int16_t> samples = sound.DecodeSamples();
  if (sound.IsPlayable())
    Require(samples.size() == std::size_t{sound.GetFrames()} * sound.GetFormat().channels);
  else
    Require(samples.empty());
  return 0;
}
