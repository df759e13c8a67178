/*
 * Fills a database with a small sample establishment, using building blocks that callers can also
 * use on their own. Each block creates one kind of record, hands it to the database and returns a
 * plain pointer for further setup. Build runs the blocks in dependency order: ammunition before
 * the fire tables that name it, weapons before the tank and the forces that carry them. AddSide
 * moves a shared "current" side, nation and service, and AddForce attaches each new force to that
 * current service. Build therefore has to put the current pointers back once the second side is
 * done.
 */
#include "estab/EstabSampleBuilder.h"

#include "estab/EstabAmmo.h"
#include "estab/EstabForce.h"
#include "estab/EstabNation.h"
#include "estab/EstabService.h"
#include "estab/EstabSide.h"
#include "estab/EstabVehicle.h"
#include "estab/EstabWeapon.h"
#include "pod/CPodDatabase.h"

// Only keeps a reference, so the database must outlive the builder. Nothing is added until Build
// or one of the building blocks is called.
EstabSampleBuilder::EstabSampleBuilder(CPodDatabase& database) : m_database(database)
{
}

EstabAmmo* EstabSampleBuilder::AddAmmo(const std::string& name, CPodFloat value, std::int32_t batchSize)
{
    // The record is allocated here but belongs to the database from AddObject on; callers must not
    // delete the pointer they get back. The other Add methods follow the same pattern.
    auto* ammo = new EstabAmmo;
    m_database.AddObject(ammo);
    ammo->SetName(name);
    ammo->SetValue(value);
    ammo->SetBatchSize(batchSize);
    return ammo;
}

// Gives the weapon its general properties only. It has no fire table from here; each kind of fire
// needs its own SetFireTable call afterwards.
EstabWeapon* EstabSampleBuilder::AddWeapon(const std::string& name, std::int32_t weaponType, std::int32_t fireType,
                                           std::int32_t crew, std::int32_t muzzleVelocity, bool mustDeploy)
{
    auto* weapon = new EstabWeapon;
    m_database.AddObject(weapon);
    weapon->SetName(name);
    weapon->SetWeaponType(weaponType);
    weapon->SetFireType(fireType);
    weapon->SetCrew(crew);
    weapon->SetMuzzleVelocity(muzzleVelocity);
    weapon->SetMustDeployToFire(mustDeploy);
    return weapon;
}

void EstabSampleBuilder::SetFireTable(EstabWeapon& weapon, std::int32_t kind, EstabAmmo* ammo,
                                      std::int32_t standardLoad, CPodFloat normalRate, std::int32_t minRange,
                                      std::int32_t burstRadius, std::initializer_list<Point> points)
{
    // Naming the span type picks the other overload instead of calling this one again. The span
    // only views the list's own array, which lasts until the caller's statement ends, so the
    // points must be used up within this call.
    SetFireTable(weapon, kind, ammo, standardLoad, normalRate, minRange, burstRadius,
                 std::span<const Point>(points.begin(), points.size()));
}

void EstabSampleBuilder::SetFireTable(EstabWeapon& weapon, std::int32_t kind, EstabAmmo* ammo,
                                      std::int32_t standardLoad, CPodFloat normalRate, std::int32_t minRange,
                                      std::int32_t burstRadius, std::span<const Point> points)
{
    // The table is filled completely as a local object before the weapon receives it, so a call
    // replaces the whole table of that kind rather than single values in it.
    EstabFireTable table;
    table.SetStandardLoad(standardLoad);
    table.SetMinRange(minRange);
    // Rate slots 0, 1 and 2 are slow, normal and rapid. A normal rate of 20, as for the rifle,
    // gives 10, 20 and 30.
    table.SetRate(0, normalRate / 2);
    table.SetRate(1, normalRate);
    table.SetRate(2, normalRate * 1.5);
    table.SetBurstRadius(burstRadius);
    std::int32_t index = 0;
    // Points fill the slots from 0 in the order given and are not sorted here, so callers list
    // them by rising range. Surplus points are dropped without an error, and slots beyond the last
    // point keep what a new table holds.
    for (const Point& point : points) {
        if (index >= EstabFireTable::kPointCount)
            break;
        table.SetPoint(index++, EstabRangePoint{point.range, CPodFloat(point.accuracy), CPodFloat(point.penetration)});
    }
    weapon.SetTable(kind, table);
    // The ammunition link is kept by the weapon under the same kind number, not inside the table,
    // so both calls must use the same kind.
    weapon.SetTableAmmo(kind, ammo);
}

EstabVehicle* EstabSampleBuilder::AddVehicle(const std::string& name, std::int32_t vehicleType, std::int32_t crew,
                                             CPodFloat frontArmour, CPodFloat fuelUsage)
{
    auto* vehicle = new EstabVehicle;
    m_database.AddObject(vehicle);
    vehicle->SetName(name);
    vehicle->SetVehicleType(vehicleType);
    vehicle->SetCrew(crew);
    // Only armour slot 0, the front, and fuel usage slot 1 are written. The other slots keep a new
    // vehicle's values, and a caller that needs them sets them on the returned pointer.
    vehicle->SetArmour(0, frontArmour);
    vehicle->SetFuelUsage(1, fuelUsage);
    return vehicle;
}

// Creates a force without equipment. The caller adds the equipment counts next and then calls
// ComputeSupplyNeeds and ComputeFirepower, because neither is run here.
EstabForce* EstabSampleBuilder::AddForce(const std::string& name, std::int32_t arm, std::int32_t subType,
                                         std::int32_t size, std::int32_t role, std::int32_t symbol,
                                         std::int32_t iconType, std::int32_t fullStrength, std::int32_t moveType,
                                         CPodFloat speed0, CPodFloat speed1)
{
    auto* force = new EstabForce;
    m_database.AddObject(force);
    force->SetName(name);
    force->SetArm(arm);
    force->SetSubType(subType);
    force->SetSize(size);
    force->SetRole(role);
    // This is a copy of the icon, so the changes below reach the force only through SetIcon.
    // Starting from the force's own icon keeps the values not set here, including the size marker
    // when GetSizeMarkerOfSize answers a negative number.
    EstabForceIcon icon = force->GetIcon();
    // The symbol shows the unit's echelon; a new icon's marker is a company's.
    if (const std::int32_t marker = GetSizeMarkerOfSize(size); marker >= 0)
        icon.SetValue(EstabForceIcon::kSizeMarkerValue, marker);
    icon.SetValue(2, symbol);
    icon.SetValue(3, iconType);
    force->SetIcon(icon);
    force->SetFullStrength(fullStrength);
    force->SetMoveType(moveType);
    force->SetSpeed(0, speed0);
    force->SetSpeed(1, speed1);
    // Before the first AddSide there is no current service. The force is then still added to the
    // database, but belongs to no service.
    if (m_currentService != nullptr)
        m_currentService->AddForce(force);
    return force;
}

// Builds the chain from the top down: the side takes the nation, the nation takes the service, and
// each record is in the database before it is linked.
EstabService* EstabSampleBuilder::AddSide(const std::string& sideName, const std::string& nationName,
                                          const std::string& nationTitle, const std::string& serviceName,
                                          const std::vector<std::string>& ranks)
{
    auto* side = new EstabSide;
    m_database.AddObject(side);
    side->SetName(sideName);
    auto* nation = new EstabNation;
    m_database.AddObject(nation);
    nation->SetName(nationName);
    nation->SetThirdText(nationTitle);
    side->AddNation(nation);
    auto* service = new EstabService;
    m_database.AddObject(service);
    service->SetName(serviceName);
    nation->AddService(service);
    for (const std::string& rank : ranks)
        service->AddRank(EstabRank(rank, ""));
    // From here on AddForce uses the new service. Only the service is returned, so a caller that
    // also wants the side reads it from GetCurrentSide before the next AddSide.
    m_currentSide = side;
    m_currentNation = nation;
    m_currentService = service;
    return service;
}

void EstabSampleBuilder::Build()
{
    // m_side doubles as the "already built" mark. It is set only below, so sides a caller added
    // through AddSide beforehand do not stop the build.
    if (m_side != nullptr)
        return;

    m_service = AddSide("Western Allies", "Estmark", "Kingdom of Estmark", "Estmark Army",
                        {"Private", "Corporal", "Sergeant", "Lieutenant", "Captain", "Major"});
    // AddSide has just set the current pointers; they are saved now because BuildSecondSide will
    // overwrite them.
    m_side = m_currentSide;
    m_nation = m_currentNation;
    m_service->SetFactors(CPodFloat(0.1), CPodFloat(0.7));
    // Figures count from 1 and become 5, 10, 15, 20, 25 and 30. Figure 4, the fire shift speed, is
    // thus 20; it must stay above 0, or a saved service is marked as failed when it is loaded.
    for (std::int32_t figure = 1; figure <= EstabService::kFigureCount; ++figure)
        m_service->SetFigure(figure, figure * 5);

    // Three kinds serve five weapons: the rifle and machine gun share the ball ammunition, the
    // howitzer and mortar share the shell.
    m_smallArmsAmmo = AddAmmo("7.9mm Ball", CPodFloat(0.025), 1000);
    m_armourPiercingAmmo = AddAmmo("75mm AP", CPodFloat(6.8), 10);
    m_highExplosiveAmmo = AddAmmo("HE Shell", CPodFloat(14.5), 10);

    m_rifle = AddWeapon("Rifle", kEstabWeaponSmallArm, kEstabFireAntiPersonnel, 1, 760, false);
    // Four points fill slots 0 to 3, with accuracy falling from 1.0 at 100 m to 0.05 at 800 m.
    // Penetration is left out and so takes its default of 0.
    SetFireTable(*m_rifle, kEstabTableAntiPersonnel, m_smallArmsAmmo, 100, CPodFloat(20), 0, 0,
                 {{100, 1.0}, {300, 0.6}, {600, 0.25}, {800, 0.05}});
    m_machineGun = AddWeapon("Machine Gun", kEstabWeaponSmallArm, kEstabFireAntiPersonnel, 2, 755, false);
    SetFireTable(*m_machineGun, kEstabTableAntiPersonnel, m_smallArmsAmmo, 1500, CPodFloat(150), 0, 0,
                 {{100, 1.0}, {500, 0.6}, {1000, 0.3}, {1500, 0.12}, {2000, 0.04}});
    m_antiTankGun = AddWeapon("75mm Anti-Tank Gun", kEstabWeaponGun, kEstabFireAntiArmour, 5, 790, true);
    // The only table here with penetration values: 110 mm at 100 m, falling to 50 mm at 2000 m.
    // Its rates come out as 5, 10 and 15.
    SetFireTable(*m_antiTankGun, kEstabTableAntiArmour, m_armourPiercingAmmo, 40, CPodFloat(10), 0, 0,
                 {{100, 0.9, 110}, {500, 0.7, 95}, {1000, 0.5, 80}, {1500, 0.3, 65}, {2000, 0.15, 50}});
    m_howitzer = AddWeapon("105mm Howitzer", kEstabWeaponGun, kEstabFireAntiPersonnel, 8, 470, true);
    SetFireTable(*m_howitzer, kEstabTableAntiPersonnel, m_highExplosiveAmmo, 20, CPodFloat(4), 0, 25,
                 {{100, 0.7}, {500, 0.5}, {1000, 0.3}});
    // A second table under another kind, beside the direct one above. Bombardment starts at 500 m
    // and reaches 10000 m, while the direct table has no minimum range and ends at 1000 m.
    SetFireTable(*m_howitzer, kEstabTableBombard, m_highExplosiveAmmo, 60, CPodFloat(4), 500, 25,
                 {{1000, 0.8}, {5000, 0.6}, {10000, 0.4}});
    m_mortar = AddWeapon("81mm Mortar", kEstabWeaponMortar, kEstabFireAntiPersonnel, 3, 200, false);
    SetFireTable(*m_mortar, kEstabTableAntiPersonnel, m_highExplosiveAmmo, 30, CPodFloat(12), 0, 15,
                 {{100, 0.8}, {1000, 0.6}, {3000, 0.4}});
    SetFireTable(*m_mortar, kEstabTableBombard, m_highExplosiveAmmo, 30, CPodFloat(12), 100, 15,
                 {{500, 0.8}, {1500, 0.6}, {3000, 0.4}});

    m_truck = AddVehicle("3-ton Truck", kEstabVehicleTruck, 1, CPodFloat(), CPodFloat(8));
    m_truck->SetTroopCapacity(20);
    m_tank = AddVehicle("Medium Tank", kEstabVehicleTank, 5, CPodFloat(50), CPodFloat(20));
    m_tank->SetHasTurret(true);
    // The tank carries one machine gun as sub-equipment, so the weapon must exist before this
    // line.
    m_tank->SetSubEquipmentCount(m_machineGun, 1);

    m_infantryBattalion = AddForce("Infantry Battalion", kEstabArmInfantry, 1, kEstabSizeBattalion, kEstabRoleLine,
                                   22, 14, 600, kEstabMoveFoot, CPodFloat(4), CPodFloat(3));
    m_infantryBattalion->SetEquipmentCount(m_rifle, 450);
    m_infantryBattalion->SetEquipmentCount(m_machineGun, 30);
    m_infantryBattalion->SetEquipmentCount(m_mortar, 6);
    m_infantryBattalion->SetEquipmentCount(m_antiTankGun, 2);
    // Ten trucks of capacity 20 hold 200 of the 600 men; the battalion's move type is on foot.
    m_infantryBattalion->SetEquipmentCount(m_truck, 10);

    m_tankCompany = AddForce("Tank Company", kEstabArmArmour, 101, kEstabSizeCompany, kEstabRoleLine, 4, 0, 80,
                             kEstabMoveTracked, CPodFloat(30), CPodFloat(18));
    m_tankCompany->SetEquipmentCount(m_tank, 14);
    m_tankCompany->SetEquipmentCount(m_truck, 4);
    m_tankCompany->SetEquipmentCount(m_rifle, 6);
    // Set explicitly for the two tank units only; the other forces keep the target class a new
    // force has.
    m_tankCompany->SetTargetClass(kEstabTargetHard);

    m_artilleryBattery = AddForce("Field Battery", kEstabArmArtillery, 215, kEstabSizeCompany, kEstabRoleSupport, 9,
                                  4, 100, kEstabMoveWheeled, CPodFloat(35), CPodFloat(20));
    m_artilleryBattery->SetEquipmentCount(m_howitzer, 4);
    m_artilleryBattery->SetEquipmentCount(m_truck, 6);
    m_artilleryBattery->SetEquipmentCount(m_rifle, 20);
    m_artilleryBattery->SetEquipmentCount(m_machineGun, 2);
    // Both tasks are enabled only for the two batteries. The infantry battalion's capabilities
    // stay as created, although its mortars have a bombard table too.
    m_artilleryBattery->GetCapability(kEstabTaskBombard).SetEnabled(true);
    m_artilleryBattery->GetCapability(kEstabTaskOnCallSupport).SetEnabled(true);

    m_headquarters = AddForce("Brigade HQ", kEstabArmInfantry, 18, kEstabSizeBrigade, kEstabRoleHQ, 1, 0, 150,
                              kEstabMoveWheeled, CPodFloat(30), CPodFloat(20));
    m_headquarters->SetEquipmentCount(m_rifle, 120);
    m_headquarters->SetEquipmentCount(m_machineGun, 4);
    m_headquarters->SetEquipmentCount(m_truck, 12);

    m_supplyBase = AddForce("Supply Base", kEstabArmLogistics, 301, kEstabSizeBattalion, kEstabRoleBase, 30, 0, 200,
                            kEstabMoveWheeled, CPodFloat(30), CPodFloat(20));
    m_supplyBase->SetEquipmentCount(m_rifle, 150);
    m_supplyBase->SetEquipmentCount(m_truck, 60);

    // Runs after the last equipment count, so that the derived figures are computed from finished
    // lists. A force added to the sample must also be added to this loop.
    for (EstabForce* force : {m_infantryBattalion, m_tankCompany, m_artilleryBattery, m_headquarters, m_supplyBase}) {
        force->ComputeSupplyNeeds();
        force->ComputeFirepower();
    }
    // Must follow the creation of weapons and vehicles, since the second side's forces use the
    // same records.
    BuildSecondSide();
    // Forces added later join the first side, as callers expect of the sample.
    m_currentSide = m_side;
    m_currentNation = m_nation;
    m_currentService = m_service;
}

// Adds no ammunition, weapons or vehicles of its own. Only the side and the infantry battalion are
// kept in members; the other forces are reached through the service's force list.
void EstabSampleBuilder::BuildSecondSide()
{
    EstabService* service = AddSide("Central Powers", "Varnland", "Republic of Varnland", "Varnland Army",
                                    {"Soldier", "Corporal", "Sergeant", "Lieutenant", "Captain", "Major"});
    m_secondSide = m_currentSide;
    service->SetFactors(CPodFloat(0.1), CPodFloat(0.7));
    for (std::int32_t figure = 1; figure <= EstabService::kFigureCount; ++figure)
        service->SetFigure(figure, figure * 5);

    m_secondInfantryBattalion = AddForce("Rifle Battalion", kEstabArmInfantry, 1, kEstabSizeBattalion,
                                         kEstabRoleLine, 22, 14, 650, kEstabMoveFoot, CPodFloat(4), CPodFloat(3));
    // Stronger than the first side's battalion, with 500 rifles against 450, but without trucks.
    m_secondInfantryBattalion->SetEquipmentCount(m_rifle, 500);
    m_secondInfantryBattalion->SetEquipmentCount(m_machineGun, 36);
    m_secondInfantryBattalion->SetEquipmentCount(m_mortar, 6);
    m_secondInfantryBattalion->SetEquipmentCount(m_antiTankGun, 3);

    EstabForce* armour = AddForce("Armour Company", kEstabArmArmour, 101, kEstabSizeCompany, kEstabRoleLine, 4, 0, 75,
                                  kEstabMoveTracked, CPodFloat(28), CPodFloat(16));
    armour->SetEquipmentCount(m_tank, 12);
    armour->SetEquipmentCount(m_truck, 3);
    armour->SetTargetClass(kEstabTargetHard);

    EstabForce* battery = AddForce("Gun Battery", kEstabArmArtillery, 215, kEstabSizeCompany, kEstabRoleSupport, 9,
                                   4, 110, kEstabMoveWheeled, CPodFloat(30), CPodFloat(18));
    battery->SetEquipmentCount(m_howitzer, 4);
    battery->SetEquipmentCount(m_truck, 6);
    battery->SetEquipmentCount(m_rifle, 24);
    battery->GetCapability(kEstabTaskBombard).SetEnabled(true);
    battery->GetCapability(kEstabTaskOnCallSupport).SetEnabled(true);

    EstabForce* headquarters = AddForce("Regiment HQ", kEstabArmInfantry, 18, kEstabSizeBrigade, kEstabRoleHQ, 1, 0,
                                        140, kEstabMoveWheeled, CPodFloat(30), CPodFloat(20));
    headquarters->SetEquipmentCount(m_rifle, 110);
    headquarters->SetEquipmentCount(m_truck, 10);

    EstabForce* depot = AddForce("Supply Depot", kEstabArmLogistics, 301, kEstabSizeBattalion, kEstabRoleBase, 30, 0,
                                 180, kEstabMoveWheeled, CPodFloat(30), CPodFloat(20));
    depot->SetEquipmentCount(m_rifle, 120);
    depot->SetEquipmentCount(m_truck, 50);

    // The second side needs its own pass, because the loop in Build covers only the first side's
    // five forces.
    for (EstabForce* force : {m_secondInfantryBattalion, armour, battery, headquarters, depot}) {
        force->ComputeSupplyNeeds();
        force->ComputeFirepower();
    }
}
