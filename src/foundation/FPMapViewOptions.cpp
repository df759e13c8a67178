/*
 * Holds one map view's display choices, changes them by setting, toggling or cycling, and turns
 * their numbers into tool bar labels. A setter stores the new value first and calls the virtual
 * OptionsChanged last, so an override that redraws sees the finished state. The force-icon setters
 * also hand the value to the current receiver between those two steps. Setters notify even when
 * the value is the same as before.
 */
#include "foundation/FPMapViewOptions.h"

#include <cstddef>

#include "foundation/FPForceIconSettingsReceiver.h"

namespace {

// Steps forward and wraps to 0 after the last value: with a count of 4, 3 becomes 0.
int32_t Next(int32_t value, int32_t count) { return (value + 1) % count; }
// Steps back and wraps from 0 to the last value: with a count of 3, 0 becomes 2. Zero is handled
// apart because the remainder of a negative number would be negative.
int32_t Previous(int32_t value, int32_t count) { return value == 0 ? count - 1 : value - 1; }

// The array's size is deduced from the table, so the bound follows when labels are added or
// removed. The negative test must precede the cast, which would turn -1 into a huge index.
template <std::size_t N>
const char* Label(const char* const (&labels)[N], int value) {
  return value >= 0 && static_cast<std::size_t>(value) < N ? labels[value] : "";
}

// The position in the list is the filter value, and the number in the text is not: "4 - Support
// units" is value 3 and "4 - Bases" is value 4. Reordering the entries would change what a stored
// value is called.
constexpr const char* kUnitFilterLabels[] = {
    "1 - All units",     "2 - HQ units",       "3 - Line units",     "4 - Support units",
    "4 - Bases",         "5 - Armour units",   "6 - Mech Inf units", "7 - Soft units",
    "8 - Gun units",     "8 - Guns - bombard", "9 - Engineer units", "0 - Bridge units",
    "- - With No Orders", "= - With Orders",   "\\ - Recent logs"};
constexpr const char* kIntelFilterLabels[] = {"None", "Cur", "Rec", "All"};
constexpr const char* kDisplayLinesLabels[] = {"Cmd", "Sup", "None"};
constexpr const char* kRangeRingsLabels[] = {"All", "APer", "AArm", "Bombard", "None"};
// A doubled ampersand is the Windows way to show a single one in control text, where one alone
// marks a shortcut letter.
constexpr const char* kFootprintStyleLabels[] = {"Box", "Filled Box", "Rounded", "Filled && Rounded"};
constexpr const char* kIconStyleLabels[] = {"Traditional", "NATO (APP-6)", "2525C"};
// Holds one label more than kUnitInfoModeCount: modes 0 to 14 and then value 15, "Intelligence
// Level". The default mode 3 is "F4 - Combat Power".
constexpr const char* kUnitInfoModeLabels[] = {
    "F1 - Task",       "F2 - Rout Status",   "F3 - Strength",      "F4 - Combat Power",
    "F5 - Deployment", "F5 - Facing",        "F6 - Morale",        "F6 - Cohesion",
    "F6 - Fatigue",    "F6 - Asslt. Cap.",   "F7 - Ammo",          "F7 - Arty Ammo",
    "F7 - Basic Supply", "F7 - Fuel",        "F7 - Supply Line",   "Intelligence Level"};
constexpr const char* kOverlayLabels[] = {
    "None",  "Enemy - APer", "Enemy - AArm", "Enemy - Armour", "Friendly - APer",
    "Friendly - AArm", "Friendly - Armour", "Mov. - Foot", "Mov. - Motor.", "Control"};

}  // namespace

FPMapViewOptions::~FPMapViewOptions() = default;

void FPMapViewOptions::OptionsChanged() { ++m_changeCount; }

void FPMapViewOptions::SetZoomLevel(int16_t level) {
  m_zoomLevel = level;
  OptionsChanged();
}

// The array is indexed without a check, so the switch must be below kSwitchCount.
void FPMapViewOptions::SetSwitch(Switch which, bool on) {
  m_switches[which] = on;
  OptionsChanged();
}

void FPMapViewOptions::ToggleUnits() {
  // The new value comes from the units-shown switch alone. If SetSwitch had left the two
  // different, say shown on and units off, both end up off. Writing the array directly gives one
  // notification instead of two.
  const bool on = !m_switches[kUnitsShownSwitch];
  m_switches[kUnitsShownSwitch] = on;
  m_switches[kUnitsSwitch] = on;
  OptionsChanged();
}

void FPMapViewOptions::ToggleGraveSwitch() {
  m_graveSwitch = m_graveSwitch != 0 ? 0 : 1;
  OptionsChanged();
}

// Stored as given, without a range check; a value outside the list gets an empty label.
void FPMapViewOptions::SetUnitFilter(int filter) {
  m_unitFilter = filter;
  OptionsChanged();
}

// The intel filter, display lines and range rings change only by these wrapping steps from valid
// defaults, so they stay within their counts. The default intel filter 3, "All", steps on to 0,
// "None".
void FPMapViewOptions::NextIntelFilter() {
  m_intelFilter = Next(m_intelFilter, kIntelFilterCount);
  OptionsChanged();
}

void FPMapViewOptions::PreviousIntelFilter() {
  m_intelFilter = Previous(m_intelFilter, kIntelFilterCount);
  OptionsChanged();
}

void FPMapViewOptions::NextDisplayLines() {
  m_displayLines = Next(m_displayLines, kDisplayLinesCount);
  OptionsChanged();
}

void FPMapViewOptions::PreviousDisplayLines() {
  m_displayLines = Previous(m_displayLines, kDisplayLinesCount);
  OptionsChanged();
}

void FPMapViewOptions::NextRangeRings() {
  m_rangeRings = Next(m_rangeRings, kRangeRingsCount);
  OptionsChanged();
}

void FPMapViewOptions::PreviousRangeRings() {
  m_rangeRings = Previous(m_rangeRings, kRangeRingsCount);
  OptionsChanged();
}

void FPMapViewOptions::SetPerspective(int perspective) {
  m_perspective = perspective;
  OptionsChanged();
}

void FPMapViewOptions::SetOverlay(int overlay) {
  m_overlay = overlay;
  OptionsChanged();
}

void FPMapViewOptions::SetDisplayValue(int value) {
  m_displayValue = value;
  OptionsChanged();
}

// Keeps the view's own copy even when there is no receiver; a receiver that appears later is not
// told of it here.
void FPMapViewOptions::SetUnitInfoMode(int mode) {
  m_forceIcons.unitInfoMode = mode;
  if (auto* document = FPForceIconSettingsReceiver::GetCurrent()) document->SetUnitInfoMode(mode);
  OptionsChanged();
}

void FPMapViewOptions::ToggleMilitarySymbols() {
  m_forceIcons.militarySymbols = !m_forceIcons.militarySymbols;
  if (auto* document = FPForceIconSettingsReceiver::GetCurrent()) {
    // Passes the resulting value, not a request to toggle, so a document whose copy differed comes
    // into line with this view.
    document->SetMilitarySymbols(m_forceIcons.militarySymbols);
  }
  OptionsChanged();
}

void FPMapViewOptions::ToggleAutoscaleIcons() {
  m_forceIcons.autoscaleIcons = !m_forceIcons.autoscaleIcons;
  if (auto* document = FPForceIconSettingsReceiver::GetCurrent()) {
    document->SetAutoscaleIcons(m_forceIcons.autoscaleIcons);
  }
  OptionsChanged();
}

void FPMapViewOptions::ToggleExtendedIconInfo() {
  m_forceIcons.extendedIconInfo = !m_forceIcons.extendedIconInfo;
  if (auto* document = FPForceIconSettingsReceiver::GetCurrent()) {
    document->SetExtendedIconInfo(m_forceIcons.extendedIconInfo);
  }
  OptionsChanged();
}

// The footprint and icon styles lie outside m_forceIcons, so GetForceIconSettings does not carry
// them, but they are passed to the document all the same.
void FPMapViewOptions::SetFootprintStyle(int style) {
  m_footprintStyle = style;
  if (auto* document = FPForceIconSettingsReceiver::GetCurrent()) document->SetFootprintStyle(style);
  OptionsChanged();
}

void FPMapViewOptions::SetIconStyle(int style) {
  m_iconStyle = style;
  if (auto* document = FPForceIconSettingsReceiver::GetCurrent()) document->SetIconStyle(style);
  OptionsChanged();
}

// This setter and those after it change the view alone and tell no document.
void FPMapViewOptions::SetIconSize(int size) {
  m_iconSize = size;
  OptionsChanged();
}

void FPMapViewOptions::SetCommandLevel(int level) {
  m_commandLevel = level;
  OptionsChanged();
}

void FPMapViewOptions::SetGroupingKind(int kind) {
  m_groupingKind = kind;
  OptionsChanged();
}

void FPMapViewOptions::SetUnitDetailsShown(bool shown) {
  m_unitDetailsShown = shown;
  OptionsChanged();
}

const char* FPMapViewOptions::GetUnitFilterLabel(int value) { return Label(kUnitFilterLabels, value); }
const char* FPMapViewOptions::GetIntelFilterLabel(int value) { return Label(kIntelFilterLabels, value); }
const char* FPMapViewOptions::GetDisplayLinesLabel(int value) { return Label(kDisplayLinesLabels, value); }
const char* FPMapViewOptions::GetRangeRingsLabel(int value) { return Label(kRangeRingsLabels, value); }
const char* FPMapViewOptions::GetFootprintStyleLabel(int value) { return Label(kFootprintStyleLabels, value); }
const char* FPMapViewOptions::GetIconStyleLabel(int value) { return Label(kIconStyleLabels, value); }
const char* FPMapViewOptions::GetUnitInfoModeLabel(int value) { return Label(kUnitInfoModeLabels, value); }
const char* FPMapViewOptions::GetOverlayLabel(int value) { return Label(kOverlayLabels, value); }
