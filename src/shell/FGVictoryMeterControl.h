#pragma once

#include "foundation/FPObserver.h"
#include "pod/CPodFloat.h"

#include <QWidget>

#include <cstdint>

class GameDocument;
class ScenSide;

// The victory gauge: a needle over a dial shows the local side's victory
// balance (-1 losing to 1 winning), and the lose and win lamps brighten and
// dim with it. Redrawn when the side recomputes its balance (78002).
class FGVictoryMeterControl final : public QWidget, public FPObserver
{
public:
    static constexpr int kWidth = 64;
    static constexpr int kHeight = 42;
    static constexpr std::int32_t kBalanceChangedCode = 78002;

    FGVictoryMeterControl(GameDocument& document, QWidget* parent);
    ~FGVictoryMeterControl() override;

    // The balance as read under the simulation's state lock.
    CPodFloat ReadBalance() const;
    // (balance + 1) / 2, held to 0..1: 0 the needle fully left, 1 fully right.
    static double NeedleFraction(CPodFloat balance);
    // Each of red, green and blue blended from a (x = 0) to b (x = 1); colours 0x00BBGGRR.
    static std::uint32_t Blend(std::uint32_t a, std::uint32_t b, double x);

    void Update(std::int32_t code, void* data) override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    GameDocument& m_document;
    ScenSide* m_side = nullptr;
};
