#pragma once

#include <QApplication>
#include <QTimer>
#include <QWidget>

#include "anim/GameAnimForceObject.h"
#include "forces/ScenBaseForce.h"
#include "foundation/FPAlertImp.h"
#include "tools/ToolSelections.h"

#include <functional>
#include <string>
#include <vector>

// What the game window's tests share: an alert that only records, the
// answer to the next modal window, and the names of the selected units.
namespace game_window_test
{
class NoAlert : public FPAlertImp
{
public:
    void Show(const char* text) override { texts.emplace_back(text); }
    std::vector<std::string> texts;
};

// Runs the action on the next modal window that comes up.
inline void WhenModal(std::function<void(QWidget*)> action)
{
    auto* timer = new QTimer();
    timer->setInterval(20);
    QObject::connect(timer, &QTimer::timeout, [timer, action] {
        if (QWidget* modal = QApplication::activeModalWidget()) {
            timer->stop();
            timer->deleteLater();
            action(modal);
        }
    });
    timer->start();
}

// The names of the selected units, in selection order.
inline std::vector<std::string> SelectedNames()
{
    std::vector<std::string> names;
    for (const auto& entry : GetToolSelections().GetSelectedForces()) {
        const auto* force = dynamic_cast<const ToolSelectedForce*>(entry.get());
        if (force != nullptr && force->GetAnimForce() != nullptr && force->GetAnimForce()->GetForce() != nullptr)
            names.push_back(force->GetAnimForce()->GetForce()->GetName());
    }
    return names;
}
} // namespace game_window_test
