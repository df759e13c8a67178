#pragma once

#include <array>
#include <cstdint>

// The display choices of one map view. Every change made through a setter is
// followed by OptionsChanged, which the views override to redraw; the
// force-icon choices are also passed to the current document.
class FPMapViewOptions {
 public:
  // The display switches, in the order they are held.
  enum Switch : int {
    kGridSwitch = 0,  // G key
    kOffSwitch1,
    kOffSwitch2,
    kOffSwitch3,
    kOffSwitch4,
    kOnSwitch0,
    kObjectivesSwitch,          // "&Objectives "
    kVictoryObjectivesSwitch,   // J key, command 2352
    kOnSwitch3,
    kUnitsShownSwitch,          // "&Units \tU", U key
    kStyleOnSwitch,
    kStyleOffSwitch,
    kUnitsSwitch,               // set with kUnitsShownSwitch by the U key
    kLastSwitch,
    kSwitchCount
  };

  struct ForceIconSettings {
    bool militarySymbols = true;
    int32_t unitInfoMode = 3;
    bool autoscaleIcons = false;
    bool extendedIconInfo = false;
  };

  static constexpr int32_t kIntelFilterCount = 4;
  static constexpr int32_t kDisplayLinesCount = 3;
  static constexpr int32_t kRangeRingsCount = 5;
  static constexpr int32_t kUnitFilterCount = 15;
  static constexpr int32_t kUnitInfoModeCount = 15;
  static constexpr int32_t kFootprintStyleCount = 4;
  static constexpr int32_t kIconStyleCount = 3;
  static constexpr int32_t kOverlayCount = 10;

  FPMapViewOptions() = default;
  virtual ~FPMapViewOptions();

  // An override calls this first: it counts the change.
  virtual void OptionsChanged();
  // Grows with every change: what was worked out from the options is stale
  // when the count moved.
  uint64_t GetChangeCount() const { return m_changeCount; }

  int16_t GetZoomLevel() const { return m_zoomLevel; }
  void SetZoomLevel(int16_t level);

  bool GetSwitch(Switch which) const { return m_switches[which]; }
  void SetSwitch(Switch which, bool on);
  void ToggleSwitch(Switch which) { SetSwitch(which, !GetSwitch(which)); }
  // The U key: the units shown and the units switch take the same new value.
  void ToggleUnits();

  bool GetGraveSwitch() const { return m_graveSwitch != 0; }
  void ToggleGraveSwitch();

  int32_t GetUnitFilter() const { return m_unitFilter; }
  void SetUnitFilter(int filter);
  int32_t GetIntelFilter() const { return m_intelFilter; }
  void NextIntelFilter();
  void PreviousIntelFilter();
  int32_t GetDisplayLines() const { return m_displayLines; }
  void NextDisplayLines();
  void PreviousDisplayLines();
  int32_t GetRangeRings() const { return m_rangeRings; }
  void NextRangeRings();
  void PreviousRangeRings();
  int32_t GetPerspective() const { return m_perspective; }
  void SetPerspective(int perspective);
  int32_t GetOverlay() const { return m_overlay; }
  void SetOverlay(int overlay);
  int32_t GetDisplayValue() const { return m_displayValue; }
  void SetDisplayValue(int value);

  const ForceIconSettings& GetForceIconSettings() const { return m_forceIcons; }
  bool IsMilitarySymbols() const { return m_forceIcons.militarySymbols; }
  int32_t GetUnitInfoMode() const { return m_forceIcons.unitInfoMode; }
  bool IsAutoscaleIcons() const { return m_forceIcons.autoscaleIcons; }
  bool IsExtendedIconInfo() const { return m_forceIcons.extendedIconInfo; }
  int32_t GetFootprintStyle() const { return m_footprintStyle; }
  int32_t GetIconStyle() const { return m_iconStyle; }
  void SetUnitInfoMode(int mode);
  void ToggleMilitarySymbols();
  void ToggleAutoscaleIcons();
  void ToggleExtendedIconInfo();
  void SetFootprintStyle(int style);
  void SetIconStyle(int style);

  // What the selected units' drawing reads: the icon size (0 large, 1
  // small), the group kind the command links follow (0 the side's tree .. 6
  // the task's formation; default 1, the player's orders), the group kind
  // the displayed tree's links follow, and whether a selected unit's range
  // rings are drawn.
  int32_t GetIconSize() const { return m_iconSize; }
  void SetIconSize(int size);
  int32_t GetCommandLevel() const { return m_commandLevel; }
  void SetCommandLevel(int level);
  int32_t GetGroupingKind() const { return m_groupingKind; }
  void SetGroupingKind(int kind);
  bool GetUnitDetailsShown() const { return m_unitDetailsShown; }
  void SetUnitDetailsShown(bool shown);

  // The labels of the display tool bar; "" for a value outside the list.
  static const char* GetUnitFilterLabel(int value);
  static const char* GetIntelFilterLabel(int value);
  static const char* GetDisplayLinesLabel(int value);
  static const char* GetRangeRingsLabel(int value);
  static const char* GetFootprintStyleLabel(int value);
  static const char* GetIconStyleLabel(int value);
  static const char* GetUnitInfoModeLabel(int value);  // 15 is "Intelligence Level"
  static const char* GetOverlayLabel(int value);

 private:
  int16_t m_zoomLevel = 6;
  std::array<bool, kSwitchCount> m_switches{false, false, false, false, false, true, true,
                                            true,  true,  true,  true,  false, true, false};
  int32_t m_graveSwitch = 0;
  int32_t m_unitFilter = 0;
  int32_t m_intelFilter = 3;
  int32_t m_displayLines = 0;
  int32_t m_rangeRings = 4;
  int32_t m_footprintStyle = 0;
  int32_t m_iconStyle = 0;
  ForceIconSettings m_forceIcons;
  int32_t m_perspective = 0;
  int32_t m_displayValue = 1;
  int32_t m_overlay = 0;
  uint64_t m_changeCount = 0;
  int32_t m_iconSize = 0;
  int32_t m_commandLevel = 1;
  int32_t m_groupingKind = 0;
  bool m_unitDetailsShown = true;
};
