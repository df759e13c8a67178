#ifndef TARVEX_FOUNDATION_FPCOLOR_H
#define TARVEX_FOUNDATION_FPCOLOR_H

#include <cstdint>

#include "pod/CPodFloat.h"
#include "pod/CPodStorable.h"

// A colour as 0x00BBGGRR (red in the low byte). Files hold it as three 16-bit
// channels, each the 8-bit channel x 257; loading keeps each high byte.
class FPColor final : public CPodStorable {
public:
    constexpr FPColor() : FPColor(0, 0, 0) {}
    constexpr explicit FPColor(uint32_t bgr) : colour_(bgr & 0x00FFFFFFu) {}
    // From 16-bit channels: the high byte of each is kept.
    constexpr FPColor(int red16, int green16, int blue16)
        : colour_(HighByte(red16) | (HighByte(green16) << 8) | (HighByte(blue16) << 16))
    {
    }

    constexpr uint32_t GetValue() const { return colour_; }
    constexpr int GetRed() const { return static_cast<int>(colour_ & 0xFF); }
    constexpr int GetGreen() const { return static_cast<int>((colour_ >> 8) & 0xFF); }
    constexpr int GetBlue() const { return static_cast<int>((colour_ >> 16) & 0xFF); }

    // channel x 65535 / 255, that is channel x 257: 0..65535.
    constexpr int GetRed16() const { return GetRed() * 257; }
    constexpr int GetGreen16() const { return GetGreen() * 257; }
    constexpr int GetBlue16() const { return GetBlue() * 257; }

    friend constexpr bool operator==(FPColor a, FPColor b) { return a.colour_ == b.colour_; }
    // Red, then green, then blue decide; equal colours are not less.
    friend constexpr bool operator<(FPColor a, FPColor b)
    {
        if (a.GetRed() != b.GetRed())
            return a.GetRed() < b.GetRed();
        if (a.GetGreen() != b.GetGreen())
            return a.GetGreen() < b.GetGreen();
        return a.GetBlue() < b.GetBlue();
    }

    // Three 16-bit channels, red, green, blue, each the 8-bit channel x 257.
    void Serialize(CPodArchive& archive) override;

private:
    static constexpr uint32_t HighByte(int channel16) { return (static_cast<uint32_t>(channel16) >> 8) & 0xFF; }

    uint32_t colour_;
};

// a at t = 0 to b at t = 1 (t is held to that span), channel by channel on
// the 16-bit channels. The rounding at each step is that of single-precision
// arithmetic, reproduced exactly in integers, so every machine draws the same
// shade.
FPColor BlendColours(FPColor a, FPColor b, CPodFloat t);
// Black to red, for the selection marks.
FPColor BlackToRedGradient(CPodFloat t);
// A line of sight: dark blue through cyan as v rises above 0; red when v is 0 or less.
FPColor VisibilityColour(CPodFloat v);

// The standard colours of the drawing and interface code.
inline constexpr FPColor FPColorWhite{0xFFFF, 0xFFFF, 0xFFFF};
inline constexpr FPColor FPColorBlack{0, 0, 0};
inline constexpr FPColor FPColorLightGrey{0xC0C0C0u};
inline constexpr FPColor FPColorDarkGrey{0x606060u};
inline constexpr FPColor FPColorYellow{0x00FFFFu};
inline constexpr FPColor FPColorOrange{0x0080FFu};
inline constexpr FPColor FPColorAmber{0x00BEFFu};
inline constexpr FPColor FPColorBlue{0xFF0000u};
inline constexpr FPColor FPColorBlue75{0xC00000u};
inline constexpr FPColor FPColorBlue50{0x800000u};
inline constexpr FPColor FPColorBlue25{0x400000u};
inline constexpr FPColor FPColorRed{0x0000FFu};
inline constexpr FPColor FPColorRed75{0x0000C0u};
inline constexpr FPColor FPColorRed50{0x000080u};
inline constexpr FPColor FPColorRed25{0x000040u};
inline constexpr FPColor FPColorGreen{0x00FF00u};
inline constexpr FPColor FPColorGreen75{0x00C000u};
inline constexpr FPColor FPColorGreen50{0x008000u};
inline constexpr FPColor FPColorGreen25{0x004000u};

#endif
