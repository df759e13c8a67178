/*
 * Pins the complete table of file types: extension, dialog filter and default folder for each
 * number. Other code refers to types by bare number, so a shifted row would silently change
 * folders and filters.
 */
#include "foundation/FPFileTypes.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Building a std::string from null is undefined, so null becomes a visible text that can be
// compared like the others.
std::string OrNull(const char* text) { return text != nullptr ? text : "(null)"; }

TEST(FPFileTypes, TableIsExact) {
  struct Case {
    unsigned type;
    const char* extension;
    const char* filter;
    const char* folder;
  };
  // Type 5 shares extension and folder with type 2 but also offers saved games in its filter.
  // Types 7 and 8 have no folder. Type 9 is the first number past the table, and the largest
  // unsigned value would slip through a check that treated the number as signed.
  const Case cases[] = {
      {0, ".tvp", "Tarvex Maps (*.tvp)|*.tvp|All Files (*.*)|*.*||", "Maps"},
      {1, ".tve", "Tarvex Estabs (*.tve)|*.tve|All Files (*.*)|*.*||", "Estabs"},
      {2, ".tvs", "Tarvex Scenarios (*.tvs)|*.tvs|All Files (*.*)|*.*||", "Scenarios"},
      {3, ".tvg", "Tarvex Saved Games (*.tvg)|*.tvg|All Files (*.*)|*.*||", "Saved Games"},
      {4, ".xml", "Tarvex ForceList (*.xml)|*.xml|All Files (*.*)|*.*||", "Force Lists"},
      {5, ".tvs", "Tarvex Scenarios (*.tvs)|*.tvs|Tarvex Saved Games (*.tvg)|*.tvg|All Files (*.*)|*.*||",
       "Scenarios"},
      {6, ".tvr", "Tarvex Recorded Games (*.tvr)|*.tvr|All Files (*.*)|*.*||", "."},
      {7, ".csv", "Generic Data file (*.csv)|*.csv|All Files (*.*)|*.*||", "(null)"},
      {8, ".bmp", "Generic bitmap file (*.bmp)|*.bmp|All Files (*.*)|*.*||", "(null)"},
      {9, "(null)", "(null)", "(null)"},
      {0xFFFFFFFFu, "(null)", "(null)", "(null)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type);
    EXPECT_EQ(OrNull(GetFileTypeExtension(c.type)), c.extension);
    EXPECT_EQ(OrNull(GetFileTypeFilter(c.type)), c.filter);
    EXPECT_EQ(OrNull(GetFileTypeFolder(c.type)), c.folder);
  }
}

}  // namespace
