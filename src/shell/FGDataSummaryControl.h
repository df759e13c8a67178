#pragma once

#include "foundation/FPObserver.h"

#include <QWidget>

#include <cstdint>
#include <vector>

class FGDataSummaryPane;
class FGSummaryPane;
class GameDocument;

// The lowest control of the side bar: a frame for data panes, of which it
// shows at most one. When the map's selection changes it chooses the pane
// to show (a pane that asked, else the first that wants to be shown); once
// a game minute it refreshes the shown pane, and only that one. It holds
// the summary pane as its pane 0.
class FGDataSummaryControl final : public QWidget, public FPObserver
{
public:
    static constexpr int kWidth = 224;
    static constexpr std::int32_t kMinuteCode = 9003;
    static constexpr std::int32_t kTreeDataShownCode = 819923;

    // window: who also hears the order-of-battle tree's notices (the game
    // window; null for none).
    FGDataSummaryControl(QPoint point, GameDocument* document, QWidget* parent, FPObserver* window = nullptr);
    ~FGDataSummaryControl() override;

    // The panes' calls.
    void AddPane(FGDataSummaryPane* pane);
    void RemovePane(FGDataSummaryPane* pane);
    void RequestPane(FGDataSummaryPane* pane) { m_requested = pane; }
    // Asks for the pane of the id; no pane of the id clears the request.
    void RequestPaneById(std::int32_t id);

    // Chooses the pane to show.
    void ChoosePane();
    void Update(std::int32_t code, void* data) override;

    FGSummaryPane* GetSummaryPane() const noexcept { return m_summary; }
    FGDataSummaryPane* GetShownPane() const noexcept { return m_shown; }
    FGDataSummaryPane* GetRequestedPane() const noexcept { return m_requested; }
    const std::vector<FGDataSummaryPane*>& GetPanes() const noexcept { return m_panes; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void Show(FGDataSummaryPane* pane);

    FGDataSummaryPane* m_requested = nullptr;
    std::vector<FGDataSummaryPane*> m_panes;
    FGDataSummaryPane* m_shown = nullptr;
    FGSummaryPane* m_summary = nullptr;
    GameDocument* m_document;
};
