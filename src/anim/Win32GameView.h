#pragma once

#include "anim/Win32ScenarioView.h"

#include <cstdint>

class GameDocument;

// The map view of a running game: the scenario view, with the map's light
// taken from the weather at every frame.
class Win32GameView final : public Win32ScenarioView {
public:
    explicit Win32GameView(FPMapViewOptions* options);
    ~Win32GameView() override;

    // The running game (not owned); its weather sets the light.
    void SetGameDocument(GameDocument* document, MapOffscreenCache* cache);

    // The imagery variant of a sun state: no sun is night (2), dawn and dusk
    // are dim (1), every other state is daylight (0).
    static int GetImageryVariantForSun(std::int32_t sunState);

    // The messages over the map: shown at start; the message log, while it
    // is up, shows them instead. Each call flips the display.
    void ToggleMessageDisplay() { m_showMessages = !m_showMessages; }
    bool IsMessageDisplayOn() const noexcept { return m_showMessages; }

protected:
    void PrepareDrawing() override;
    // The scenario view, then the messages over the map; after the paint
    // the messages age.
    void Draw(QPainter& painter) override;

private:
    // The current sun state, read under the simulation's state lock; -1
    // without a game or a weather region.
    std::int32_t ReadSunState() const;

    GameDocument* m_game = nullptr;
    int m_variant = -1;
    bool m_showMessages = true;
};
