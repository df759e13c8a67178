#pragma once

#include "estab/EstabFireTable.h"
#include "pod/CPodFloat.h"

#include <cstdint>
#include <initializer_list>
#include <span>
#include <string>
#include <vector>

class CPodDatabase;
class EstabAmmo;
class EstabForce;
class EstabNation;
class EstabService;
class EstabSide;
class EstabVehicle;
class EstabWeapon;

// Builds a small, complete order of battle into a database: two sides, each
// with one nation and one service with ranks; three kinds of ammunition, five
// weapons, two vehicles; for the first side an infantry battalion, a tank
// company, an artillery battery, a brigade headquarters and a supply base, for
// the second a rifle battalion, an armour company, a gun battery, a regiment
// headquarters and a supply depot, all with their derived figures computed.
// The figures are invented but of the right order. Tests start from it; the
// game's sample content is read through the same building blocks.
//
// The records belong to the database; the pointers stay valid while it holds them.
class EstabSampleBuilder
{
public:
    // One range point of a fire table: range (m), accuracy, penetration (mm).
    struct Point
    {
        std::int32_t range;
        double accuracy;
        double penetration = 0.0;
    };

    explicit EstabSampleBuilder(CPodDatabase& database);

    // Adds every record once; a second call adds nothing.
    void Build();

    EstabSide* GetSide() const noexcept { return m_side; }
    EstabNation* GetNation() const noexcept { return m_nation; }
    EstabService* GetService() const noexcept { return m_service; }
    EstabAmmo* GetSmallArmsAmmo() const noexcept { return m_smallArmsAmmo; }
    EstabAmmo* GetArmourPiercingAmmo() const noexcept { return m_armourPiercingAmmo; }
    EstabAmmo* GetHighExplosiveAmmo() const noexcept { return m_highExplosiveAmmo; }
    EstabWeapon* GetRifle() const noexcept { return m_rifle; }
    EstabWeapon* GetMachineGun() const noexcept { return m_machineGun; }
    EstabWeapon* GetAntiTankGun() const noexcept { return m_antiTankGun; }
    EstabWeapon* GetHowitzer() const noexcept { return m_howitzer; }
    EstabWeapon* GetMortar() const noexcept { return m_mortar; }
    EstabVehicle* GetTruck() const noexcept { return m_truck; }
    EstabVehicle* GetTank() const noexcept { return m_tank; }
    EstabForce* GetInfantryBattalion() const noexcept { return m_infantryBattalion; }
    EstabForce* GetTankCompany() const noexcept { return m_tankCompany; }
    EstabForce* GetArtilleryBattery() const noexcept { return m_artilleryBattery; }
    EstabForce* GetHeadquarters() const noexcept { return m_headquarters; }
    EstabForce* GetSupplyBase() const noexcept { return m_supplyBase; }
    EstabSide* GetSecondSide() const noexcept { return m_secondSide; }
    EstabForce* GetSecondInfantryBattalion() const noexcept { return m_secondInfantryBattalion; }

    // Building blocks, each adding one record to the database.
    // A side with one nation and one service holding the ranks (lowest
    // first); the forces added after it join that service. After Build,
    // forces join the first side's service.
    EstabService* AddSide(const std::string& sideName, const std::string& nationName, const std::string& nationTitle,
                          const std::string& serviceName, const std::vector<std::string>& ranks);
    // The side and nation of the last AddSide.
    EstabSide* GetCurrentSide() const noexcept { return m_currentSide; }
    EstabAmmo* AddAmmo(const std::string& name, CPodFloat value, std::int32_t batchSize);
    EstabWeapon* AddWeapon(const std::string& name, std::int32_t weaponType, std::int32_t fireType,
                           std::int32_t crew, std::int32_t muzzleVelocity, bool mustDeploy);
    // Sets one fire table: its ammunition, standard load, normal rate (slow
    // and rapid at half and one and a half times), minimum range, burst
    // radius and range points.
    static void SetFireTable(EstabWeapon& weapon, std::int32_t kind, EstabAmmo* ammo, std::int32_t standardLoad,
                             CPodFloat normalRate, std::int32_t minRange, std::int32_t burstRadius,
                             std::initializer_list<Point> points);
    // At most six points are kept: a fire table has no room for more.
    static void SetFireTable(EstabWeapon& weapon, std::int32_t kind, EstabAmmo* ammo, std::int32_t standardLoad,
                             CPodFloat normalRate, std::int32_t minRange, std::int32_t burstRadius,
                             std::span<const Point> points);
    EstabVehicle* AddVehicle(const std::string& name, std::int32_t vehicleType, std::int32_t crew,
                             CPodFloat frontArmour, CPodFloat fuelUsage);
    // A force of the service, its equipment listed, its figures computed.
    EstabForce* AddForce(const std::string& name, std::int32_t arm, std::int32_t subType, std::int32_t size,
                         std::int32_t role, std::int32_t symbol, std::int32_t iconType, std::int32_t fullStrength,
                         std::int32_t moveType, CPodFloat speed0, CPodFloat speed1);

private:
    void BuildSecondSide();

    CPodDatabase& m_database;
    EstabSide* m_currentSide = nullptr;
    EstabNation* m_currentNation = nullptr;
    EstabService* m_currentService = nullptr;
    EstabSide* m_side = nullptr;
    EstabNation* m_nation = nullptr;
    EstabService* m_service = nullptr;
    EstabAmmo* m_smallArmsAmmo = nullptr;
    EstabAmmo* m_armourPiercingAmmo = nullptr;
    EstabAmmo* m_highExplosiveAmmo = nullptr;
    EstabWeapon* m_rifle = nullptr;
    EstabWeapon* m_machineGun = nullptr;
    EstabWeapon* m_antiTankGun = nullptr;
    EstabWeapon* m_howitzer = nullptr;
    EstabWeapon* m_mortar = nullptr;
    EstabVehicle* m_truck = nullptr;
    EstabVehicle* m_tank = nullptr;
    EstabForce* m_infantryBattalion = nullptr;
    EstabForce* m_tankCompany = nullptr;
    EstabForce* m_artilleryBattery = nullptr;
    EstabForce* m_headquarters = nullptr;
    EstabForce* m_supplyBase = nullptr;
    EstabSide* m_secondSide = nullptr;
    EstabForce* m_secondInfantryBattalion = nullptr;
};
