#pragma once

#include "foundation/FPObserver.h"

#include <QObject>

#include <cstdint>
#include <set>

class GameDocument;
class ScenHumanPlayer;

// Carries out what a report asks of the interface as it arrives: pause the
// game, or suspend or resume the player's orders. One per game window, for
// the whole game, so each report acts exactly once whether or not a message
// log is open; reports the player already held when it started never act.
class FGReportActions final : public FPObserver
{
public:
    static constexpr std::int32_t kReportAddedCode = 7702;

    explicit FGReportActions(GameDocument& document);
    ~FGReportActions() override;

    void Update(std::int32_t code, void* data) override;
    // Acts on the reports not seen yet; the number of actions taken.
    std::int32_t ActOnNewReports();

private:
    GameDocument& m_document;
    ScenHumanPlayer* m_player = nullptr;
    std::set<std::int32_t> m_seen;
    // Acting waits for the simulation (a pause), so it runs from the event
    // loop, never inside the notification of whoever posted the report.
    QObject m_context;
};
