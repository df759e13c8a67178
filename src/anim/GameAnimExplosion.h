#pragma once

#include "anim/GameAnimObject.h"
#include "foundation/FPPoint.h"

#include <cstdint>

// One explosion on the map: a sprite sequence (a fireball that swells and
// turns to smoke, or a pattern of small bursts for mortars) drawn one frame
// a tick. Which sequence follows from the sound group and the spread. Its
// first tick sounds it on the program's sound player when asked to.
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
    // the nearest), and how many frames its larger sprites have (0 when
    // they cannot be read).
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
    // The variant the last drawing used (-1 before any).
    int32_t GetDrawnVariant() const { return m_drawnVariant; }

private:
    int32_t m_frame = -1;
    FPPoint<int32_t> m_point;
    int32_t m_sequence;
    int32_t m_soundGroup;
    int32_t m_spread;
    bool m_playSound;
    bool m_sounded = false;
    int32_t m_drawnVariant = -1;
};

// Reads every explosion set in both sizes, so the first explosions of a game
// wait for no file. The main window calls it while the game loads.
void PreloadExplosions();
