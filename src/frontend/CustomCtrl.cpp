/*
 * Keeps a table from class names to makers, so that controls can be created by name, and passes a
 * control's commands to its handler together with its id. A class must be registered before Create
 * can make it.
 */
#include "frontend/CustomCtrl.h"

#include "frontend/DialogItem.h"

#include <map>

namespace
{
std::map<std::string, CustomCtrl::Maker>& CustomCtrlMakers()
{
    // Built on first use, so registration works even during static initialisation.
    static std::map<std::string, CustomCtrl::Maker> makers;
    return makers;
}
} // namespace

CustomCtrl::CustomCtrl(QWidget* parent) : QWidget(parent) {}

CustomCtrl::~CustomCtrl() = default;

std::int32_t CustomCtrl::GetControlId() const
{
    return GetDialogItemId(this);
}

void CustomCtrl::SetControlId(std::int32_t id)
{
    SetDialogItemId(this, id);
}

bool CustomCtrl::RegisterClass(const std::string& className, Maker maker)
{
    // An empty maker is refused here because Create calls whatever it finds; a repeated name
    // replaces the earlier maker.
    if (className.empty() || !maker)
        return false;
    CustomCtrlMakers()[className] = std::move(maker);
    return true;
}

bool CustomCtrl::IsClassRegistered(const std::string& className)
{
    return CustomCtrlMakers().contains(className);
}

CustomCtrl* CustomCtrl::Create(const std::string& className, QWidget* parent, std::int32_t id)
{
    const auto found = CustomCtrlMakers().find(className);
    if (found == CustomCtrlMakers().end())
        return nullptr;
    CustomCtrl* control = found->second(parent);
    if (control != nullptr)
        control->SetControlId(id);
    return control;
}

void CustomCtrl::SendCommand(std::int32_t code)
{
    if (m_commandHandler)
        m_commandHandler(code, GetControlId());
}
