/*
 * Shows the data of one equipment row on one of three pages, for weapons, vehicles and everything
 * else. CreateControls builds the pages hidden and has to run before SetItem, which picks a page
 * by the class of the row's item, fills it and shows it. The value fields are not kept as
 * pointers: they carry object names made from numeric ids, and both writing and reading look them
 * up by id inside a page. The current and previous row pointers drive the step from a vehicle to
 * one of its weapons and back through Close.
 */
#include "shell/FGEstabSummaryPane.h"

#include "estab/EstabAmmo.h"
#include "pod/CPodClass.h"
#include "estab/EstabSubEquipment.h"
#include "estab/EstabVehicle.h"
#include "estab/EstabWeapon.h"
#include "foundation/FPImage.h"
#include "mapview/FPImageDrawing.h"

#include <QGridLayout>
#include <QImage>
#include <QLabel>
#include <QListWidget>
#include <QPainter>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include <array>
#include <cstdio>

namespace
{
// The position of a word is its meaning: these tables are indexed directly with the numbers from
// GetWeaponType, GetFireType and GetVehicleType. Weapon type 2, for example, reads "Mortar", so
// inserting or sorting entries would mislabel the data.
constexpr std::array<const char*, 6> kEstabWeaponTypes = {"Small Arm", "RPG", "Mortar", "Gun", "Rocket Launcher",
                                                          "Other"};
constexpr std::array<const char*, 8> kEstabWeaponRoles = {"Anti Personnel", "Anti Armour", "Anti Aircraft",
                                                          "Anti Aircraft",  "Anti Armour", "Anti Personnel",
                                                          "Bombard",        "Smoke"};
constexpr std::array<const char*, 11> kEstabVehicleTypes = {
    "Dummy", "AFV Tank", "AFV Tank Destroyer", "AFV Aslt Gun", "AFV SP Arty", "AFV Arm Car",
    "Other", "Truck",    "Car",                "Motor Cycle",  "Construction Vehicle"};

// The index comes from the establishment data, so it is checked at both ends. With the six weapon
// types, 5 gives "Other", while 6 or -1 gives an empty text instead of reading outside the array.
template <std::size_t N> const char* WordOf(const std::array<const char*, N>& words, std::int32_t index)
{
    return index >= 0 && index < static_cast<std::int32_t>(N) ? words[static_cast<std::size_t>(index)] : "";
}

// The object name is the only link between a field and its id: id 1682 becomes "control1682". The
// pages reuse ids such as 1682 and 1685, so a lookup has to start from a page's container and not
// from the pane.
QString FieldName(int id)
{
    return QStringLiteral("control%1").arg(id);
}

QString YesNo(bool value)
{
    return value ? QStringLiteral("Yes") : QStringLiteral("No");
}

// The weapon table's columns: anti-armour, anti-personnel, bombard; per row
// the field ids of the three columns.
struct WeaponColumnIds
{
    // The order of these members matters. BuildContainer and ShowWeapon step through them as a run
    // of 13 ints starting at name, and BuildContainer pairs them with its row captions: 0 is
    // "Ammo", 4 is "Slow", 12 is "Pen (max)". A member added or moved here needs the same change
    // in the captions and in both loop limits.
    int name, load, weight, blast, slow, normal, rapid, minRange, effRange, maxRange, penMin, penEff, penMax;
};
// The order is that of the AT, AP and Bomb headings. ShowWeapon counts its columns from 1, so its
// column k uses entry k - 1.
constexpr WeaponColumnIds kWeaponColumns[3] = {
    {6734, 6736, 6738, 6740, 6760, 6761, 6762, 6742, 6744, 6746, 6769, 6770, 6771},
    {6735, 6737, 6739, 6741, 6757, 6758, 6759, 6743, 6745, 6747, 6766, 6767, 6768},
    {6748, 6749, 6750, 6751, 6763, 6764, 6765, 6752, 6753, 6754, 6772, 6773, 6774}};

// Adds "caption value" to a grid and names the value field.
QLabel* AddField(QWidget* page, QGridLayout* grid, int row, int column, const char* caption, int id)
{
    // The caption takes the given column and the value the one after it, so two fields side by
    // side use columns 0 and 2 for captions and 1 and 3 for values.
    if (caption != nullptr)
        grid->addWidget(new QLabel(QString::fromLatin1(caption), page), row, column);
    auto* value = new QLabel(page);
    value->setObjectName(FieldName(id));
    // Without this QLabel would guess the format, and a text that looks like markup would be
    // rendered instead of shown as it is.
    value->setTextFormat(Qt::PlainText);
    grid->addWidget(value, row, column + 1);
    return value;
}
} // namespace

FGEstabSummaryPane::FGEstabSummaryPane() = default;

FGEstabSummaryPane::~FGEstabSummaryPane() = default;

// The suffix brings its own leading space: 7.62 with " mm" gives "7.62 mm" with decimals and "8
// mm" without, as the format rounds. The buffer holds 29 characters and the terminator; snprintf
// cuts off anything longer.
QString FGEstabSummaryPane::FormatFloatField(CPodFloat value, bool decimals, const char* suffix)
{
    char text[30];
    std::snprintf(text, sizeof text, decimals ? "%.2f%s" : "%.0f%s", value.ToDouble(), suffix);
    return QString::fromLatin1(text);
}

QString FGEstabSummaryPane::FormatIntField(std::int32_t value, const char* suffix)
{
    return QString::number(value) + QString::fromLatin1(suffix);
}

// Undoes the "%3d x " prefix that ShowVehicle writes. In "  2 x Name" the x is at index 4, so the
// name starts at 6. Only digits and spaces come before that x, so an x within the name itself does
// no harm. A line without an x gives an empty string, which OpenArmament treats as no name.
QString FGEstabSummaryPane::ArmamentName(const QString& line)
{
    const int x = line.indexOf(QLatin1Char('x'));
    return x < 0 ? QString() : line.mid(x + 2);
}

// Builds one page with its header and tabs; the container decides which fields exist. The widgets
// are owned through Qt's parent chain, so nothing is deleted by hand. A field created here shows
// data only if the matching Show method writes to the same id.
QWidget* FGEstabSummaryPane::BuildContainer(Container container)
{
    auto* box = new QWidget(this);
    box->setObjectName(QStringLiteral("control%1").arg(7413 + static_cast<int>(container)));
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(2);
    // Header: name, kind, Close.
    auto* header = new QGridLayout();
    auto* name = new QLabel(box);
    name->setObjectName(FieldName(1682));
    QFont bold = name->font();
    bold.setBold(true);
    name->setFont(bold);
    auto* kind = new QLabel(box);
    kind->setObjectName(FieldName(1724));
    auto* close = new QPushButton(QStringLiteral("Close"), box);
    close->setObjectName(FieldName(7416));
    connect(close, &QPushButton::clicked, this, [this] { Close(); });
    header->addWidget(name, 0, 0);
    header->addWidget(close, 0, 1, 2, 1, Qt::AlignRight | Qt::AlignTop);
    header->addWidget(kind, 1, 0);
    column->addLayout(header);
    auto* tabs = new QTabWidget(box);
    // Kept so that SetItem can put the page back on its first tab whenever another row is shown.
    m_tabs[container] = tabs;
    column->addWidget(tabs, 1);

    // "General": description, type and role or the armament.
    auto* general = new QWidget();
    auto* grid = new QGridLayout(general);
    grid->setContentsMargins(3, 3, 3, 3);
    grid->setVerticalSpacing(2);
    int row = 0;
    // The plain page has no picture, type or role. Set and ShowPicture do nothing for an id they
    // cannot find, so its missing fields need no special case there.
    if (container != kSpecial) {
        auto* picture = new QLabel(general);
        picture->setObjectName(FieldName(1705));
        // Stays hidden, taking no room in the grid, until ShowPicture has an image for it.
        picture->hide();
        grid->addWidget(picture, row++, 0, 1, 2, Qt::AlignHCenter);
        AddField(general, grid, row++, 0, "Type", 7422);
        if (container == kWeapon)
            AddField(general, grid, row++, 0, "Role", 1791);
    }
    auto* description = new QPlainTextEdit(general);
    description->setObjectName(FieldName(1685));
    description->setReadOnly(true);
    grid->addWidget(description, row++, 0, 1, 2);
    if (container == kVehicle) {
        grid->addWidget(new QLabel(QStringLiteral("Armaments"), general), row++, 0, 1, 2);
        m_armament = new QListWidget(general);
        m_armament->setObjectName(FieldName(1765));
        m_armament->setToolTip(QStringLiteral("Double click a weapon for its data"));
        // The handler passes the list and not the item clicked; OpenArmament then reads the list's
        // current item.
        connect(m_armament, &QListWidget::itemDoubleClicked, this, [this] { OpenArmament(m_armament); });
        grid->addWidget(m_armament, row++, 0, 1, 2);
    }
    grid->setColumnStretch(1, 1);
    tabs->addTab(general, QStringLiteral("General"));

    if (container == kWeapon) {
        auto* page = new QWidget();
        auto* table = new QGridLayout(page);
        table->setContentsMargins(3, 3, 3, 3);
        table->setVerticalSpacing(1);
        table->setHorizontalSpacing(4);
        int r = 0;
        const std::pair<const char*, int> flat[] = {{"Calibre", 6730},      {"Muzzle velocity", 6731},
                                                    {"Deploy to fire", 6732}, {"Single shot", 6733},
                                                    {"Reliability", 6755},  {"Crew", 6756}};
        // Takes two fields per grid row, and r advances only after the second. The six entries
        // fill rows 0 to 2; the number of entries has to stay even because i + 1 is read without a
        // check.
        for (std::size_t i = 0; i < std::size(flat); i += 2) {
            AddField(page, table, r, 0, flat[i].first, flat[i].second);
            AddField(page, table, r++, 2, flat[i + 1].first, flat[i + 1].second);
        }
        const char* const heads[] = {"AT", "AP", "Bomb"};
        for (int k = 0; k < 3; ++k) {
            auto* head = new QLabel(QString::fromLatin1(heads[k]), page);
            head->setAlignment(Qt::AlignRight);
            table->addWidget(head, r, 1 + k);
        }
        ++r;
        const char* const rows[] = {"Ammo",      "Load",      "Weight",    "Blast",     "Slow",
                                    "Normal",    "Rapid",     "Min range", "Eff range", "Max range",
                                    "Pen (min)", "Pen (eff)", "Pen (max)"};
        for (int line = 0; line < 13; ++line) {
            table->addWidget(new QLabel(QString::fromLatin1(rows[line]), page), r, 0);
            for (int k = 0; k < 3; ++k) {
                // Steps through the column's ids in member order, so ids[line] belongs to the
                // caption rows[line].
                const int* ids = &kWeaponColumns[k].name;
                auto* value = new QLabel(page);
                value->setObjectName(FieldName(ids[line]));
                value->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
                table->addWidget(value, r, 1 + k);
            }
            ++r;
        }
        table->setRowStretch(r, 1);
        tabs->addTab(page, QStringLiteral("Performance"));
    } else if (container == kVehicle) {
        auto* page = new QWidget();
        auto* table = new QGridLayout(page);
        table->setContentsMargins(3, 3, 3, 3);
        table->setVerticalSpacing(1);
        table->setHorizontalSpacing(4);
        const std::pair<const char*, int> fields[] = {
            {"Road speed", 1769},   {"max", 1770},         {"Cross country", 1701}, {"max", 1702},
            {"Fuel usage", 1704},   {"max", 1706},         {"Range", 1709},         {"max", 1710},
            {"Crew", 1759},         {"Troops", 1766},      {"Payload", 1780},       {"Bulk fuel", 1767},
            {"Towing", 1768},       {"Fuel capacity", 1771}, {"Turret", 1772},      {"Open top", 1773},
            {"Armour front", 1774}, {"side", 1775},        {"rear", 1776},          {"top", 1777},
            {"Flammability", 1779}, {"Reliability", 1760}, {"Protection", 1726},    {"Gradient", 1728},
            {"Fording", 1730},      {"Trench", 1732},      {"Weight", 1761},        {"Battle weight", 1778},
            {"Length", 1762},       {"Height", 1763},      {"Width", 1764}};
        int r = 0;
        for (std::size_t i = 0; i < std::size(fields); ++i) {
            // Even entries go to the left pair of columns and odd ones to the right, and the row
            // advances after a right one. The captions "max" and "side" make sense only next to or
            // after their neighbours, so the order of the list matters.
            const int column = (i % 2 == 0) ? 0 : 2;
            AddField(page, table, r, column, fields[i].first, fields[i].second);
            if (column == 2)
                ++r;
        }
        // The 31 fields leave the last one, Width, alone in row 15 with r still at 15. The stretch
        // therefore goes to r + 1, the first empty row, and keeps the fields packed at the top.
        table->setRowStretch(r + 1, 1);
        tabs->addTab(page, QStringLiteral("Performance"));
    }
    tabs->setCurrentIndex(0);
    box->hide();
    return box;
}

// Meant to run once, before SetItem or Set, which use the container pointers without checking
// them. The enum value serves as index into m_containers and m_tabs. The three pages share one
// layout, and as hidden widgets take no space there, the one shown fills the pane.
void FGEstabSummaryPane::CreateControls(QRect rect, QWidget* parent)
{
    setParent(parent);
    setGeometry(rect);
    auto* stack = new QVBoxLayout(this);
    stack->setContentsMargins(0, 0, 0, 0);
    for (int i = 0; i < kContainerCount; ++i) {
        m_containers[i] = BuildContainer(static_cast<Container>(i));
        stack->addWidget(m_containers[i]);
    }
}

FGEstabSummaryPane::Container FGEstabSummaryPane::GetShownContainer() const
{
    // isHidden tells whether the page itself was hidden, where isVisible would also be false while
    // the pane or its window is not on screen. The answer is therefore right even before the pane
    // appears.
    for (int i = 0; i < kContainerCount; ++i)
        if (m_containers[i] != nullptr && !m_containers[i]->isHidden())
            return static_cast<Container>(i);
    return kContainerCount;
}

QString FGEstabSummaryPane::GetFieldText(Container container, int id) const
{
    // The container is used as an array index, so kContainerCount, which GetShownContainer returns
    // when nothing is shown, has to be turned away here. A hidden page still answers with the text
    // last written to it.
    if (container < 0 || container >= kContainerCount || m_containers[container] == nullptr)
        return QString();
    if (const auto* label = m_containers[container]->findChild<QLabel*>(FieldName(id)))
        return label->text();
    if (const auto* edit = m_containers[container]->findChild<QPlainTextEdit*>(FieldName(id)))
        return edit->toPlainText();
    return QString();
}

// Labels are tried first, then the description's text edit. An id without such a widget on this
// page is ignored silently, so a mistyped id shows up only as an empty field.
void FGEstabSummaryPane::Set(Container container, int id, const QString& text)
{
    if (auto* label = m_containers[container]->findChild<QLabel*>(FieldName(id)))
        label->setText(text);
    else if (auto* edit = m_containers[container]->findChild<QPlainTextEdit*>(FieldName(id)))
        edit->setPlainText(text);
}

void FGEstabSummaryPane::SetItem(const EquipmentRow* row)
{
    // Has to be set before a Show method runs, since those take the name from m_currentRow. The
    // previous row is left alone here; OpenArmament and Close manage it.
    m_currentRow = row;
    // Hiding every page first ensures that at most one is visible afterwards. A null row stops
    // after this and leaves the pane blank.
    for (int i = 0; i < kContainerCount; ++i) {
        m_containers[i]->hide();
        m_tabs[i]->setCurrentIndex(0);
    }
    if (row == nullptr)
        return;
    // A row without an item is a supply row described by its icon. For the others the class id is
    // compared before the static_cast, which does no check of its own.
    if (row->item == nullptr) {
        ShowSpecialItem();
        m_containers[kSpecial]->show();
    } else if (row->item->GetClass().GetClassID() == EstabWeapon::GetStaticClassID()) {
        ShowWeapon(*static_cast<const EstabWeapon*>(row->item));
        m_containers[kWeapon]->show();
    } else if (row->item->GetClass().GetClassID() == EstabVehicle::GetStaticClassID()) {
        ShowVehicle(*static_cast<const EstabVehicle*>(row->item));
        m_containers[kVehicle]->show();
    } else {
        // Neither a weapon nor a vehicle (an ammunition item): its name and
        // kind on the plain page.
        Set(kSpecial, 1682, QString::fromStdString(row->name));
        Set(kSpecial, 1724, QString::fromLatin1(row->item->GetKindName()));
        Set(kSpecial, 1685, QString::fromLatin1(row->item->GetDescription()));
        m_containers[kSpecial]->show();
    }
}

void FGEstabSummaryPane::ShowPicture(Container container, const FPImage* image)
{
    auto* label = m_containers[container]->findChild<QLabel*>(FieldName(1705));
    if (label == nullptr)
        return;
    // An image without any pixels counts as none. The old pixmap is cleared too, so that the
    // picture of the item shown before does not linger.
    if (image == nullptr || image->GetWidth() <= 0 || image->GetHeight() <= 0) {
        label->clear();
        label->hide();
        return;
    }
    QImage picture(image->GetWidth(), image->GetHeight(), QImage::Format_RGB32);
    QPainter dc(&picture);
    CopyFPImagePixels(dc, 0, 0, *image);
    // The painter has to let go of the image before its pixels are turned into a pixmap. The label
    // keeps that pixmap, so the local image may go at the end of the method.
    dc.end();
    label->setPixmap(QPixmap::fromImage(picture));
    label->show();
}

void FGEstabSummaryPane::ShowSpecialItem()
{
    Set(kSpecial, 1682, QString::fromStdString(m_currentRow->name));
    const char* kind = nullptr;
    const char* description = nullptr;
    // The row has no item to ask for its kind and description, so both texts follow from the icon.
    switch (m_currentRow->icon) {
    case EquipmentRow::kBasics:
        kind = "Basic Supply";
        description = "A brief description about Supplies.";
        break;
    case EquipmentRow::kAmmunition:
        kind = "Ammunition";
        description = "A brief description about Ammo.";
        break;
    case EquipmentRow::kFuel:
        kind = "Fuel";
        description = "A brief description about Fuel.";
        break;
    case EquipmentRow::kBridge:
        kind = "Bridge";
        description = "A brief description about Bridges.";
        break;
    default:
        return;
    }
    Set(kSpecial, 1724, QString::fromLatin1(kind));
    Set(kSpecial, 1685, QString::fromLatin1(description));
}

void FGEstabSummaryPane::ShowWeapon(const EstabWeapon& weapon)
{
    Set(kWeapon, 1682, QString::fromStdString(m_currentRow->name));
    Set(kWeapon, 1724, QString::fromLatin1(weapon.GetKindName()));
    Set(kWeapon, 7422, QString::fromLatin1(WordOf(kEstabWeaponTypes, weapon.GetWeaponType())));
    Set(kWeapon, 1791, QString::fromLatin1(WordOf(kEstabWeaponRoles, weapon.GetFireType())));
    Set(kWeapon, 1685, QString::fromLatin1(weapon.GetDescription()));
    ShowPicture(kWeapon, weapon.GetImage());
    Set(kWeapon, 6730, FormatFloatField(weapon.GetCalibre(), true, " mm"));
    Set(kWeapon, 6731, FormatIntField(weapon.GetMuzzleVelocity(), " m/s"));
    Set(kWeapon, 6755, FormatIntField((weapon.GetReliability() * 100).ToInt(), " %"));
    Set(kWeapon, 6756, FormatIntField(weapon.GetCrew(), ""));
    Set(kWeapon, 6732, YesNo(weapon.MustDeployToFire()));
    Set(kWeapon, 6733, YesNo(weapon.IsSingleShot()));
    const CPodFloat ten(10);
    // Small values get two decimals and larger ones none: 6.8 gives "6.80 kg", 75 gives "75 kg".
    // Exactly 10 already counts as large.
    const auto twoBelowTen = [&ten](CPodFloat value, const char* suffix) {
        return FormatFloatField(value, value < ten, suffix);
    };
    for (int k = 1; k <= 3; ++k) {
        const WeaponColumnIds& ids = kWeaponColumns[k - 1];
        const EstabAmmo* ammo = weapon.GetTableAmmo(k);
        const int* all = &ids.name;
        // With no ammunition for this column, all 13 fields get a dash. They have to be written,
        // since the labels still hold the values of the weapon shown before.
        if (ammo == nullptr) {
            for (int line = 0; line < 13; ++line)
                Set(kWeapon, all[line], QStringLiteral("-"));
            continue;
        }
        Set(kWeapon, ids.name, QString::fromLatin1(ammo->GetName()));
        Set(kWeapon, ids.load, FormatIntField(weapon.GetStandardLoad(k), ""));
        Set(kWeapon, ids.weight, twoBelowTen(weapon.GetShellWeight(k), " kg"));
        Set(kWeapon, ids.blast, FormatIntField(weapon.GetBurstRadius(k), " m"));
        Set(kWeapon, ids.slow, twoBelowTen(weapon.GetTableFactor(k, 0), " r/m"));
        Set(kWeapon, ids.normal, twoBelowTen(weapon.GetTableFactor(k, 1), " r/m"));
        Set(kWeapon, ids.rapid, twoBelowTen(weapon.GetTableFactor(k, 2), " r/m"));
        const std::int32_t minRange = weapon.GetMinRange(k);
        const std::int32_t maxRange = weapon.GetMaxRange(k);
        Set(kWeapon, ids.minRange, FormatIntField(minRange, " m"));
        Set(kWeapon, ids.maxRange, FormatIntField(maxRange, " m"));
        // The penetration figures are taken at the very ranges shown above them, so each belongs
        // to the range in the same column.
        Set(kWeapon, ids.penMin, FormatFloatField(weapon.GetPenetrationAt(k, minRange), false, " mm"));
        Set(kWeapon, ids.penMax, FormatFloatField(weapon.GetPenetrationAt(k, maxRange), false, " mm"));
        // The Bomb column has no effective range, so this field and the penetration at that range
        // get dashes; its minimum and maximum are already filled in.
        if (k == 3) {
            Set(kWeapon, ids.effRange, QStringLiteral("-"));
            Set(kWeapon, ids.penEff, QStringLiteral("-"));
            continue;
        }
        const CPodFloat third(0.33);
        // Column 1 asks for the anti-armour range and column 2 for the anti-personnel one, both
        // with the same 0.33. The result also serves as the distance for the middle penetration
        // figure.
        const std::int32_t effective = k == 1 ? weapon.GetAntiArmourEffectiveRange(third, false)
                                              : weapon.GetAntiPersonnelEffectiveRange(third);
        Set(kWeapon, ids.effRange, FormatIntField(effective, " m"));
        Set(kWeapon, ids.penEff, FormatFloatField(weapon.GetPenetrationAt(k, effective), false, " mm"));
    }
}

void FGEstabSummaryPane::ShowVehicle(const EstabVehicle& vehicle)
{
    Set(kVehicle, 1682, QString::fromStdString(m_currentRow->name));
    Set(kVehicle, 1724, QString::fromLatin1(vehicle.GetKindName()));
    Set(kVehicle, 7422, QString::fromLatin1(WordOf(kEstabVehicleTypes, vehicle.GetVehicleType())));
    Set(kVehicle, 1685, QString::fromLatin1(vehicle.GetDescription()));
    ShowPicture(kVehicle, vehicle.GetImage());
    // The list widget is reused for every vehicle, so the lines of the one before have to go
    // first.
    m_armament->clear();
    for (const EstabSubEquipment& entry : vehicle.GetSubEquipment()) {
        const EstabEquipment* item = entry.GetEquipment();
        // Only weapons are listed, and OpenArmament filters the same way. The line's layout is a
        // contract with ArmamentName, which cuts the name out again: a count of 2 is written as "
        // 2 x " and then the name.
        if (item == nullptr || item->GetClass().GetClassID() != EstabWeapon::GetStaticClassID())
            continue;
        char count[16];
        std::snprintf(count, sizeof count, "%3d x ", static_cast<int>(entry.GetCount()));
        m_armament->addItem(QString::fromLatin1(count) + QString::fromLatin1(item->GetName()));
    }
    m_armament->setEnabled(true);
    const auto whole = [](CPodFloat value, const char* suffix) { return FormatFloatField(value, false, suffix); };
    Set(kVehicle, 1769, whole(vehicle.GetSpeed(0, 0), " k/h"));
    Set(kVehicle, 1770, whole(vehicle.GetSpeed(1, 0), " k/h"));
    Set(kVehicle, 1701, whole(vehicle.GetSpeed(0, 1), " k/h"));
    Set(kVehicle, 1702, whole(vehicle.GetSpeed(1, 1), " k/h"));
    // For fuel usage and range the index runs the other way from GetSpeed: 1 fills the plain field
    // and 0 the one captioned "max".
    Set(kVehicle, 1704, whole(vehicle.GetFuelUsage(1), " l/h"));
    Set(kVehicle, 1706, whole(vehicle.GetFuelUsage(0), " l/h"));
    Set(kVehicle, 1709, FormatIntField(vehicle.GetRange(1), " km"));
    Set(kVehicle, 1710, FormatIntField(vehicle.GetRange(0), " km"));
    Set(kVehicle, 1759, FormatIntField(vehicle.GetCrew(), ""));
    Set(kVehicle, 1766, FormatIntField(vehicle.GetTroopCapacity(), ""));
    Set(kVehicle, 1780, whole(vehicle.GetPayloadCapacity(), " kg"));
    Set(kVehicle, 1767, whole(vehicle.GetBulkFuelCapacity(), " l"));
    Set(kVehicle, 1768, whole(vehicle.GetTowingCapacity(), " kg"));
    Set(kVehicle, 1772, YesNo(vehicle.HasTurret()));
    Set(kVehicle, 1773, YesNo(vehicle.IsOpenTop()));
    // Relies on the ids 1774 to 1777 being consecutive and captioned front, side, rear and top in
    // that order; facing 2 fills 1776, the rear.
    for (int facing = 0; facing < 4; ++facing)
        Set(kVehicle, 1774 + facing, whole(vehicle.GetArmour(facing), " mm"));
    // These three values are fractions shown as whole percentages: 0.25 becomes "25 %".
    Set(kVehicle, 1779, FormatIntField((vehicle.GetRonsonability() * 100).ToInt(), " %"));
    Set(kVehicle, 1760, FormatIntField((vehicle.GetReliability() * 100).ToInt(), " %"));
    Set(kVehicle, 1726, FormatIntField((vehicle.GetTakeCoverModifier() * 100).ToInt(), " %"));
    Set(kVehicle, 1728, FormatIntField(vehicle.GetMaxGradient(), ""));
    Set(kVehicle, 1730, FormatFloatField(CPodFloat(vehicle.GetFordingDepth()), true, " m"));
    Set(kVehicle, 1732, FormatFloatField(CPodFloat(vehicle.GetTrenchCrossing()), true, " m"));
    Set(kVehicle, 1771, whole(vehicle.GetFuelCapacity(), " l"));
    Set(kVehicle, 1778, whole(vehicle.GetBattleWeight(), " kg"));
    const EstabEquipmentSize size = vehicle.GetSize();
    Set(kVehicle, 1761, whole(size.GetWeight(), " kg"));
    Set(kVehicle, 1762, FormatFloatField(size.GetLength(), true, " m"));
    Set(kVehicle, 1763, FormatFloatField(size.GetHeight(), true, " m"));
    Set(kVehicle, 1764, FormatFloatField(size.GetWidth(), true, " m"));
}

void FGEstabSummaryPane::OpenArmament(QListWidget* list)
{
    m_backRow.Reset();
    // Remembered before SetItem replaces the current row, so that Close can return to the vehicle.
    m_previousRow = m_currentRow;
    const QListWidgetItem* selected = list != nullptr ? list->currentItem() : nullptr;
    const QString name = selected != nullptr ? ArmamentName(selected->text()) : QString();
    const EstabVehicle* vehicle =
        m_currentRow != nullptr && m_currentRow->item != nullptr &&
                m_currentRow->item->GetClass().GetClassID() == EstabVehicle::GetStaticClassID()
            ? static_cast<const EstabVehicle*>(m_currentRow->item)
            : nullptr;
    if (vehicle != nullptr && !name.isEmpty())
        for (const EstabSubEquipment& entry : vehicle->GetSubEquipment()) {
            const EstabEquipment* item = entry.GetEquipment();
            if (item == nullptr || item->GetClass().GetClassID() != EstabWeapon::GetStaticClassID())
                continue;
            // The list line holds only text, so the weapon is found again by name, ignoring case.
            // The search does not stop at a match: if two entries have the same name, the later
            // one supplies the item and the count.
            if (name.compare(QString::fromLatin1(item->GetName()), Qt::CaseInsensitive) == 0) {
                m_backRow.item = item;
                m_backRow.count = entry.GetCount();
                m_backRow.name = item->GetName();
            }
        }
    // SetItem keeps the pointer it is given, so the row has to be a member; a local one would be
    // gone once this method returns.
    SetItem(&m_backRow);
}

void FGEstabSummaryPane::Close()
{
    if (m_previousRow != nullptr) {
        const EquipmentRow* previous = m_previousRow;
        // Cleared before going back, so that one press returns to the vehicle and the next one,
        // finding no previous row, notifies the observers. Left set, Close would show the vehicle
        // again and again.
        m_previousRow = nullptr;
        SetItem(previous);
        return;
    }
    Notify(kClosedCode, nullptr);
}
