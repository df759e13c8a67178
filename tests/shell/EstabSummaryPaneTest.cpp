/*
 * Checks how the establishment pane turns an equipment row into a page of text fields, and how it
 * moves between pages. Records are built in a test database, put into a row and handed over with
 * SetItem; the pane then picks its special, weapon or vehicle page, and the tests read the fields
 * back by control number. Opening a line of a vehicle's armament leads to the weapon's page, and
 * Close retraces that step before it tells the observer that the pane is done. The host widget is
 * not shown, so visibility is asked relative to it.
 */
#include "../estab/EstabTestDatabase.h"
#include "estab/EstabAmmo.h"
#include "estab/EstabFireTable.h"
#include "estab/EstabVehicle.h"
#include "estab/EstabWeapon.h"
#include "foundation/FPImage.h"
#include "foundation/FPObserver.h"
#include "shell/EquipmentRow.h"
#include "shell/FGEstabSummaryPane.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QListWidget>
#include <QTabWidget>
#include <QPushButton>
#include <QTest>
#include <QWidget>

#include <string>
#include <vector>

// The establishment data of an equipment row: the rows without an item, a
// weapon's columns, a vehicle's armament leading to a weapon and Close
// leading back.
namespace
{
class CodeRecorder final : public FPObserver
{
public:
    // Only the code is kept, in order of arrival, so an empty list means that the pane has told
    // its observers nothing yet.
    void Update(std::int32_t code, void*) override { codes.push_back(code); }
    std::vector<std::int32_t> codes;
};

// Members go in reverse order of declaration: the recorder first, then the host widget, then the
// database. The records therefore outlive the host, and TearDown has to detach the recorder while
// it still exists.
class EstabSummaryPaneTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_pane = new FGEstabSummaryPane();
        m_pane->CreateControls(QRect(0, 0, 300, 470), &m_host);
        m_pane->Attach(&m_recorder);
    }
    void TearDown() override { m_pane->Detach(&m_recorder); }

    // A gun with anti-armour and anti-personnel ammunition and no bombard
    // ammunition; its rates of fire 2.5, 8 and 12 rounds a minute.
    EstabWeapon* AddGun(const std::string& name)
    {
        auto* gun = AddRecord<EstabWeapon>(m_database);
        gun->SetName(name);
        auto* shot = AddRecord<EstabAmmo>(m_database);
        shot->SetName("AP Shot");
        auto* shell = AddRecord<EstabAmmo>(m_database);
        shell->SetName("HE Shell");
        gun->SetTableAmmo(kEstabTableAntiArmour, shot);
        gun->SetTableAmmo(kEstabTableAntiPersonnel, shell);
        // The table is a copy; the rates set on it reach the gun only through SetTable below.
        EstabFireTable table = gun->GetTable(kEstabTableAntiArmour);
        table.SetRate(0, CPodFloat(2.5));
        table.SetRate(1, CPodFloat(8));
        table.SetRate(2, CPodFloat(12));
        gun->SetTable(kEstabTableAntiArmour, table);
        return gun;
    }

    QString Field(FGEstabSummaryPane::Container container, int id) const
    {
        return m_pane->GetFieldText(container, id);
    }

    // More than one page can hold a button of this name, so the one that would show if the host
    // were shown is pressed.
    void PressClose()
    {
        const auto buttons = m_pane->findChildren<QPushButton*>("control7416");
        for (QPushButton* button : buttons)
            if (button->isVisibleTo(&m_host)) {
                // The click may turn to another page with a Close button of its own; going on with
                // the loop could press that one too, so the method returns at once.
                button->click();
                return;
            }
        ADD_FAILURE() << "no Close button shows";
    }

    EstabTestDatabase m_database;
    QWidget m_host;
    FGEstabSummaryPane* m_pane = nullptr;
    CodeRecorder m_recorder;
};

TEST_F(EstabSummaryPaneTest, RowsWithoutAnItemNameTheirKindAndDescription)
{
    struct Case
    {
        std::int32_t type;
        const char* name;
        const char* kind;
        const char* description;
    };
    const Case cases[] = {
        {EquipmentRow::kBasics, "Basics", "Basic Supply", "A brief description about Supplies."},
        {EquipmentRow::kAmmunition, "7.92mm Ball", "Ammunition", "A brief description about Ammo."},
        {EquipmentRow::kFuel, "Fuel", "Fuel", "A brief description about Fuel."},
        {EquipmentRow::kBridge, "Bridge Building Capacity", "Bridge", "A brief description about Bridges."}};
    for (const Case& c : cases) {
        // The second member carries the kind when there is no item, and the pane picks its kind
        // and description texts from it; the name is shown as given.
        const EquipmentRow row{nullptr, c.type, c.name, 3};
        m_pane->SetItem(&row);
        EXPECT_EQ(m_pane->GetShownContainer(), FGEstabSummaryPane::kSpecial) << c.name;
        EXPECT_EQ(Field(FGEstabSummaryPane::kSpecial, 1682), QString::fromLatin1(c.name));
        EXPECT_EQ(Field(FGEstabSummaryPane::kSpecial, 1724), QString::fromLatin1(c.kind));
        EXPECT_EQ(Field(FGEstabSummaryPane::kSpecial, 1685), QString::fromLatin1(c.description));
    }
}

TEST_F(EstabSummaryPaneTest, AWeaponWithoutBombardAmmunitionShowsADashInTheWholeBombardColumn)
{
    EstabWeapon* gun = AddGun("75mm PaK 40");
    const EquipmentRow row{gun, 4, "75mm PaK 40", 2};
    m_pane->SetItem(&row);
    ASSERT_EQ(m_pane->GetShownContainer(), FGEstabSummaryPane::kWeapon);
    EXPECT_EQ(Field(FGEstabSummaryPane::kWeapon, 1724), "Weapon");
    EXPECT_EQ(Field(FGEstabSummaryPane::kWeapon, 6734), "AP Shot");
    EXPECT_EQ(Field(FGEstabSummaryPane::kWeapon, 6735), "HE Shell");
    // Every field of the column, not just the ammunition's name, falls back to the dash when the
    // gun has no bombard ammunition.
    for (int id : {6748, 6749, 6750, 6751, 6763, 6764, 6765, 6752, 6753, 6754, 6772, 6773, 6774})
        EXPECT_EQ(Field(FGEstabSummaryPane::kWeapon, id), "-") << id;
    // Below 10 rounds a minute two decimals, from 10 on none.
    EXPECT_EQ(Field(FGEstabSummaryPane::kWeapon, 6760), "2.50 r/m");
    EXPECT_EQ(Field(FGEstabSummaryPane::kWeapon, 6761), "8.00 r/m");
    // 12 has reached the limit of 10, so its decimals go, while 8 just above still keeps two.
    EXPECT_EQ(Field(FGEstabSummaryPane::kWeapon, 6762), "12 r/m");
}

TEST_F(EstabSummaryPaneTest, TheBombardColumnsEffectiveRangeIsAlwaysADash)
{
    auto* mortar = AddRecord<EstabWeapon>(m_database);
    auto* bomb = AddRecord<EstabAmmo>(m_database);
    bomb->SetName("81mm HE");
    // Only the bombard table gets ammunition, so the same weapon shows a filled column beside an
    // empty one.
    mortar->SetTableAmmo(kEstabTableBombard, bomb);
    const EquipmentRow row{mortar, 18, "81mm Mortar", 6};
    m_pane->SetItem(&row);
    EXPECT_EQ(Field(FGEstabSummaryPane::kWeapon, 6748), "81mm HE");
    EXPECT_EQ(Field(FGEstabSummaryPane::kWeapon, 6753), "-");
    EXPECT_EQ(Field(FGEstabSummaryPane::kWeapon, 6773), "-");
    // A field of the same column that does hold a value: the two dashes above come from the
    // effective range itself and not from missing ammunition.
    EXPECT_NE(Field(FGEstabSummaryPane::kWeapon, 6754), "-");
    // Its direct-fire columns have no ammunition.
    EXPECT_EQ(Field(FGEstabSummaryPane::kWeapon, 6734), "-");
}

TEST_F(EstabSummaryPaneTest, VehicleThenItsWeaponThenCloseTwiceGoesBackToTheVehicleThenTheList)
{
    EstabWeapon* gun = AddGun("75mm KwK 40");
    auto* machineGun = AddRecord<EstabWeapon>(m_database);
    machineGun->SetName("MG 34");
    auto* tank = AddRecord<EstabVehicle>(m_database);
    tank->SetName("PzKpfw IV");
    tank->SetSubEquipmentCount(gun, 1);
    tank->SetSubEquipmentCount(machineGun, 2);
    tank->SetSize(EstabEquipmentSize(CPodFloat(5.92), CPodFloat(2.68), CPodFloat(2.88), CPodFloat(25000)));
    // Its own picture, red in the top left corner.
    auto* image = AddRecord<FPImage>(m_database);
    ASSERT_TRUE(image->SetSize(4, 3));
    // 0x7C00 has the five red bits set and the green and blue ones clear, in 15 bit colour. Full
    // red, 31 of 31, has to come out as 255 of 255; the pixels left alone come out black.
    image->SetPixel(0, 0, 0x7C00);
    tank->SetImage(image);
    const EquipmentRow row{tank, 0, "PzKpfw IV", 4};
    m_pane->SetItem(&row);
    ASSERT_EQ(m_pane->GetShownContainer(), FGEstabSummaryPane::kVehicle);
    // The picture the shown page holds, if any.
    const auto shownPicture = [this]() -> QLabel* {
        // Several pages may hold a picture label under this number, so the first one visible
        // relative to the host counts; null means that the page now shown has no picture.
        for (QLabel* label : m_pane->findChildren<QLabel*>(QStringLiteral("control1705")))
            if (label->isVisibleTo(&m_host))
                return label;
        return nullptr;
    };
    QLabel* picture = shownPicture();
    ASSERT_NE(picture, nullptr);
    const QImage shown = picture->pixmap().toImage();
    EXPECT_EQ(shown.size(), QSize(4, 3));
    EXPECT_EQ(shown.pixel(0, 0), qRgb(255, 0, 0));
    EXPECT_EQ(shown.pixel(1, 0), qRgb(0, 0, 0));
    // Its dimensions with two decimals, its weight whole.
    EXPECT_EQ(Field(FGEstabSummaryPane::kVehicle, 1761), "25000 kg");
    EXPECT_EQ(Field(FGEstabSummaryPane::kVehicle, 1762), "5.92 m");
    EXPECT_EQ(Field(FGEstabSummaryPane::kVehicle, 1763), "2.68 m");
    EXPECT_EQ(Field(FGEstabSummaryPane::kVehicle, 1764), "2.88 m");
    // The last tab is brought to the front only so that the saved picture shows the performance
    // figures.
    for (QTabWidget* tabs : m_pane->findChildren<QTabWidget*>())
        if (tabs->isVisibleTo(m_pane))
            tabs->setCurrentIndex(tabs->count() - 1);
    EXPECT_TRUE(m_pane->grab().save(QStringLiteral("%1/estab-vehicle-performance.png").arg(TARVEX_BUILD_FOLDER)));
    QListWidget* armament = m_pane->GetArmamentList();
    ASSERT_EQ(armament->count(), 2);
    // The count is padded to three places before the x, which ArmamentName must cope with when it
    // takes the name back out of the text.
    EXPECT_EQ(armament->item(0)->text(), "  1 x 75mm KwK 40");
    EXPECT_EQ(armament->item(1)->text(), "  2 x MG 34");

    armament->setCurrentRow(1);
    // The weapon is found again by the name in the selected line: "  2 x MG 34" gives "MG 34",
    // which leads to the machine gun's record.
    m_pane->OpenArmament(armament);
    ASSERT_EQ(m_pane->GetShownContainer(), FGEstabSummaryPane::kWeapon);
    EXPECT_EQ(Field(FGEstabSummaryPane::kWeapon, 1682), "MG 34");
    EXPECT_EQ(shownPicture(), nullptr) << "a weapon without a picture shows none";
    // The new row takes over the count of two from the vehicle's armament.
    EXPECT_EQ(m_pane->GetCurrentRow()->count, 2);

    PressClose();
    EXPECT_EQ(m_pane->GetShownContainer(), FGEstabSummaryPane::kVehicle);
    EXPECT_EQ(Field(FGEstabSummaryPane::kVehicle, 1682), "PzKpfw IV");
    // The first Close only went back to the vehicle, so the observer must not have heard of it;
    // the second has nothing left to go back to and sends the code.
    EXPECT_TRUE(m_recorder.codes.empty());
    PressClose();
    EXPECT_EQ(m_recorder.codes, std::vector<std::int32_t>{FGEstabSummaryPane::kClosedCode});
}

TEST_F(EstabSummaryPaneTest, AnArmamentTextMatchingNoWeaponShowsTheEmptySpecialRow)
{
    auto* tank = AddRecord<EstabVehicle>(m_database);
    // The vehicle is given no armament at all, so no name can match.
    tank->SetName("Sherman");
    const EquipmentRow row{tank, 0, "Sherman", 1};
    m_pane->SetItem(&row);
    // OpenArmament reads whichever list it is handed, so a list made here can hold a line the pane
    // would not write itself.
    QListWidget list;
    list.addItem("  1 x Nothing Like It");
    list.setCurrentRow(0);
    m_pane->OpenArmament(&list);
    EXPECT_EQ(m_pane->GetShownContainer(), FGEstabSummaryPane::kSpecial);
    // The fallback is a row without item, kind or name, so the special page comes up with an empty
    // name field.
    EXPECT_EQ(m_pane->GetCurrentRow()->item, nullptr);
    EXPECT_EQ(m_pane->GetCurrentRow()->icon, EquipmentRow::kNoType);
    EXPECT_EQ(Field(FGEstabSummaryPane::kSpecial, 1682), "");
    // Nothing selected takes no text: the same fallback.
    m_pane->SetItem(&row);
    // Row -1 leaves the list without a current item. The vehicle was set again just before, so the
    // special page seen below comes from this call and not from the one above.
    list.setCurrentRow(-1);
    m_pane->OpenArmament(&list);
    EXPECT_EQ(m_pane->GetShownContainer(), FGEstabSummaryPane::kSpecial);
}

TEST(EstabSummaryPaneFormat, ArmamentNameIsWhatFollowsTheFirstXAndOneCharacter)
{
    // The first x is at index 4 and the blank after it is skipped, so the name starts at index 6.
    // A text without an x gives an empty name.
    EXPECT_EQ(FGEstabSummaryPane::ArmamentName("  2 x MG 34"), "MG 34");
    EXPECT_EQ(FGEstabSummaryPane::ArmamentName(" 12 x 88mm Flak"), "88mm Flak");
    EXPECT_EQ(FGEstabSummaryPane::ArmamentName("no multiplier"), "");
}
} // namespace
