/*
 * Translates a fractional rating into one of three or five labelled bands whose bounds are whole
 * percents. A lookup clamps the value to the span of all bands, converts it to a whole percent and
 * takes the first band that holds it.
 */
#include "foundation/FPRatingScale.h"

#include <algorithm>
#include <limits>

namespace {

constexpr CPodFloat kHundred(100.0);

const std::string& EmptyLabel()
{
    static const std::string empty;
    return empty;
}

std::string LabelText(const char* label)
{
    // Building a std::string from a null pointer is undefined, so a null label becomes an empty
    // one.
    return label ? std::string(label) : std::string();
}

} // namespace

FPRatingScale::FPRatingScale(int32_t low0, int32_t high0, const char* label0, int32_t low1, int32_t high1,
                             const char* label1, int32_t low2, int32_t high2, const char* label2, int32_t low3,
                             int32_t high3, const char* label3, int32_t low4, int32_t high4, const char* label4)
    : m_bands{{low0, high0, LabelText(label0)}, {low1, high1, LabelText(label1)}, {low2, high2, LabelText(label2)},
              {low3, high3, LabelText(label3)}, {low4, high4, LabelText(label4)}}
{
}

FPRatingScale::FPRatingScale(int32_t low0, int32_t high0, const char* label0, int32_t low1, int32_t high1,
                             const char* label1, int32_t low2, int32_t high2, const char* label2)
    : m_bands{{low0, high0, LabelText(label0)}, {low1, high1, LabelText(label1)}, {low2, high2, LabelText(label2)}}
{
}

// Changes the value in place. With bands 0-30, 31-70 and 71-100 the span is 0 to 1, so 1.3 becomes
// 1.0 and falls in the last band.
void FPRatingScale::ClampToScale(CPodFloat& value) const
{
    int32_t lo = std::numeric_limits<int32_t>::max();
    int32_t hi = std::numeric_limits<int32_t>::min();
    for (const Band& band : m_bands) {
        lo = std::min({lo, band.low, band.high});
        hi = std::max({hi, band.low, band.high});
    }
    Clamp(CPodFloat(lo) / kHundred, value, CPodFloat(hi) / kHundred);
}

int FPRatingScale::WholePercent(CPodFloat value) const
{
    ClampToScale(value);
    return (value * kHundred).ToInt();
}

const FPRatingScale::Band* FPRatingScale::FindBandHolding(int percent) const
{
    for (const Band& band : m_bands)
        if (band.low <= percent && percent <= band.high)
            return &band;
    return nullptr;
}

int FPRatingScale::FindBand(CPodFloat value) const
{
    const Band* band = FindBandHolding(WholePercent(value));
    // A percent in a gap reads as band 0 here, while GetLabel returns an empty label for it.
    return band ? static_cast<int>(band - m_bands.data()) : 0;
}

const std::string& FPRatingScale::GetLabel(CPodFloat value) const
{
    const Band* band = FindBandHolding(WholePercent(value));
    return band ? band->label : EmptyLabel();
}

const std::string& FPRatingScale::GetBandLabel(int index) const
{
    if (index < 0 || index >= GetBandCount())
        return EmptyLabel();
    return m_bands[static_cast<size_t>(index)].label;
}

CPodFloat FPRatingScale::GetBandMidpoint(int index) const
{
    if (index < 0 || index >= GetBandCount())
        return CPodFloat();
    const Band& band = m_bands[static_cast<size_t>(index)];
    // The difference is taken in 64 bits because it can exceed int32_t. For 31-70 it is 39, halved
    // to 19, plus 31 gives 50, returned as 0.5.
    const int32_t midpoint = CPodFloat::Wrap((int64_t{band.high} - band.low) / 2 + band.low);
    return CPodFloat(midpoint) / kHundred;
}
