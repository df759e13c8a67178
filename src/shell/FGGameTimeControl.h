#pragma once

#include "foundation/FPObserver.h"

#include <QLabel>

#include <cstdint>

class GameDocument;

// The game clock: "D<day>, HH:MM" of the game time the simulation has
// published, refreshed at every new game minute (9003); the tool tip gives
// the long date.
class FGGameTimeControl final : public QLabel, public FPObserver
{
public:
    static constexpr int kWidth = 64;
    static constexpr int kHeight = 16;
    static constexpr std::int32_t kMinuteCode = 9003;

    FGGameTimeControl(GameDocument& document, QWidget* parent);
    ~FGGameTimeControl() override;

    void Refresh();
    void Update(std::int32_t code, void* data) override;

private:
    GameDocument& m_document;
    bool m_observing = false;
};
