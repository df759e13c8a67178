#pragma once

#include "estab/EstabFireTable.h"
#include "pod/CPodFloat.h"

#include <cstdint>
#include <initializer_list>
#include <string>

class CPodDatabase;
class EstabAmmo;
class EstabForce;
class EstabNation;
class EstabService;
class EstabSide;
class EstabVehicle;
class EstabWeapon;

// Builds a small, complete order of battle into a database: one side, one
// nation, one service with ranks, three kinds of ammunition, five weapons, two
// vehicles, and an infantry battalion, a tank company and an artillery battery
// with their derived figures computed. The figures are invented but of the
// right order. Tests and the game's sample content start from it.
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

    // Building blocks, each adding one record to the database.
    EstabAmmo* AddAmmo(const std::string& name, CPodFloat value, std::int32_t batchSize);
    EstabWeapon* AddWeapon(const std::string& name, std::int32_t weaponType, std::int32_t fireType,
                           std::int32_t crew, std::int32_t muzzleVelocity, bool mustDeploy);
    // Sets one fire table: its ammunition, standard load, normal rate (slow
    // and rapid at half and one and a half times), minimum range, burst
    // radius and range points.
    static void SetFireTable(EstabWeapon& weapon, std::int32_t kind, EstabAmmo* ammo, std::int32_t standardLoad,
                             CPodFloat normalRate, std::int32_t minRange, std::int32_t burstRadius,
                             std::initializer_list<Point> points);
    EstabVehicle* AddVehicle(const std::string& name, std::int32_t vehicleType, std::int32_t crew,
                             CPodFloat frontArmour, CPodFloat fuelUsage);
    // A force of the service, its equipment listed, its figures computed.
    EstabForce* AddForce(const std::string& name, std::int32_t arm, std::int32_t subType, std::int32_t size,
                         std::int32_t role, std::int32_t symbol, std::int32_t iconType, std::int32_t fullStrength,
                         std::int32_t moveType, CPodFloat speed0, CPodFloat speed1);

private:
    CPodDatabase& m_database;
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
};
