#pragma once

#include "anim/GameAnimObject.h"
#include "foundation/FPPoint.h"

#include <cstdint>

// One explosion on the map: a short sequence of frames, a fireball that
// swells and turns to smoke, or a pattern of small bursts for mortars. Which
// sequence follows from the sound group and the spread. The first frame
// would sound it when asked to; the drawing is the program's own.
class GameAnimExplosion final : public GameAnimObject {
public:
    // The sequences, largest first.
    enum Sequence : int32_t {
        kLarge = 0,
        kMedium = 1,
        kSmall = 2,
        kPattern3 = 3,
        kPattern5 = 4,
        kPattern7 = 5,
        kBridge = 6,
        kSequenceCount = 7,
    };
    // The sound groups with sequences of their own.
    static constexpr int32_t kMortarGroup = 4;
    static constexpr int32_t kMediumGunGroup = 6;
    static constexpr int32_t kLargeGunGroup = 7;
    static constexpr int32_t kBridgeGroup = 10;
    static constexpr int32_t kStrikeGroup = 11;
    // Zoomed out beyond this level the smaller drawings are used.
    static constexpr int kLargestZoomForLargeDrawing = 4;

    GameAnimExplosion(int32_t soundGroup, int32_t spread, const FPPoint<int32_t>& point, bool playSound);

    bool Draw(GameAnimRefreshContext& context) override;
    void Animate() override;
    void Reset() override {}

    // The sequence of the group and spread (spreads outside 0..2 count as
    // the nearest), and how many frames it has.
    static int32_t GetSequence(int32_t soundGroup, int32_t spread);
    static int32_t GetFrameCount(int32_t sequence);
    // The drawing of the view's zoom: 1 the smaller one, 0 the larger.
    static int32_t GetVariant(int zoomLevel) { return zoomLevel > kLargestZoomForLargeDrawing ? 1 : 0; }

    // -1 before the first tick.
    int32_t GetFrame() const { return m_frame; }
    const FPPoint<int32_t>& GetPoint() const { return m_point; }
    int32_t GetSequenceNumber() const { return m_sequence; }
    int32_t GetSoundGroup() const { return m_soundGroup; }
    int32_t GetSpread() const { return m_spread; }
    bool PlaysSound() const { return m_playSound; }
    // Set once the first frame has asked for its sound.
    bool HasSounded() const { return m_sounded; }

private:
    int32_t m_frame = -1;
    FPPoint<int32_t> m_point;
    int32_t m_sequence;
    int32_t m_soundGroup;
    int32_t m_spread;
    bool m_playSound;
    bool m_sounded = false;
};
