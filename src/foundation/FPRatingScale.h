#pragma once

#include "pod/CPodFloat.h"

#include <cstdint>
#include <string>
#include <vector>

// Maps a rating in 0..1 to one of a few named bands by whole percent (for
// example 0-20 "Wimp" ... 81-100 "Fanatic"). Bands are given in ascending
// order and are expected to cover the scale without gaps.
class FPRatingScale {
public:
    struct Band {
        int32_t low;   // lowest whole percent of the band
        int32_t high;  // highest whole percent, inclusive
        std::string label;
    };

    FPRatingScale(int32_t low0, int32_t high0, const char* label0, int32_t low1, int32_t high1, const char* label1,
                  int32_t low2, int32_t high2, const char* label2, int32_t low3, int32_t high3, const char* label3,
                  int32_t low4, int32_t high4, const char* label4);
    FPRatingScale(int32_t low0, int32_t high0, const char* label0, int32_t low1, int32_t high1, const char* label1,
                  int32_t low2, int32_t high2, const char* label2);

    // Clamps to [lowest percent, highest percent] / 100.
    void ClampToScale(CPodFloat& value) const;

    // The first band holding the value's whole percent; 0 when none does.
    int FindBand(CPodFloat value) const;

    // The label of the value's band, or an empty text.
    const std::string& GetLabel(CPodFloat value) const;

    // An index outside the scale gives an empty label and a midpoint of 0.
    const std::string& GetBandLabel(int index) const;
    CPodFloat GetBandMidpoint(int index) const;

    int GetBandCount() const { return static_cast<int>(m_bands.size()); }

private:
    int WholePercent(CPodFloat value) const;
    const Band* FindBandHolding(int percent) const;

    std::vector<Band> m_bands;
};
