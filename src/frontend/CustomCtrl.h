#pragma once

#include <QWidget>

#include <cstdint>
#include <functional>
#include <string>

// The base of the program's own drawn controls, which a layout places by
// class name ("FPANGLECTRL", "PercentageLevelCtrl", ...): each class
// registers a maker under its name once at start-up, and a dialog asks for a
// new control of that name. A control belongs to the widget it is placed in
// and goes with it; its owner never deletes it.
class CustomCtrl : public QWidget
{
public:
    using Maker = std::function<CustomCtrl*(QWidget* parent)>;
    // What a control tells its dialog: the notification code and the
    // control's id, the two halves of the command a dialog receives.
    using CommandHandler = std::function<void(std::int32_t code, std::int32_t id)>;

    explicit CustomCtrl(QWidget* parent = nullptr);
    ~CustomCtrl() override;

    std::int32_t GetControlId() const;
    void SetControlId(std::int32_t id);
    void SetCommandHandler(CommandHandler handler) { m_commandHandler = std::move(handler); }

    // Registers the maker of a class name, replacing an earlier one; false
    // for an empty name or no maker.
    static bool RegisterClass(const std::string& className, Maker maker);
    static bool IsClassRegistered(const std::string& className);
    // A new control of the registered class, placed in the parent with the
    // id; null when no class of that name is registered.
    static CustomCtrl* Create(const std::string& className, QWidget* parent, std::int32_t id);

protected:
    // Tells the dialog of a change: the command (code << 16) + id.
    void SendCommand(std::int32_t code);

private:
    CommandHandler m_commandHandler;
};
