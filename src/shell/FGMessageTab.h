#pragma once

#include "foundation/FPObserver.h"

#include <QWidget>

#include <cstdint>
#include <functional>
#include <set>

class FGIconRadioButton;
class FGMessageListControl;
struct FGMessageItem;
class GameDocument;
class ScenHumanPlayer;

// The reports the battle sends the local player: a list of coloured lines
// (flash red, urgent yellow, routine green) with three toggle buttons below
// it that show or hide each urgency. A click on a line selects the unit that
// sent it and brings the report's place into view; a double click does the
// same without telling the holder. It shows the reports the player keeps,
// then every one that arrives while it exists; it carries out no report's
// action (the game window does that once per report).
//
// It serves twice: as the summary pane's "Msg" page, where a click on a
// report that has a sender first tells the pane to become the active pane,
// and as the whole of the message log.
class FGMessageTab final : public QWidget, public FPObserver
{
public:
    static constexpr std::int32_t kReportAddedCode = 7702;
    static constexpr int kFlashButtonId = 7397;
    static constexpr int kUrgentButtonId = 7398;
    static constexpr int kRoutineButtonId = 7399;
    // Told to the holder when a report with a sender is clicked.
    static constexpr std::int32_t kActivatePaneCode = 819919;
    // The pane's page: at 4, 4 in the pane, its list the page's height.
    static constexpr int kPaneListWidth = 210;
    static constexpr int kPaneListHeight = 369;

    FGMessageTab(GameDocument& document, QWidget* parent);
    // The summary pane's page and the message log's content.
    static FGMessageTab* CreateInPane(GameDocument& document, QWidget* pane);
    static FGMessageTab* CreateInDialog(int x, int y, GameDocument& document, QWidget* dialog);
    // Who hears the tab's notifications (the pane holding it).
    void SetNotificationHandler(std::function<void(std::int32_t)> handler) { m_notify = std::move(handler); }
    ~FGMessageTab() override;

    // The line colour of a report's urgency (0x00BBGGRR); 0 outside 1..3.
    static std::uint32_t ColourOf(std::int32_t category);

    FGMessageListControl* GetList() const { return m_list; }
    FGIconRadioButton* GetFilterButton(std::int32_t category) const;
    void ApplyFilter();
    // The sender of the selected line becomes the selection (kind 4, or 5 for
    // an enemy); the map scrolls to the report's place when it is off screen.
    void SelectReportUnit();
    // A click: the holder hears kActivatePaneCode first when the report has
    // a sender, then the sender is selected as above.
    void OnReportClicked();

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
    std::function<void(std::int32_t)> m_notify;
};
