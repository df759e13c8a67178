#pragma once

#include "shell/FGDataDialog.h"

#include <QPointer>

class FGTaskEditDlgPane;
class GameAnimTask;
class GameDocument;

// The floating task edit dialog (type 13): one order of the player's plan,
// every parameter of it editable. The game window's main one follows the
// order whose waypoint the player selects; an extra copy keeps the order it
// was opened with. Hidden with the others it comes back with the same order
// and unit; closed with OK it starts again from the current selection. A
// task the simulation carries out (no order of the plan) goes to the task
// view dialog instead.
class FGTaskEditDialog final : public FGDataDialog
{
public:
    static constexpr std::int32_t kDialogType = 13;
    static constexpr const char* kPositionKey = "Task Edit Data Position";

    FGTaskEditDialog(FGGameWindow* window, GameDocument* document);
    ~FGTaskEditDialog() override;

    // Hands the pane an order's route; a route of no order changes nothing.
    void ShowTask(GameAnimTask* task);
    GameAnimTask* GetShownTask() const;
    std::int32_t GetSelectedUnit() const;
    // What the dialog shows again when shown after a hide: the order's
    // number and the unit's object ID (0: none).
    std::int32_t GetRememberedTask() const noexcept { return m_rememberedTask; }
    std::int32_t GetRememberedUnit() const noexcept { return m_rememberedUnit; }
    FGTaskEditDlgPane* GetPane() const;
    void FollowSelection() override;

protected:
    void CreateContent() override;
    void RefreshContent() override;
    void OnHide(bool closing) override;

private:
    GameDocument* m_gameDocument;
    QPointer<FGTaskEditDlgPane> m_pane;
    std::int32_t m_rememberedTask = 0;
    std::int32_t m_rememberedUnit = 0;
};
