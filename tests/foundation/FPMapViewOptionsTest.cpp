/*
 * Checks the map view options: their defaults, the label lookups, the cycling commands and who
 * hears about a change. CountingOptions counts calls of the OptionsChanged hook, and
 * RecordingDocument logs what reaches the receiver of icon settings. The receiver is found through
 * a provider function that returns g_document, so a test picks the current document by setting
 * that pointer. Tests that install a provider clear both the pointer and the provider before they
 * end, because the document is a local variable.
 */
#include "foundation/FPMapViewOptions.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "foundation/FPForceIconSettingsReceiver.h"

namespace {

class CountingOptions : public FPMapViewOptions {
 public:
  void OptionsChanged() override { ++changes; }
  int changes = 0;
};

// Each call becomes one string in a shared list, so a single comparison checks the values, the
// order and that no extra call was made.
class RecordingDocument : public FPForceIconSettingsReceiver {
 public:
  void SetUnitInfoMode(int mode) override { calls.push_back("info " + std::to_string(mode)); }
  void SetMilitarySymbols(bool on) override { calls.push_back(std::string("symbols ") + (on ? "1" : "0")); }
  void SetAutoscaleIcons(bool on) override { calls.push_back(std::string("autoscale ") + (on ? "1" : "0")); }
  void SetExtendedIconInfo(bool on) override { calls.push_back(std::string("extended ") + (on ? "1" : "0")); }
  void SetFootprintStyle(int style) override { calls.push_back("footprint " + std::to_string(style)); }
  void SetIconStyle(int style) override { calls.push_back("icons " + std::to_string(style)); }
  std::vector<std::string> calls;
};

// The provider is a plain function without arguments, so the document it returns has to sit in a
// global.
RecordingDocument* g_document = nullptr;
FPForceIconSettingsReceiver* CurrentDocument() { return g_document; }

TEST(FPMapViewOptions, FreshOptionsShowTheDefaults) {
  const FPMapViewOptions options;
  // Going through the label ties each default number to its text, so a shifted list fails here
  // even when the number is unchanged.
  EXPECT_STREQ(FPMapViewOptions::GetRangeRingsLabel(options.GetRangeRings()), "None");
  EXPECT_STREQ(FPMapViewOptions::GetDisplayLinesLabel(options.GetDisplayLines()), "Cmd");
  EXPECT_STREQ(FPMapViewOptions::GetIntelFilterLabel(options.GetIntelFilter()), "All");
  EXPECT_STREQ(FPMapViewOptions::GetUnitInfoModeLabel(options.GetUnitInfoMode()), "F4 - Combat Power");
  EXPECT_STREQ(FPMapViewOptions::GetOverlayLabel(options.GetOverlay()), "None");
  EXPECT_STREQ(FPMapViewOptions::GetUnitFilterLabel(options.GetUnitFilter()), "1 - All units");
  EXPECT_STREQ(FPMapViewOptions::GetIconStyleLabel(options.GetIconStyle()), "Traditional");
  EXPECT_STREQ(FPMapViewOptions::GetFootprintStyleLabel(options.GetFootprintStyle()), "Box");
  EXPECT_EQ(options.GetZoomLevel(), 6);
  EXPECT_TRUE(options.IsMilitarySymbols());
  EXPECT_FALSE(options.IsAutoscaleIcons());
  EXPECT_FALSE(options.IsExtendedIconInfo());
  EXPECT_EQ(options.GetPerspective(), 0);
  EXPECT_EQ(options.GetDisplayValue(), 1);
  EXPECT_FALSE(options.GetGraveSwitch());
  EXPECT_FALSE(options.GetSwitch(FPMapViewOptions::kGridSwitch));
  EXPECT_TRUE(options.GetSwitch(FPMapViewOptions::kObjectivesSwitch));
  EXPECT_TRUE(options.GetSwitch(FPMapViewOptions::kVictoryObjectivesSwitch));
  EXPECT_TRUE(options.GetSwitch(FPMapViewOptions::kUnitsShownSwitch));
  EXPECT_TRUE(options.GetSwitch(FPMapViewOptions::kUnitsSwitch));
  EXPECT_FALSE(options.GetSwitch(FPMapViewOptions::kLastSwitch));
}

TEST(FPMapViewOptions, LabelsOutsideTheListsAreEmpty) {
  // 15 is the last valid mode and 16 the first beyond it. EXPECT_STREQ tells a null pointer from
  // an empty string, so an out-of-range index must give a real empty string.
  EXPECT_STREQ(FPMapViewOptions::GetUnitInfoModeLabel(15), "Intelligence Level");
  EXPECT_STREQ(FPMapViewOptions::GetUnitInfoModeLabel(16), "");
  EXPECT_STREQ(FPMapViewOptions::GetOverlayLabel(-1), "");
  EXPECT_STREQ(FPMapViewOptions::GetUnitFilterLabel(14), "\\ - Recent logs");
  EXPECT_STREQ(FPMapViewOptions::GetFootprintStyleLabel(3), "Filled && Rounded");
}

TEST(FPMapViewOptions, CyclesWrapAtBothEnds) {
  struct Case {
    const char* name;
    std::function<void(FPMapViewOptions&)> step;
    std::function<int32_t(const FPMapViewOptions&)> get;
    // The first entry is the value after one step, not the default itself. The intel filter starts
    // at 3 of 0 to 3, so its first step forward already wraps to 0, and the range rings do the
    // same from 4. The display lines start at 0, so there the first step back wraps, to 2.
    std::vector<int32_t> sequence;  // from the default
  };
  const Case cases[] = {
      {"next intel", &FPMapViewOptions::NextIntelFilter, &FPMapViewOptions::GetIntelFilter, {0, 1, 2, 3, 0}},
      {"previous intel", &FPMapViewOptions::PreviousIntelFilter, &FPMapViewOptions::GetIntelFilter,
       {2, 1, 0, 3, 2}},
      {"next lines", &FPMapViewOptions::NextDisplayLines, &FPMapViewOptions::GetDisplayLines, {1, 2, 0, 1}},
      {"previous lines", &FPMapViewOptions::PreviousDisplayLines, &FPMapViewOptions::GetDisplayLines,
       {2, 1, 0, 2}},
      {"next rings", &FPMapViewOptions::NextRangeRings, &FPMapViewOptions::GetRangeRings, {0, 1, 2, 3, 4, 0}},
      {"previous rings", &FPMapViewOptions::PreviousRangeRings, &FPMapViewOptions::GetRangeRings,
       {3, 2, 1, 0, 4}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Fresh options for each case, since every sequence assumes the default as its start.
    CountingOptions options;
    std::vector<int32_t> seen;
    for (size_t i = 0; i < c.sequence.size(); ++i) {
      c.step(options);
      seen.push_back(c.get(options));
    }
    EXPECT_EQ(seen, c.sequence);
    // Each step announces exactly one change, including the steps that wrap.
    EXPECT_EQ(options.changes, static_cast<int>(c.sequence.size()));
  }
}

TEST(FPMapViewOptions, ForceIconChoicesReachTheCurrentDocument) {
  RecordingDocument document;
  g_document = &document;
  // The provider is set on the class and outlives this test, while document does not. It must be
  // cleared at the end or a later setter would reach a destroyed object.
  FPForceIconSettingsReceiver::SetProvider(&CurrentDocument);
  CountingOptions options;
  options.SetUnitInfoMode(9);
  options.ToggleMilitarySymbols();
  options.ToggleAutoscaleIcons();
  options.ToggleExtendedIconInfo();
  options.SetFootprintStyle(3);
  options.SetIconStyle(2);
  // The toggles send the new state: military symbols start on and so report 0, while the other two
  // start off and report 1.
  EXPECT_EQ(document.calls, (std::vector<std::string>{"info 9", "symbols 0", "autoscale 1", "extended 1",
                                                      "footprint 3", "icons 2"}));
  EXPECT_EQ(options.changes, 6);
  EXPECT_EQ(options.GetUnitInfoMode(), 9);
  EXPECT_FALSE(options.IsMilitarySymbols());
  EXPECT_EQ(options.GetFootprintStyle(), 3);

  // With no document open the options still change.
  g_document = nullptr;
  options.ToggleMilitarySymbols();
  EXPECT_TRUE(options.IsMilitarySymbols());
  EXPECT_EQ(options.changes, 7);
  FPForceIconSettingsReceiver::SetProvider(nullptr);
}

TEST(FPMapViewOptions, OtherSettersOnlyStoreAndAnnounce) {
  // A document is installed although no call is expected. Without one, the empty log at the end
  // would prove nothing.
  RecordingDocument document;
  g_document = &document;
  FPForceIconSettingsReceiver::SetProvider(&CurrentDocument);
  CountingOptions options;
  options.SetUnitFilter(12);
  options.SetPerspective(2);
  options.SetOverlay(9);
  // Flips two switches at once, kUnitsShownSwitch and kUnitsSwitch, both on by default, yet
  // announces a single change. That is why six calls give a count of 6.
  options.ToggleUnits();
  options.ToggleGraveSwitch();
  options.ToggleSwitch(FPMapViewOptions::kGridSwitch);
  EXPECT_EQ(options.GetUnitFilter(), 12);
  EXPECT_EQ(options.GetPerspective(), 2);
  EXPECT_EQ(options.GetOverlay(), 9);
  EXPECT_FALSE(options.GetSwitch(FPMapViewOptions::kUnitsShownSwitch));
  EXPECT_FALSE(options.GetSwitch(FPMapViewOptions::kUnitsSwitch));
  EXPECT_TRUE(options.GetGraveSwitch());
  EXPECT_TRUE(options.GetSwitch(FPMapViewOptions::kGridSwitch));
  EXPECT_EQ(options.changes, 6);
  EXPECT_TRUE(document.calls.empty());
  g_document = nullptr;
  FPForceIconSettingsReceiver::SetProvider(nullptr);
}

}  // namespace
