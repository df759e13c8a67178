// The icon and symbol sheets the build draws into the content root, and the
// drawing program's refusal of sources that would not fit the layout.
#include "mapview/ForceIconSymbolSheets.h"
#include "mapview/GameIcons.h"
#include "mapview/Win32ForceIcons.h"
#include "mapview/Win32TaskIcons.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QRegion>

#include <nlohmann/json.hpp>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

namespace {

// Finds the file through the same resource number lookup as the game icons. RGB32 makes each pixel
// opaque, so it can be compared directly with qRgb values. A file that does not load gives a null
// image of size 0 x 0, which the size assertion at the start of the sheet tests reports.
QImage IconSheetArtLoad(std::int32_t resourceID)
{
    const std::filesystem::path path =
        std::filesystem::path(TARVEX_TEST_CONTENT_ROOT) / GameIcons::GetResourceFile(resourceID);
    QImage sheet(QString::fromStdString(path.string()));
    return sheet.convertToFormat(QImage::Format_RGB32);
}

// QRect::right() and bottom() are the last column and row inside the rectangle, hence the
// inclusive loops. One pixel that is not pure white is enough.
bool IconSheetArtHasInk(const QImage& sheet, const QRect& rect)
{
    for (int y = rect.top(); y <= rect.bottom(); ++y)
        for (int x = rect.left(); x <= rect.right(); ++x)
            if (sheet.pixel(x, y) != qRgb(255, 255, 255))
                return true;
    return false;
}

// Every entry the icon set reads is drawn at its place, and nothing is drawn
// anywhere else: a shifted or missing picture fails.
TEST(IconSheetArtTest, ForceSheetHoldsEveryEntryAtItsPlaceAndNothingElse)
{
    const QImage sheet = IconSheetArtLoad(Win32ForceIcons::kResourceID);
    // Fatal on purpose: the loops below read pixels at fixed places, which makes sense only on a
    // sheet of the right size.
    ASSERT_EQ(sheet.size(), QSize(Win32ForceIcons::kSheetWidth, Win32ForceIcons::kSheetHeight));
    // The names serve the failure messages only; the rectangles do the work, first one by one for
    // ink and then joined as the area where drawing is allowed.
    std::vector<std::pair<std::string, QRect>> entries;
    for (int n = 0; n < Win32ForceIcons::kSymbolCount; ++n)
        for (int variant = 0; variant < 2; ++variant)
            entries.emplace_back("symbol " + std::to_string(n), GetSymbolRect(n, variant));
    // The facings have no rectangle function here, so their place is written out: 11 x 11 pixels
    // at a pitch of 12, which leaves one blank row between neighbours. Facing 2 covers rows 25 to
    // 35.
    for (int n = 0; n < Win32ForceIcons::kFacingCount; ++n)
        entries.emplace_back("facing " + std::to_string(n), QRect(88, 1 + 12 * n, 11, 11));
    for (int n = 0; n < Win32ForceIcons::kMarkerCount; ++n) {
        entries.emplace_back("deployment " + std::to_string(n), GetDeploymentRect(n));
        entries.emplace_back("rout " + std::to_string(n), GetRoutStateRect(n));
        entries.emplace_back("combat " + std::to_string(n), GetCombatStatusRect(n));
    }
    entries.emplace_back("bridge", GetBridgeMarkRect());
    for (int n = 0; n < Win32ForceIcons::kRampCount; ++n)
        entries.emplace_back("ramp " + std::to_string(n), GetRampRect(n));
    for (int n = 0; n < Win32ForceIcons::kPictogramCount; ++n)
        for (int set = 0; set < Win32ForceIcons::kPictogramSetCount; ++set)
            for (bool second : {false, true})
                entries.emplace_back("pictogram " + std::to_string(n), GetPictogramRect(n, set, second));
    for (int n = 0; n < Win32ForceIcons::kSizeMarkerCount; ++n)
        entries.emplace_back("size " + std::to_string(n), GetSizeMarkerRect(n));
    // Characters in the range without a glyph box are skipped, as they have no rectangle to look
    // at.
    for (char c = Win32ForceIcons::kFirstGlyph; c <= Win32ForceIcons::kLastGlyph; ++c)
        if (Win32ForceIcons::HasGlyph(c))
            entries.emplace_back(std::string("glyph ") + c, GetGlyphRect(c));
    for (int n = 0; n < Win32ForceIcons::kEquipmentPhotoCount; ++n)
        entries.emplace_back("photograph " + std::to_string(n), GetEquipmentPhotoRect(n));

    // The union of the entries. Overlapping rectangles do no harm here, since the region is only
    // asked whether it contains a point.
    QRegion drawn;
    for (const auto& [name, rect] : entries) {
        EXPECT_TRUE(IconSheetArtHasInk(sheet, rect)) << name << " is blank";
        drawn += rect;
    }
    for (int y = 0; y < sheet.height(); ++y) {
        for (int x = 0; x < sheet.width(); ++x) {
            if (!drawn.contains(QPoint(x, y))) {
                // An assertion rather than an expectation, so a shifted picture stops at its first
                // stray pixel instead of reporting thousands.
                ASSERT_EQ(sheet.pixel(x, y), qRgb(255, 255, 255)) << "drawn outside every entry at " << x << "," << y;
            }
        }
    }
    // The ramps run from dark to light, as the swatches of low values expect.
    for (int n = 0; n < 6; ++n) {
        // Compares the grey value of the top left pixel with that of the bottom left one, for
        // ramps 0 to 5.
        const QRect ramp = GetRampRect(n);
        EXPECT_LT(qGray(sheet.pixel(ramp.left(), ramp.top())), qGray(sheet.pixel(ramp.left(), ramp.bottom()))) << n;
    }
}

// Unlike the icon sheets these keep their alpha channel, because the tests below tell marks from
// background by transparency. ARGB32 is not premultiplied, so the colour of a partly transparent
// pixel is not darkened.
QImage SymbolSheetArtLoad(const char* file)
{
    const std::filesystem::path path =
        std::filesystem::path(TARVEX_TEST_CONTENT_ROOT) / ForceIconSymbolSheets::kFolder / file;
    return QImage(QString::fromStdString(path.string())).convertToFormat(QImage::Format_ARGB32);
}

// Allows each colour channel to be off by 8: a red of 0x80 (128) matches from 120 to 136. The
// pixel must also be fully opaque, so the soft edges of a shape are not counted as fill.
bool SymbolSheetArtNear(QRgb pixel, QRgb colour)
{
    return std::abs(qRed(pixel) - qRed(colour)) <= 8 && std::abs(qGreen(pixel) - qGreen(colour)) <= 8 &&
           std::abs(qBlue(pixel) - qBlue(colour)) <= 8 && qAlpha(pixel) == 255;
}

// The symbol sheets: one column of cells per sheet, a row for every unit
// type (symbol numbers on the single and organisational sheets, pictogram
// numbers on the pictorial ones); the other set's pictures in their side's
// frame and colour, the single sheet opaque only where a mark is.
TEST(IconSheetArtTest, SymbolSheetsHoldARowForEveryTypeInTheSidesColours)
{
    using Sheets = ForceIconSymbolSheets;
    for (const Sheets::Sheet& entry : Sheets::kSetTwoSheets) {
        SCOPED_TRACE(entry.file);
        const QImage sheet = SymbolSheetArtLoad(entry.file);
        // Kind 0 sheets have a row for each symbol number, the other kinds a row for each
        // pictogram number.
        const int rows = entry.kind == 0 ? Win32ForceIcons::kSymbolCount : Win32ForceIcons::kPictogramCount;
        ASSERT_EQ(sheet.size(), QSize(entry.size, entry.size * rows));
        const int s = entry.size;
        // Both sides' colours are kept, so a row drawn in the wrong side's colour fails twice: too
        // little of its own and some of the other.
        const QRgb fill = entry.friendly ? qRgb(0x80, 0xE0, 0xFF) : qRgb(0xFF, 0x80, 0x80);
        const QRgb otherFill = entry.friendly ? qRgb(0xFF, 0x80, 0x80) : qRgb(0x80, 0xE0, 0xFF);
        for (int row = 0; row < rows; ++row) {
            const int top = row * s;
            // A corner of the cell is outside every frame.
            EXPECT_EQ(qAlpha(sheet.pixel(0, top)), 0) << row;
            // The frame filled in the side's colour around the marks (a
            // picture keeps a margin of it at every size), and never in the
            // other side's.
            int filled = 0;
            int other = 0;
            for (int y = top; y < top + s; ++y) {
                for (int x = 0; x < s; ++x) {
                    filled += SymbolSheetArtNear(sheet.pixel(x, y), fill) ? 1 : 0;
                    other += SymbolSheetArtNear(sheet.pixel(x, y), otherFill) ? 1 : 0;
                }
            }
            // At least as many filled pixels as one full row of the cell, and less than three
            // fifths of its area. For a 20 pixel cell that is 20 to 239 of 400, so both a missing
            // frame and a cell flooded with colour fail. The product is taken before the division;
            // 3 / 5 alone would be 0 in integers.
            EXPECT_GE(filled, s) << row;
            EXPECT_EQ(other, 0) << row;
            EXPECT_LT(filled, s * s * 3 / 5) << row;
        }
    }
    const QImage single = SymbolSheetArtLoad(Sheets::kSingleSheetFile);
    // kSingleSymbolRight is the first column past the symbol, so the sheet ends with two columns
    // that must stay transparent.
    ASSERT_EQ(single.size(), QSize(Sheets::kSingleSymbolRight + 2, Sheets::kSingleCellHeight * Win32ForceIcons::kSymbolCount));
    for (int row = 0; row < Win32ForceIcons::kSymbolCount; ++row) {
        const int top = row * Sheets::kSingleCellHeight;
        int marked = 0;
        for (int y = top; y < top + Sheets::kSingleCellHeight; ++y) {
            for (int x = 0; x < single.width(); ++x) {
                // Transparent pixels may lie anywhere; whatever has some alpha, however faint,
                // must be inside the box. The box is half open: left and top belong to it, right
                // and bottom do not.
                if (qAlpha(single.pixel(x, y)) == 0)
                    continue;
                // Nothing outside the symbol's box.
                ASSERT_TRUE(x >= Sheets::kSingleSymbolLeft && x < Sheets::kSingleSymbolRight &&
                            y >= top + Sheets::kSingleSymbolTop && y < top + Sheets::kSingleSymbolBottom)
                    << "row " << row << " at " << x << ", " << y;
                ++marked;
            }
        }
        // Keeps the box test from passing on an empty row, which has no pixel outside the box
        // either.
        EXPECT_GT(marked, 50) << "row " << row;
    }
    // The markers' sheet: the force icon sheet with its white transparent.
    const QImage markers = SymbolSheetArtLoad(Sheets::kMarkerSheetFile);
    // The same size as the force icon sheet, so the rectangles that address that sheet can address
    // this one too, as the swatch below does.
    ASSERT_EQ(markers.size(), QSize(Win32ForceIcons::kSheetWidth, Win32ForceIcons::kSheetHeight));
    EXPECT_EQ(qAlpha(markers.pixel(0, 0)), 0);
    // The corner alone would also be transparent on an empty sheet; the middle of a ramp swatch
    // shows that the coloured parts were kept opaque.
    const QRect swatch = GetRampSwatchRect(CPodFloat(1), 5);
    EXPECT_EQ(qAlpha(markers.pixel(swatch.center())), 255);
}

TEST(IconSheetArtTest, TaskSheetHoldsAFramedIconForEveryTypeAndStyleRow)
{
    const QImage sheet = IconSheetArtLoad(Win32TaskIcons::kResourceID);
    ASSERT_EQ(sheet.size(), QSize(Win32TaskIcons::kSheetWidth, Win32TaskIcons::kSheetHeight));
    QRegion drawn;
    for (int row = 0; row < Win32TaskIcons::kRowCount; ++row)
        for (int type = 0; type < Win32TaskIcons::kColumnCount; ++type) {
            const QRect icon = Win32TaskIcons::GetIconRect(type, row);
            // Two opposite corners stand for the frame: an icon shifted by a pixel or drawn
            // without its frame normally leaves one of them white.
            EXPECT_NE(sheet.pixel(icon.topLeft()), qRgb(255, 255, 255)) << type << "/" << row;
            EXPECT_NE(sheet.pixel(icon.bottomRight()), qRgb(255, 255, 255)) << type << "/" << row;
            drawn += icon;
        }
    for (int y = 0; y < sheet.height(); ++y) {
        for (int x = 0; x < sheet.width(); ++x) {
            if (!drawn.contains(QPoint(x, y))) {
                ASSERT_EQ(sheet.pixel(x, y), qRgb(255, 255, 255)) << "drawn between the icons at " << x << "," << y;
            }
        }
    }
    // The highlighted rows differ from the plain ones behind the drawing.
    EXPECT_NE(sheet.pixel(16 * 3 + 1, 17 * 0 + 14), sheet.pixel(16 * 3 + 1, 17 * 1 + 14));
}

// The orders a player gives most must not be mistaken on the map: the Move
// and Attack icons differ in many pixels of every style row, and the
// attack's is the heavier.
TEST(IconSheetArtTest, MoveAndAttackIconsAreToldApartAtAGlance)
{
    const QImage sheet = IconSheetArtLoad(Win32TaskIcons::kResourceID);
    // The column of an icon is its task type, so these are the type numbers of the two orders.
    constexpr int kMove = 0;
    constexpr int kAttack = 3;
    for (int row = 0; row < Win32TaskIcons::kRowCount; ++row) {
        const QRect move = Win32TaskIcons::GetIconRect(kMove, row);
        const QRect attack = Win32TaskIcons::GetIconRect(kAttack, row);
        // The pixel just inside the lower left of the frame is taken as the background. It is read
        // anew for each row, since highlighted rows have another background, and the Move icon's
        // value is used for both icons.
        const QRgb ground = sheet.pixel(move.topLeft() + QPoint(1, 13));
        int differing = 0;
        int moveInk = 0;
        int attackInk = 0;
        for (int y = 0; y < move.height(); ++y)
            for (int x = 0; x < move.width(); ++x) {
                const QRgb a = sheet.pixel(move.topLeft() + QPoint(x, y));
                const QRgb b = sheet.pixel(attack.topLeft() + QPoint(x, y));
                // Both icons are walked in step at the same offset. Frame pixels count as ink too,
                // but a frame drawn alike in both adds the same to each count and leaves the
                // comparison unchanged.
                differing += a != b ? 1 : 0;
                moveInk += a != ground ? 1 : 0;
                attackInk += b != ground ? 1 : 0;
            }
        // The differing pixels show that the shapes are distinct, the ink counts which one is
        // heavier. Neither follows from the other: two shapes of equal weight can differ
        // everywhere.
        EXPECT_GE(differing, 15) << "row " << row;
        EXPECT_GT(attackInk, moveInk) << "row " << row;
    }
}

// Copies the art sources, spoils one, and runs the drawing program on them.
class IconSheetArtErrorTest : public ::testing::Test {
protected:
    // Lays out a folder with the sources in "art" and an empty "root" for the output. The tests
    // spoil copies, so the real sources stay as they are. Cases that run in a loop call this again
    // for fresh copies.
    void SetUp() override
    {
        // The process number keeps two build trees running this test at once
        // out of each other's folder.
        folder_ = std::filesystem::temp_directory_path() /
                  ("tarvex-icon-art-" + std::to_string(::getpid()) + "-" +
                   std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        // An earlier run that was cut short may have left a folder of the same name; its files
        // would make copy_file fail and could pass for output.
        std::filesystem::remove_all(folder_);
        std::filesystem::create_directories(folder_ / "art");
        std::filesystem::create_directories(folder_ / "root");
        // The iterator does not go into subfolders and copy_file takes files only, so the art
        // folder has to stay flat.
        for (const auto& entry : std::filesystem::directory_iterator(TARVEX_ART_SOURCE))
            std::filesystem::copy_file(entry.path(), folder_ / "art" / entry.path().filename());
    }
    void TearDown() override { std::filesystem::remove_all(folder_); }

    // Parses the copied source, lets the caller change the document in memory and writes it back.
    // The result is always well-formed JSON, so what gets refused is the content and not the
    // syntax. Must come after SetUp and before Run.
    void Spoil(const char* name, const std::function<void(nlohmann::json&)>& change)
    {
        std::ifstream in(folder_ / "art" / name);
        nlohmann::json source = nlohmann::json::parse(in);
        // Closed before the same file is opened for writing, which empties it.
        in.close();
        change(source);
        // The stream is a temporary, so the file is flushed and closed at the end of this
        // statement, before Run starts the program.
        std::ofstream(folder_ / "art" / name) << source.dump(1);
    }

    // The program's exit status and what it wrote to standard error.
    std::pair<int, std::string> Run()
    {
        // Kept beside "root" rather than in it, so that the check for written files does not find
        // the log.
        const auto log = folder_ / "stderr.txt";
        // The output root comes first, then the sources. Each path is quoted because a build or
        // temporary folder may have spaces in its name.
        const std::string command = std::string("\"") + TARVEX_ART_PROGRAM + "\" \"" + (folder_ / "root").string() +
                                    "\" \"" + (folder_ / "art").string() + "\" 2> \"" + log.string() + "\"";
        // On POSIX this is a wait status, not the bare exit code: an exit with 1 arrives as 256.
        // The tests therefore compare it with 0 only.
        const int status = std::system(command.c_str());
        std::stringstream text;
        // An empty log makes this insertion set the stream's fail bit, yet str() still returns the
        // empty text wanted for a run without errors.
        text << std::ifstream(log).rdbuf();
        return {status, text.str()};
    }

    // Asks for the same file name the game icons use, so output under another name counts as not
    // written.
    bool SheetWritten(std::int32_t resourceID) const
    {
        return std::filesystem::exists(folder_ / "root" / GameIcons::GetResourceFile(resourceID));
    }

    std::filesystem::path folder_;
};

// The control for the tests below: with the copies untouched the program succeeds, so a refusal
// there comes from the spoiled entry and not from the folder or the command.
TEST_F(IconSheetArtErrorTest, UnspoiledSourcesDrawBothSheets)
{
    const auto [status, errors] = Run();
    EXPECT_EQ(status, 0) << errors;
    EXPECT_TRUE(SheetWritten(Win32ForceIcons::kResourceID));
    EXPECT_TRUE(SheetWritten(Win32TaskIcons::kResourceID));
}

// A spoiled symbol source is refused by name, and no symbol sheet is written.
TEST_F(IconSheetArtErrorTest, SpoiledSymbolSourcesAreRefusedByName)
{
    // One way to spoil the source, with a part of the message it must bring. The name only labels
    // the failure.
    struct Case {
        const char* name;
        std::function<void(nlohmann::json&)> change;
        const char* message;
    };
    const Case cases[] = {
        {"unknown frame shape", [](nlohmann::json& s) { s["sides"][1]["shape"] = "circle"; },
         "the shape is \"rectangle\" or \"diamond\""},
        {"side missing", [](nlohmann::json& s) { s["sides"].erase(1); }, "the side \"Enemy\" is missing"},
        {"bad fill", [](nlohmann::json& s) { s["sides"][0]["fill"] = "blue"; }, "a colour \"#rrggbb\" was expected"},
        {"stroke too wide", [](nlohmann::json& s) { s["single"]["stroke"] = 40; }, "\"stroke\" is a width"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The framework prepares the folder once per test, not once per case. Without this the
        // spoiled entries would pile up, and a case could be refused for the one before it.
        TearDown();
        SetUp();
        Spoil("unit-symbols.json", c.change);
        const auto [status, errors] = Run();
        EXPECT_NE(status, 0);
        // Looks for a part of the output, so text around the message may change. The file name is
        // checked as well, since whoever edits the art has to know which source to open.
        EXPECT_NE(errors.find(c.message), std::string::npos) << errors;
        EXPECT_NE(errors.find("unit-symbols.json"), std::string::npos) << errors;
        EXPECT_FALSE(std::filesystem::exists(folder_ / "root" / ForceIconSymbolSheets::kFolder /
                                             ForceIconSymbolSheets::kSingleSheetFile));
    }
}

TEST_F(IconSheetArtErrorTest, EntriesThatWouldNotFitTheirPlacesAreRefusedByName)
{
    // As above, but the sources are two files, so each case also names the one it spoils.
    struct Case {
        const char* name;
        const char* file;
        std::function<void(nlohmann::json&)> change;
        const char* message;
    };
    // Each case goes just past one limit: a 7 pixel row for a 6 pixel glyph, an eighth row in a
    // box of 7, a 15 pixel rectangle in a box of 14. The messages count entries from 0 but
    // operations from 1, so ["entries"][3]["ops"][0] is reported as "entry 3, operation 1".
    const Case cases[] = {
        {"glyph wider than its box", "force-icons.json",
         [](nlohmann::json& s) { s["glyphs"]["entries"]["A"][2] = "#.....#"; },
         "glyphs 'A': every row is 6 pixels wide"},
        {"glyph for a character without a box", "force-icons.json",
         [](nlohmann::json& s) { s["glyphs"]["entries"][":"] = s["glyphs"]["entries"]["."]; },
         "glyphs ':': this character has no glyph box"},
        {"missing glyph", "force-icons.json", [](nlohmann::json& s) { s["glyphs"]["entries"].erase("Q"); },
         "glyphs 'Q': the drawing is missing"},
        {"mark outside the symbol", "force-icons.json",
         [](nlohmann::json& s) { s["symbols"]["marks"]["armour"][0]["ellipse"] = {3, 2, 14, 6}; },
         "symbols entry 3, operation 1: reaches outside the 16 x 10 box"},
        {"too few ramps", "force-icons.json", [](nlohmann::json& s) { s["ramps"]["entries"].erase(6); },
         "ramps: \"entries\" must list 7 entries"},
        {"size marker too tall", "force-icons.json",
         [](nlohmann::json& s) { s["sizes"]["entries"][4].push_back(".................."); },
         "sizes entry 4: 8 rows do not fit the box of height 7"},
        {"photograph too wide", "force-icons.json",
         [](nlohmann::json& s) { s["photographs"]["entries"][3]["ops"][0] = {{"rect", {0, 0, 15, 2}}}; },
         "photographs entry 3, operation 1: reaches outside the 14 x 13 box"},
        {"bad colour", "force-icons.json", [](nlohmann::json& s) { s["rout"]["entries"][0]["colour"] = "green"; },
         "\"green\" is not a colour"},
        {"task type without a column", "task-icons.json",
         [](nlohmann::json& s) { s["tasks"][0]["type"] = 28; }, "type 28 has no column"},
        {"task drawn twice", "task-icons.json", [](nlohmann::json& s) { s["tasks"][1]["type"] = 0; },
         "type 0 is drawn twice"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        Spoil(c.file, c.change);
        const auto [status, errors] = Run();
        EXPECT_NE(status, 0);
        EXPECT_NE(errors.find(c.message), std::string::npos) << errors;
        // Neither sheet may exist although only one source was spoiled: both have to be accepted
        // before the first picture is written.
        EXPECT_FALSE(SheetWritten(Win32ForceIcons::kResourceID));
        EXPECT_FALSE(SheetWritten(Win32TaskIcons::kResourceID));
        // Nor any other picture: a refused source leaves the content as it was.
        std::vector<std::string> written;
        // Empty folders are tolerated; only regular files count as output.
        for (const auto& entry : std::filesystem::recursive_directory_iterator(folder_ / "root"))
            if (entry.is_regular_file())
                written.push_back(entry.path().string());
        // The message is evaluated only when the expectation fails, so front() is not called on an
        // empty list.
        EXPECT_TRUE(written.empty()) << written.front();
    }
}

} // namespace
