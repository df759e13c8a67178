/*
 * Turns the parsed establishment description into database records through EstabSampleBuilder.
 * Build works in the order of the references: ammunition, weapons, vehicles, formations, then each
 * side with its forces. The readers share one ContentEstabBuild, whose maps collect each named
 * record as it is made, and later readers look their references up there, so a name resolves only
 * if its record was read before. A bad value ends in ContentJson::Fail, which throws, so the
 * helpers return no error codes.
 */
#include "content/ContentEstabReader.h"

#include "content/ContentJson.h"
#include "estab/EstabAmmo.h"
#include "estab/EstabFireTable.h"
#include "estab/EstabForce.h"
#include "estab/EstabFormationEffects.h"
#include "estab/EstabSampleBuilder.h"
#include "estab/EstabService.h"
#include "estab/EstabSide.h"
#include "estab/EstabVehicle.h"
#include "estab/EstabWeapon.h"
#include "foundation/FPColor.h"
#include "pod/CPodDatabase.h"

#include <array>
#include <cstdint>
#include <vector>

namespace
{
using ContentEstabNameOf = const char* (*)(std::int32_t);

// The code whose name the field holds, among codes first..last.
std::int32_t ContentEstabCode(const ContentJson& source, std::string_view key, std::int32_t first, std::int32_t last,
                              ContentEstabNameOf nameOf)
{
    // String refuses a missing or empty field, so name holds at least one character here.
    const std::string name = source.String(key);
    std::string known;
    for (std::int32_t code = first; code <= last; ++code) {
        const char* codeName = nameOf(code);
        // A code without a name is a gap in the list: it can be neither chosen nor offered in the
        // error text.
        if (codeName[0] == '\0')
            continue;
        if (name == codeName)
            return code;
        // Collects the names passed over so far; when no code matches, the list is complete and
        // goes into the message.
        known += (known.empty() ? "" : ", ") + std::string(codeName);
    }
    // Fail throws, so no value needs to be returned after the loop.
    source.Fail(key, "\"" + name + "\" is not one of: " + known);
}

// Movement types have no name list of their own in the establishment.
const char* ContentEstabMoveName(std::int32_t moveType)
{
    // The position in this list is the movement code, so "Bicycle" reads as 0 and "Foot" as 1.
    // Reordering the names would change the codes that forces are built with.
    static constexpr std::array<const char*, 6> kNames = {"Bicycle", "Foot", "Half-Tracked", "Horse", "Tracked",
                                                          "Wheeled"};
    // A code outside the list gives the empty name, which ContentEstabCode skips.
    return moveType >= 0 && moveType < static_cast<std::int32_t>(kNames.size())
               ? kNames[static_cast<std::size_t>(moveType)]
               : "";
}

// Resolves a reference to a record read earlier. The key is the field blamed in the error and the
// name is what is looked up; for equipment lists the item's name serves as both. An unknown name
// throws, so callers use the result without a null check.
template <class Record>
Record* ContentEstabFind(const std::map<std::string, Record*>& records, const ContentJson& source,
                         std::string_view key, const std::string& name, const char* what)
{
    const auto it = records.find(name);
    if (it == records.end())
        source.Fail(key, "no " + std::string(what) + " is named \"" + name + "\"");
    return it->second;
}

// Registers a record under its name for later lookups. On a duplicate, emplace keeps the first
// entry and reports false, and the error points at the "name" field of the second record.
template <class Record>
void ContentEstabAddName(std::map<std::string, Record*>& records, const ContentJson& source, const std::string& name,
                         Record* record)
{
    if (!records.emplace(name, record).second)
        source.Fail("name", "\"" + name + "\" is used twice");
}

// The four colours of a unit's map icon, in the order the icon keeps them.
using ContentEstabIconColours = std::array<FPColor, EstabForceIcon::kColourCount>;

// One colour written "#RRGGBB".
FPColor ContentEstabColour(const ContentJson& source, std::string_view key)
{
    const std::string text = source.String(key);
    std::uint32_t rgb = 0;
    // Seven characters are the '#' and six hex digits. Checking the length first also means
    // text[0] is read only from a text of the right size.
    bool valid = text.size() == 7 && text[0] == '#';
    // Starts behind the '#' and stops at the first character that is no hex digit.
    for (std::size_t i = 1; valid && i < text.size(); ++i) {
        const char c = text[i];
        std::uint32_t digit = 0;
        if (c >= '0' && c <= '9')
            digit = static_cast<std::uint32_t>(c - '0');
        else if (c >= 'a' && c <= 'f')
            digit = static_cast<std::uint32_t>(c - 'a' + 10);
        else if (c >= 'A' && c <= 'F')
            digit = static_cast<std::uint32_t>(c - 'A' + 10);
        else
            valid = false;
        // Each digit moves the earlier ones up four bits, so "#80E0FF" ends as 0x80E0FF. The
        // return below swaps the outer bytes, which gives 0xFFE080 with red 0x80 lowest.
        rgb = (rgb << 4) | digit;
    }
    if (!valid)
        source.Fail(key, "\"" + text + "\" is no colour; write it as \"#RRGGBB\"");
    // The icon keeps red in the low byte.
    return FPColor(((rgb >> 16) & 0xFFu) | (rgb & 0xFF00u) | ((rgb & 0xFFu) << 16));
}

// The icon colours of a side or of one force: fill, light edge, dark edge and
// name. A name in the fill's colour, or edges that do not differ, would leave
// the icon one blank box on the map.
ContentEstabIconColours ContentEstabReadIconColours(const ContentJson& source)
{
    // All four colours are required: a force that gives its own icon colours cannot name just one
    // and inherit the rest.
    source.CheckKeys({"fill", "light", "dark", "name"});
    // The order here fixes the meaning of the indexes used below and by the icon: 0 fill, 1 light
    // edge, 2 dark edge, 3 name.
    const ContentEstabIconColours colours = {ContentEstabColour(source, "fill"), ContentEstabColour(source, "light"),
                                             ContentEstabColour(source, "dark"), ContentEstabColour(source, "name")};
    // The parsed values are compared, not the texts, so "#ffffff" and "#FFFFFF" count as the same
    // colour. Colours that are merely close pass.
    if (colours[3] == colours[0])
        source.Fail("name", "the name would not show on a fill of the same colour");
    if (colours[1] == colours[2])
        source.Fail("dark", "the dark edge must differ from the light edge");
    return colours;
}

// The state handed from reader to reader while one establishment is built. Ammunition and
// equipment names matter only during the build; the index is what the caller gets back.
struct ContentEstabBuild
{
    EstabSampleBuilder builder;
    std::map<std::string, EstabAmmo*> ammo;
    // Weapons and vehicles share this map, so a vehicle cannot take a weapon's name, and a force
    // lists both kinds in one "equipment" object.
    std::map<std::string, EstabEquipment*> equipment;
    // Holds the sides and forces of the whole file, which makes their names unique across both
    // sides.
    ContentEstabReader::Index index;
    // The current side's icon colours.
    ContentEstabIconColours iconColours{};
};

// Builds one weapon and its fire tables. The ammunition must already be in build.ammo, since each
// table names its round.
void ContentEstabReadWeapon(ContentEstabBuild& build, const ContentJson& source)
{
    source.CheckKeys({"name", "type", "fire", "crew", "muzzleVelocity", "mustDeploy", "tables"});
    const std::string name = source.String("name");
    EstabWeapon* weapon =
        build.builder.AddWeapon(name, ContentEstabCode(source, "type", 0, kEstabWeaponTypeCount - 1, GetWeaponTypeName),
                                ContentEstabCode(source, "fire", 0, kEstabFireTypeCount - 1, GetFireTypeName),
                                source.Int("crew", 0, 100), source.Int("muzzleVelocity", 0, 3000),
                                source.Bool("mustDeploy", false));
    ContentEstabAddName(build.equipment, source, name, static_cast<EstabEquipment*>(weapon));
    // Marks the table kinds already read for this weapon, as a weapon holds one table per kind and
    // a repeated kind is refused.
    std::array<bool, kEstabFireTableCount> seen{};
    for (const ContentJson& table : source.Objects("tables", 1, kEstabFireTableCount)) {
        table.CheckKeys({"kind", "ammo", "load", "rate", "minRange", "burstRadius", "shellWeight", "points"});
        const std::int32_t kind = ContentEstabCode(table, "kind", 0, kEstabFireTableCount - 1, GetFireTableKindName);
        if (seen[static_cast<std::size_t>(kind)])
            table.Fail("kind", "a second table of this kind");
        seen[static_cast<std::size_t>(kind)] = true;
        EstabAmmo* ammo = ContentEstabFind(build.ammo, table, "ammo", table.String("ammo"), "ammunition");
        std::vector<EstabSampleBuilder::Point> points;
        // Starts below the lowest allowed range, so a first point at range 0 passes the rising
        // test.
        std::int32_t lastRange = -1;
        for (const ContentJson& point : table.Objects("points", 1, EstabFireTable::kPointCount)) {
            point.CheckKeys({"range", "accuracy", "penetration"});
            const std::int32_t range = point.Int("range", 0, 100000);
            // Ranges must rise strictly: 100, 300, 300 fails at the third point.
            if (range <= lastRange)
                point.Fail("range", "ranges must rise from point to point");
            lastRange = range;
            // Accuracy must be given for each point, while a missing penetration reads as 0.
            points.push_back({range, point.Number("accuracy", 0.0, 1.0), point.Number("penetration", 0.0, 1000.0, 0.0)});
        }
        EstabSampleBuilder::SetFireTable(*weapon, kind, ammo, table.Int("load", 0, 100000),
                                         CPodFloat(table.Number("rate", 0.0, 10000.0)), table.Int("minRange", 0, 100000, 0),
                                         table.Int("burstRadius", 0, 1000, 0), points);
        // The explosive a round carries (kg): what a bombardment delivers.
        if (table.Has("shellWeight")) {
            // The table is changed in a local copy, so it has to be put back with SetTable. This
            // must follow SetFireTable, which fills in the table being copied.
            EstabFireTable fireTable = weapon->GetTable(kind);
            fireTable.SetShellWeight(CPodFloat(table.Number("shellWeight", 0.0, 10000.0)));
            weapon->SetTable(kind, fireTable);
        }
    }
}

// Builds one vehicle. Type, crew and fuel usage are required; armour, capacities, turret and
// carried weapons may be left out and then count as zero, false or none.
void ContentEstabReadVehicle(ContentEstabBuild& build, const ContentJson& source)
{
    source.CheckKeys({"name", "type", "crew", "frontArmour", "fuelUsage", "troopCapacity", "payloadCapacity", "turret",
                      "carries"});
    const std::string name = source.String("name");
    EstabVehicle* vehicle = build.builder.AddVehicle(
        name, ContentEstabCode(source, "type", 0, kEstabVehicleTypeCount - 1, GetVehicleTypeName),
        source.Int("crew", 0, 100), CPodFloat(source.Number("frontArmour", 0.0, 1000.0, 0.0)),
        CPodFloat(source.Number("fuelUsage", 0.0, 1000.0)));
    vehicle->SetTroopCapacity(source.Int("troopCapacity", 0, 1000, 0));
    // What the vehicle carries as a supply truck.
    vehicle->SetPayloadCapacity(CPodFloat(source.Int("payloadCapacity", 0, 100000, 0)));
    vehicle->SetHasTurret(source.Bool("turret", false));
    if (source.Has("carries"))
        for (const auto& [item, count] : source.Counts("carries", 20, 1, 100)) {
            // The "carries" object is fetched again only as the context for errors, so an unknown
            // weapon is reported under its own path, such as vehicles[0].carries.Machine Gun.
            const ContentJson carries = source.Object("carries");
            vehicle->SetSubEquipmentCount(ContentEstabFind(build.equipment, carries, item, item, "weapon"), count);
        }
    // Registered only after its carried items are resolved, so a vehicle cannot name itself among
    // them.
    ContentEstabAddName(build.equipment, source, name, static_cast<EstabEquipment*>(vehicle));
}

// One formation's record: how its men spread, the cohesion they keep on the
// move, and how it gives and takes fire by sector (front, the flanks, rear).
void ContentEstabReadFormation(CPodDatabase& database, std::array<bool, kEstabFormationTypeCount>& seen,
                               const ContentJson& source)
{
    source.CheckKeys({"type", "factor", "frontagePerMan", "depthPerMan", "sectors"});
    // No record describes the open or the absent formation: they take the
    // road column's.
    const std::int32_t type =
        ContentEstabCode(source, "type", kEstabFormationMob, kEstabFormationInSitu, GetFormationTypeName);
    // The flags belong to the caller and last for the whole list, which is how a repeat in a later
    // entry is noticed.
    if (seen[static_cast<std::size_t>(type)])
        source.Fail("type", "a second record of this formation");
    seen[static_cast<std::size_t>(type)] = true;
    auto* effects = new EstabFormationEffects();
    // The record joins the database first and is then filled in place through the pointer.
    database.AddObject(effects);
    effects->SetFormationType(type);
    effects->SetFactor(CPodFloat(source.Number("factor", 0.0, 1.0)));
    // The lower limit of 0.1 keeps frontage and depth above zero.
    effects->SetFrontagePerMan(CPodFloat(source.Number("frontagePerMan", 0.1, 100.0)));
    effects->SetDepthPerMan(CPodFloat(source.Number("depthPerMan", 0.1, 100.0)));
    std::int32_t sector = 0;
    // Minimum and maximum are the same, so the list must cover every sector. An entry's position
    // is its sector number, which makes the order front, flanks, rear binding.
    for (const ContentJson& entry :
         source.Objects("sectors", EstabFormationEffects::kSectorCount, EstabFormationEffects::kSectorCount)) {
        entry.CheckKeys({"fire", "exposure", "level"});
        effects->SetFiringFactor(sector, CPodFloat(entry.Number("fire", 0.0, 4.0)));
        effects->SetExposureFactor(sector, CPodFloat(entry.Number("exposure", 0.0, 4.0)));
        effects->SetSectorLevel(sector, entry.Int("level", 0, EstabFormationEffects::kMaxSectorLevel));
        ++sector;
    }
}

// Builds one force of the current side. Its equipment must already be registered, and
// build.iconColours must hold the colours of the side it belongs to.
void ContentEstabReadForce(ContentEstabBuild& build, const ContentJson& source)
{
    source.CheckKeys({"name", "arm", "subType", "size", "role", "symbol", "icon", "sizeMarker", "iconColours",
                      "strength", "move", "speeds", "target", "equipment", "capabilities"});
    const std::string name = source.String("name");
    const std::int32_t arm = ContentEstabCode(source, "arm", 0, kEstabArmCount - 1, GetArmName);
    // Each arm owns a block of one hundred sub-type codes: arm 2 searches 200 to 299. A sub-type
    // of another arm is therefore reported as unknown, even if its name exists.
    const std::int32_t subType = ContentEstabCode(source, "subType", arm * 100, arm * 100 + 99, GetSubTypeName);
    // Exactly two speeds are required, and AddForce takes them in the order written.
    const std::vector<double> speeds = source.Numbers("speeds", 2, 2, 0.0, 200.0);
    EstabForce* force = build.builder.AddForce(
        name, arm, subType, ContentEstabCode(source, "size", 0, kEstabSizeCount - 1, GetForceSizeName),
        ContentEstabCode(source, "role", 0, kEstabRoleCount - 1, GetForceRoleName), source.Int("symbol", 0, 255),
        source.Int("icon", 0, 255), source.Int("strength", 1, 100000),
        ContentEstabCode(source, "move", 0, kEstabMoveWheeled, ContentEstabMoveName), CPodFloat(speeds[0]),
        CPodFloat(speeds[1]));
    // A force's own colours replace the side's as a complete set.
    const ContentEstabIconColours colours =
        source.Has("iconColours") ? ContentEstabReadIconColours(source.Object("iconColours")) : build.iconColours;
    // The icon is edited as a local copy; nothing reaches the force until SetIcon below.
    EstabForceIcon icon = force->GetIcon();
    for (std::int32_t index = 0; index < EstabForceIcon::kColourCount; ++index)
        icon.SetColour(index, colours[static_cast<std::size_t>(index)]);
    // The marker its size gives, unless the force names its own (three bars
    // for a regiment, which no size gives).
    if (source.Has("sizeMarker"))
        icon.SetValue(EstabForceIcon::kSizeMarkerValue,
                      ContentEstabCode(source, "sizeMarker", 0, EstabForceIcon::kSizeMarkerCount - 1,
                                       GetSizeMarkerName));
    // Comes after both the colours and the marker, so that one write stores all changes.
    force->SetIcon(icon);
    // Without a "target" field the force keeps the class it got from AddForce.
    if (source.Has("target"))
        force->SetTargetClass(ContentEstabCode(source, "target", 0, kEstabTargetClassCount - 1, GetTargetClassName));
    // Serves as the error context for unknown items. The field is required, but an empty object is
    // accepted for a force without equipment.
    const ContentJson equipment = source.Object("equipment");
    for (const auto& [item, count] : source.Counts("equipment", 50, 1, 100000))
        force->SetEquipmentCount(ContentEstabFind(build.equipment, equipment, item, item, "weapon or vehicle"), count);
    if (source.Has("capabilities"))
        for (const std::string& task : source.Strings("capabilities", 0, kEstabTaskTypeCount)) {
            // -1 stands for "not found yet" and also ends the search loop once a code is set.
            std::int32_t taskType = -1;
            // "Dummy" is refused even where the task list has a type of that name, so it ends in
            // the same error as an unknown task.
            for (std::int32_t code = 0; code < kEstabTaskTypeCount && taskType < 0; ++code)
                if (task == GetTaskTypeName(code) && task != "Dummy")
                    taskType = code;
            if (taskType < 0)
                source.Fail("capabilities", "\"" + task + "\" is no task type");
            // Listed tasks are switched on; nothing here switches off a task that is left out.
            force->GetCapability(taskType).SetEnabled(true);
        }
    // Both computations run after the equipment and capabilities are set. Keep any new step that
    // changes those above them.
    force->ComputeSupplyNeeds();
    force->ComputeFirepower();
    ContentEstabAddName(build.index.forces, source, name, force);
}
} // namespace

std::string ContentEstabReader::GetFileName(const ContentJson& source)
{
    // Refuses a name with folder separators, one without the ".tve" ending, and one with nothing
    // before it.
    return source.FileName("file", ".tve");
}

// Fills the database and returns the sides and forces by name. The sections may stand in any order
// in the source, but they are read here in the order their references need.
ContentEstabReader::Index ContentEstabReader::Build(const ContentJson& source, CPodDatabase& database)
{
    source.CheckKeys({"file", "ammo", "weapons", "vehicles", "formations", "sides"});
    // Called only for its checks: a bad file name fails here, before any record is built.
    GetFileName(source);
    // The braces follow the member order builder, ammo, equipment, index; the icon colours take
    // their default until the first side is read.
    ContentEstabBuild build{EstabSampleBuilder(database), {}, {}, {}};
    for (const ContentJson& ammo : source.Objects("ammo", 1, kMaxRecords)) {
        ammo.CheckKeys({"name", "value", "batch"});
        const std::string name = ammo.String("name");
        ContentEstabAddName(build.ammo, ammo, name,
                            build.builder.AddAmmo(name, CPodFloat(ammo.Number("value", 0.0, 100000.0)),
                                                  ammo.Int("batch", 1, 1000000)));
    }
    // Needs the complete ammunition map, and must itself finish before vehicles and forces look up
    // weapons.
    for (const ContentJson& weapon : source.Objects("weapons", 1, kMaxRecords))
        ContentEstabReadWeapon(build, weapon);
    // The list may be empty, but the field has to be present, unlike "formations".
    for (const ContentJson& vehicle : source.Objects("vehicles", 0, kMaxRecords))
        ContentEstabReadVehicle(build, vehicle);
    if (source.Has("formations")) {
        // Lives outside the loop so that all formation entries share it.
        std::array<bool, kEstabFormationTypeCount> seen{};
        for (const ContentJson& formation : source.Objects("formations", 0, kEstabFormationTypeCount))
            ContentEstabReadFormation(database, seen, formation);
    }
    // An establishment has exactly two sides; one or three are refused.
    for (const ContentJson& side : source.Objects("sides", 2, 2)) {
        side.CheckKeys({"name", "nation", "nationTitle", "service", "ranks", "iconColours", "forces"});
        const std::string name = side.String("name");
        // Set before the side's forces are read, since they fall back on it. The next side
        // overwrites it.
        build.iconColours = ContentEstabReadIconColours(side.Object("iconColours"));
        EstabService* service = build.builder.AddSide(name, side.String("nation"), side.String("nationTitle", ""),
                                                      side.String("service"), side.Strings("ranks", 1, 20));
        // The service's rating factors and figures of the sample's armies.
        service->SetFactors(CPodFloat(0.1), CPodFloat(0.7));
        // Figures count from 1 and rise in steps of five: figure 1 gets 5, figure 3 gets 15.
        for (std::int32_t figure = 1; figure <= EstabService::kFigureCount; ++figure)
            service->SetFigure(figure, figure * 5);
        // Their staffs plan and pass orders in the standard times.
        for (std::int32_t table = 1; table <= EstabService::kTimeTableCount; ++table)
            for (std::int32_t size = 0; size < EstabService::kSizeClassCount; ++size)
                service->SetTime(table, size, EstabService::GetStandardTime(table, size));
        // The builder's current side is the one AddSide has just begun, so it is registered before
        // the loop moves on to the next side.
        ContentEstabAddName(build.index.sides, side, name, build.builder.GetCurrentSide());
        for (const ContentJson& force : side.Objects("forces", 1, kMaxRecords))
            ContentEstabReadForce(build, force);
    }
    // Only sides and forces go back to the caller; the ammunition and equipment maps end with this
    // call.
    return build.index;
}
