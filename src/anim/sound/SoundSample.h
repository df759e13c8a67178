#pragma once

#include <cstdint>
#include <vector>

// The frames of one sample as the mixer plays them: signed 16-bit values,
// one or two channels interleaved, at the sample's own rate. Shared by every
// voice that plays it and never changed once made.
struct SoundSample
{
    std::vector<int16_t> values;
    uint32_t channels = 1;
    uint32_t rate = 22050;

    uint32_t GetFrames() const { return channels == 0 ? 0 : static_cast<uint32_t>(values.size() / channels); }
};
