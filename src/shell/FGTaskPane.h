#pragma once

#include "foundation/FPObserver.h"

#include <QWidget>

#include <cstdint>

class GameAnimTask;

// A pane that shows one task's route and watches it: when the route goes
// (or the task the pane was offered), the pane lets go of it before it is
// gone and clears itself at once.
class FGTaskPane : public QWidget, public FPObserver
{
public:
    explicit FGTaskPane(QWidget* parent) : QWidget(parent) {}
    ~FGTaskPane() override;
    FGTaskPane(const FGTaskPane&) = delete;
    FGTaskPane& operator=(const FGTaskPane&) = delete;

    // Shows the pane without a task: every control disabled.
    virtual void ClearPane() = 0;
    void Update(std::int32_t code, void* data) override;

    GameAnimTask* GetShownTask() const noexcept { return m_shown; }
    GameAnimTask* GetOfferedTask() const noexcept { return m_offered; }
    void SetOfferedTask(GameAnimTask* task) noexcept { m_offered = task; }

protected:
    void Attach(GameAnimTask* task);
    void Detach();

    GameAnimTask* m_shown = nullptr;
    GameAnimTask* m_offered = nullptr;
    bool m_attached = false;
};
