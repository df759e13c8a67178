#pragma once

#include "foundation/FPObserver.h"
#include "tools/TaskDataValues.h"

#include <QDialog>

#include <cstdint>
#include <functional>
#include <string>

class QCheckBox;
class QLineEdit;
class QPushButton;
class ScenTask;
class TaskPriorityComboBox;
class TaskTypeComboBox;

// The window in which an objective of the player's side is looked at and,
// in the editor, edited: its type, title, times, priority, radius and the
// computer player's bridge flag. There is at most one; opening it for
// another task re-targets it. It edits a copy and writes the task only on
// Save or OK, which check the times first. In a game it writes nothing:
// a change from the interface thread outside the player's orders would part
// the two lockstep machines and the replay, so Save and OK are disabled.
// While it is open the map keys delete nothing.
class TaskDataWindow final : public QDialog, public FPObserver
{
public:
    // Control ids of the window's items.
    static constexpr std::int32_t kTypeId = 1588;
    static constexpr std::int32_t kTitleId = 2515;
    static constexpr std::int32_t kStartId = 1591;
    static constexpr std::int32_t kActivationId = 1609;
    static constexpr std::int32_t kEndId = 1592;
    static constexpr std::int32_t kDurationId = 1587;
    static constexpr std::int32_t kPriorityId = 1598;
    static constexpr std::int32_t kRadiusId = 1600;
    static constexpr std::int32_t kRebuildBridgeId = 1855;
    static constexpr std::int32_t kOkId = 2372;
    static constexpr std::int32_t kCancelId = 2367;
    static constexpr std::int32_t kSaveId = 2376;
    static constexpr std::int32_t kRevertId = 2375;
    // What the task's observers hear when the window has changed it.
    static constexpr std::int32_t kTaskChangedCode = 10302;

    using MessageHandler = std::function<void(const std::string& text)>;

    // Opens the window for the task, or re-targets the open one, and
    // activates it. The result tells whether the task was free to edit.
    static bool ShowTaskDataWindow(ScenTask* task, QWidget* parent);
    // Closes the window if there is one.
    static void CloseTaskDataWindow();
    static TaskDataWindow* GetOpenWindow();
    // Where the window's messages go; none: a message box, "Task Data".
    static void SetMessageHandler(MessageHandler handler);

    void Retarget(ScenTask* task, QWidget* parent);
    // The task's values into the copy and the controls.
    void Load();
    // Checks and writes back; false, with a message, when a time is wrong.
    bool Save();
    // The selection moved to another objective: the window follows it.
    void FollowSelection();
    ScenTask* GetTask() const noexcept { return m_task; }
    const TaskDataValues& GetValues() const noexcept { return m_values; }
    // Only the editor's documents are written.
    static bool CanWrite();
    // The map views' show-data request for an order's waypoint opens the
    // window for the objective behind it.
    static void RegisterShowData();

    void Update(std::int32_t code, void* data) override;

protected:
    void reject() override;
    void closeEvent(QCloseEvent* event) override;

private:
    TaskDataWindow(ScenTask* task, QWidget* parent);
    ~TaskDataWindow() override;

    void BuildControls();
    void DoDataExchange(bool save);
    void OnInitDialog();
    void OnTypeChanged();
    void OnRadiusLeft();
    void OnOK();
    void OnCancel();
    void OnRevert();
    void Apply();
    bool ShowMessage(const std::string& text);
    void AttachTask();
    void DetachTask();
    // Lets go of the task, the map keys and the selection; once.
    void Finish();

    ScenTask* m_task = nullptr;
    TaskDataValues m_values;
    bool m_observingTask = false;
    bool m_observingSelections = false;
    bool m_holdsMapKeys = false;
    bool m_finished = false;

    TaskTypeComboBox* m_type = nullptr;
    QLineEdit* m_title = nullptr;
    QLineEdit* m_start = nullptr;
    QLineEdit* m_activation = nullptr;
    QLineEdit* m_end = nullptr;
    QLineEdit* m_duration = nullptr;
    TaskPriorityComboBox* m_priority = nullptr;
    QLineEdit* m_radius = nullptr;
    QCheckBox* m_rebuildBridge = nullptr;
    QPushButton* m_ok = nullptr;
    QPushButton* m_save = nullptr;
};
