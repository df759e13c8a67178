#pragma once

#include "foundation/FPObserver.h"
#include "shell/FGDataDialog.h"

#include <QPointer>

class FGTaskViewDlgPane;
class GameAnimTask;
class GameDocument;

// The floating task view dialog (type 14): a task the simulation carries
// out, shown read-only. The game window's main one follows the selected
// waypoint of such a task; an order of the player's plan goes to the task
// edit dialog instead.
class FGTaskViewDialog final : public FGDataDialog
{
public:
    static constexpr std::int32_t kDialogType = 14;
    static constexpr const char* kPositionKey = "Task View Data Position";

    FGTaskViewDialog(FGGameWindow* window, GameDocument* document);
    ~FGTaskViewDialog() override;

    // Hands the pane a route; the route of an order changes nothing.
    void ShowTask(GameAnimTask* task);
    GameAnimTask* GetShownTask() const;
    // The route shown again after a hide, while it lasts.
    GameAnimTask* GetRememberedTask() const;
    FGTaskViewDlgPane* GetPane() const;
    void FollowSelection() override;

protected:
    void CreateContent() override;
    void RefreshContent() override;
    void OnHide(bool closing) override;

private:
    // Forgets the remembered route when it goes.
    class Remembered final : public FPObserver
    {
    public:
        ~Remembered() override { Set(nullptr); }
        void Set(GameAnimTask* task);
        GameAnimTask* Get() const noexcept { return m_task; }
        void Update(std::int32_t code, void* data) override;

    private:
        GameAnimTask* m_task = nullptr;
    };

    QPointer<FGTaskViewDlgPane> m_pane;
    Remembered m_remembered;
};
