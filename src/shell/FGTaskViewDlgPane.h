#pragma once

#include "pod/CPodFloat.h"

#include "shell/FGTaskPane.h"

#include <QWidget>

#include <array>
#include <cstdint>
#include <string>

class FGAngleControl;
class FGTaskViewDialog;
class GameAnimTask;
class QLabel;

// A task the simulation is carrying out, read-only: its type, formation,
// times and duration, the levels and choices its staff plans with, the
// option flags (locked check boxes), frontage and depth, and its facing. It
// shows the settings its route copied from the task, so it reads no game
// object. It watches the route it shows: when the route goes the pane shows
// "No task" at once.
class FGTaskViewDlgPane final : public FGTaskPane
{
public:
    static constexpr int kTypeId = 1588;
    static constexpr int kFacingId = 1681;
    static constexpr int kAutoFacingId = 1222;
    // The check boxes, in order, with the flag (1 to 10) each shows.
    static constexpr std::array<std::pair<int, int>, 9> kFlagBoxes = {
        std::pair{1449, 8}, std::pair{1450, 6}, std::pair{1451, 4}, std::pair{1452, 7}, std::pair{1453, 5},
        std::pair{1454, 1}, std::pair{1455, 10}, std::pair{1456, 2}, std::pair{2512, 3}};

    explicit FGTaskViewDlgPane(QWidget* parent);
    ~FGTaskViewDlgPane() override;

    void CreateControls(int x, int y, FGTaskViewDialog* dialog);
    bool UpdatePane();
    void ClearPane() override;

    FGAngleControl* GetFacingControl() const noexcept { return m_facing; }
    template <class T> T* Get(int id) const { return findChild<T*>(QStringLiteral("control%1").arg(id)); }
    QString GetText(int id) const;

    // The band's label ("Max", "Normal", "Minimum"), "" when no band holds it.
    static const char* BandLabel(bool supply, CPodFloat value);

private:
    void Fill();

    FGAngleControl* m_facing = nullptr;
    FGTaskViewDialog* m_dialog = nullptr;
};
