#pragma once

#include <QRect>

#include <optional>
#include <string>

class QWidget;

// Where the library's windows were left, kept by name in the profile so a
// window opens where the player put it. A place that no screen shows any
// more (a screen unplugged, a smaller desktop) is not used.
class KXSavedWindowParamSet
{
public:
    static constexpr const char* kSection = "Window Params";

    static void Save(const std::string& name, const QRect& geometry);
    static void Save(const std::string& name, const QWidget& window);
    // The saved place, when it is whole and on a screen.
    static std::optional<QRect> Load(const std::string& name);
    // Moves the window to its saved place; false (the window left alone)
    // when there is none to use.
    static bool Restore(const std::string& name, QWidget& window);
};
