#pragma once

#include "foundation/FPObserver.h"

#include <QWidget>

#include <cstdint>
#include <set>

class FGIconRadioButton;
class FGMessageListControl;
struct FGMessageItem;
class GameDocument;
class ScenHumanPlayer;

// The reports the battle sends the local player: a list of coloured lines
// (flash red, urgent yellow, routine green) with three toggle buttons below
// it that show or hide each urgency. A click on a line selects the unit that
// sent it and brings the report's place into view. It shows the reports the
// player keeps, then every one that arrives while it exists; it carries out
// no report's action (the game window does that once per report).
class FGMessageTab final : public QWidget, public FPObserver
{
public:
    static constexpr std::int32_t kReportAddedCode = 7702;
    static constexpr int kFlashButtonId = 7397;
    static constexpr int kUrgentButtonId = 7398;
    static constexpr int kRoutineButtonId = 7399;

    FGMessageTab(GameDocument& document, QWidget* parent);
    ~FGMessageTab() override;

    // The line colour of a report's urgency (0x00BBGGRR); 0 outside 1..3.
    static std::uint32_t ColourOf(std::int32_t category);

    FGMessageListControl* GetList() const { return m_list; }
    FGIconRadioButton* GetFilterButton(std::int32_t category) const;
    void ApplyFilter();
    // The sender of the selected line becomes the selection (kind 4, or 5 for
    // an enemy); the map scrolls to the report's place when it is off screen.
    void SelectReportUnit();

    void Update(std::int32_t code, void* data) override;

private:
    // Copies the player's reports not listed yet, oldest first.
    void AddNewReports();

    GameDocument& m_document;
    ScenHumanPlayer* m_player = nullptr;
    FGMessageListControl* m_list = nullptr;
    FGIconRadioButton* m_flash = nullptr;
    FGIconRadioButton* m_urgent = nullptr;
    FGIconRadioButton* m_routine = nullptr;
    std::set<std::int32_t> m_listed;
};
