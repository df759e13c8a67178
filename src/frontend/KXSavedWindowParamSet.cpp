/*
 * Stores a window's rectangle as four integers under its name and reads it back with checks. Save
 * writes without checking; Load refuses a place that is incomplete, out of range or off the
 * screens, and Restore moves the window when Load gives one.
 */
#include "frontend/KXSavedWindowParamSet.h"

#include "frontend/KXWidgetDialog.h"
#include "platform/FPSettingsStore.h"

#include <QWidget>

void KXSavedWindowParamSet::Save(const std::string& name, const QRect& geometry)
{
    FPSettingsStore& store = FPSettingsStore::Get();
    store.PutInt(kSection, name + " Left", geometry.left());
    store.PutInt(kSection, name + " Top", geometry.top());
    store.PutInt(kSection, name + " Width", geometry.width());
    store.PutInt(kSection, name + " Height", geometry.height());
}

void KXSavedWindowParamSet::Save(const std::string& name, const QWidget& window)
{
    // geometry() leaves out the window frame, which matches the setGeometry call in Restore.
    Save(name, window.geometry());
}

std::optional<QRect> KXSavedWindowParamSet::Load(const std::string& name)
{
    const FPSettingsStore& store = FPSettingsStore::Get();
    const auto left = store.GetInt(kSection, name + " Left");
    const auto top = store.GetInt(kSection, name + " Top");
    const auto width = store.GetInt(kSection, name + " Width");
    const auto height = store.GetInt(kSection, name + " Height");
    // One missing value discards the whole place.
    if (!left || !top || !width || !height)
        return std::nullopt;
    // A size from the profile is taken only within what a screen can hold.
    constexpr std::int32_t kLargest = 16384;
    // Checked before the QRect is built, so its edges cannot overflow: the largest right edge is
    // 16384 + 16384 - 1 = 32767.
    if (*width <= 0 || *height <= 0 || *width > kLargest || *height > kLargest || *left < -kLargest ||
        *left > kLargest || *top < -kLargest || *top > kLargest)
        return std::nullopt;
    const QRect place(*left, *top, *width, *height);
    if (!KXWidgetDialog::IsWithinVirtualScreen(place))
        return std::nullopt;
    return place;
}

bool KXSavedWindowParamSet::Restore(const std::string& name, QWidget& window)
{
    const std::optional<QRect> place = Load(name);
    if (!place)
        return false;
    window.setGeometry(*place);
    return true;
}
