#include "foundation/FPColor.h"

#include <bit>

#include "pod/CPodArchive.h"

namespace {

// The blend gives the shades of single-precision float arithmetic, computed in
// integers so that every machine and compiler draws the same. Each step below
// keeps a value as an exact integer (weights and products scaled by 4096) and
// rounds it the way storing it in a float would: to 24 significant bits, ties
// to even. No value comes near the float's exponent limits.
constexpr int kSignificantBits = 24;
constexpr uint64_t kColorChannelMax = 65535;
constexpr int64_t kOne = CPodFloat::kOne;

constexpr uint64_t RoundToSingle(uint64_t value)
{
    const int width = std::bit_width(value);
    if (width <= kSignificantBits)
        return value;
    const int dropped = width - kSignificantBits;
    uint64_t kept = value >> dropped;
    const uint64_t rest = value & ((uint64_t{1} << dropped) - 1);
    const uint64_t half = uint64_t{1} << (dropped - 1);
    if (rest > half || (rest == half && (kept & 1) != 0))
        ++kept;
    return kept << dropped;
}

// The integer part of num / den once the quotient is rounded to a float.
// The quotient stays below 2^24.
constexpr uint64_t FloorOfSingleQuotient(uint64_t num, uint64_t den)
{
    // Below one half, rounding cannot reach 1.
    if (2 * num < den)
        return 0;
    const uint64_t whole = num / den;
    const uint64_t rest = num % den;
    // Scale the quotient by 2^shift so that its integer part has exactly 24 bits.
    const int exponent = whole == 0 ? -1 : std::bit_width(whole) - 1;
    const int shift = kSignificantBits - 1 - exponent;
    const uint64_t scaledRest = rest << shift;
    uint64_t significand = (whole << shift) + scaledRest / den;
    const uint64_t remainder = scaledRest % den;
    if (2 * remainder > den || (2 * remainder == den && (significand & 1) != 0))
        ++significand;
    return significand >> shift;
}

static_assert(RoundToSingle(16777217) == 16777216);
static_assert(RoundToSingle(16777219) == 16777220);
static_assert(FloorOfSingleQuotient(16777215, 16777216) == 0);
static_assert(FloorOfSingleQuotient(33554431, 33554432) == 1); // 1 - 2^-25 rounds up to 1

int BlendChannel(int channelA, int channelB, uint64_t weightA, uint64_t weightB)
{
    const uint64_t partA = RoundToSingle(static_cast<uint64_t>(channelA) * weightA);
    const uint64_t partB = RoundToSingle(static_cast<uint64_t>(channelB) * weightB);
    const uint64_t sum = RoundToSingle(partA + partB);
    return static_cast<int>(FloorOfSingleQuotient(sum, kColorChannelMax * kOne) & 0xFFFF);
}

} // namespace

FPColor BlendColours(FPColor a, FPColor b, CPodFloat t)
{
    int64_t raw = t.GetRaw();
    if (raw < 0)
        raw = 0;
    if (raw > kOne)
        raw = kOne;
    const uint64_t weightB = RoundToSingle(kColorChannelMax * static_cast<uint64_t>(raw));
    const uint64_t weightA = RoundToSingle(kColorChannelMax * static_cast<uint64_t>(kOne - raw));
    return FPColor(BlendChannel(a.GetRed16(), b.GetRed16(), weightA, weightB),
                   BlendChannel(a.GetGreen16(), b.GetGreen16(), weightA, weightB),
                   BlendChannel(a.GetBlue16(), b.GetBlue16(), weightA, weightB));
}

FPColor BlackToRedGradient(CPodFloat t)
{
    return BlendColours(FPColor(0x000000u), FPColor(0x0000FFu), t);
}

FPColor VisibilityColour(CPodFloat v)
{
    if (v > CPodFloat::FromRaw(0))
        return BlendColours(FPColor(0x800000u), FPColor(0xFFFF00u), v);
    return FPColor(0x0000FFu);
}

void FPColor::Serialize(CPodArchive& archive)
{
    uint16_t red = static_cast<uint16_t>(GetRed16());
    uint16_t green = static_cast<uint16_t>(GetGreen16());
    uint16_t blue = static_cast<uint16_t>(GetBlue16());
    archive.SerializeShort(red);
    archive.SerializeShort(green);
    archive.SerializeShort(blue);
    if (archive.IsLoading())
        *this = FPColor(red, green, blue);
}
