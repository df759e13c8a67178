#pragma once

// What the unit tests stand on: an establishment database with the sample
// order of battle, held by a game or editing document; the current scenario,
// whose clock the load-time repairs read; a scenario database in a temporary
// file; and the round trip of that database through the file at a chosen
// data version. The scenario root stays outside the database, so that the
// units of every data version are read against the same clock.

#include "app/ScenarioDocument.h"
#include "estab/EstabVehicle.h"
#include "foundation/FPSystem.h"
#include "estab/EstabForce.h"
#include "estab/EstabPodDatabase.h"
#include "estab/EstabSampleBuilder.h"
#include "forces/ScenRealForce.h"
#include "forces/ScenUnitAmmo.h"
#include "forces/ScenUnitEquipment.h"
#include "intel/ScenIntelEnemyForce.h"
#include "scenario/ScenPodDatabase.h"
#include "scenario/ScenScenario.h"
#include "scenario/ScenVersions.h"
#include "pod/CPtr.h"

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <unistd.h>

// A scenario database whose object reads can be rewritten on the way in, for
// the tests of damaged files.
class ForceTestScenarioDatabase : public ScenPodDatabase
{
public:
    using ByteEditor = std::function<void(std::int32_t classID, std::int32_t objectID, std::vector<std::uint8_t>&)>;

    bool ReadObjectData(std::int32_t classID, std::int32_t objectID, std::vector<std::uint8_t>& bytes) override
    {
        if (!ScenPodDatabase::ReadObjectData(classID, objectID, bytes))
            return false;
        if (editor)
            editor(classID, objectID, bytes);
        return true;
    }

    ByteEditor editor;
};

// Counts the system beeps while it lives (a refused load sounds one).
class ForceTestBeeps : public FPSystem
{
public:
    ForceTestBeeps() { SetSystemImp(this); }
    ~ForceTestBeeps() override { SetSystemImp(nullptr); }
    ForceTestBeeps(const ForceTestBeeps&) = delete;
    ForceTestBeeps& operator=(const ForceTestBeeps&) = delete;
    void ProcessMessages() override {}
    void Beep() override { ++beeps; }
    int beeps = 0;
};

class ForceTestWorld
{
public:
    static constexpr std::int32_t kScenarioMinute = 60000;

    explicit ForceTestWorld(ScenarioDocument::Kind kind = ScenarioDocument::Kind::Game) : document(kind)
    {
        builder.Build();
        document.SetEstabDatabase(&estabDatabase);
        static std::atomic<int> counter{0};
        scenario->SetCurrentTime(FPDateTime(kScenarioMinute));
        path = (std::filesystem::temp_directory_path() /
                ("forces-test-" + std::to_string(::getpid()) + "-" + std::to_string(counter++) + ".tvs"))
                   .string();
        NewScenario();
    }

    ~ForceTestWorld()
    {
        scenarioDatabase.reset();
        std::error_code ignored;
        std::filesystem::remove(path, ignored);
        std::filesystem::remove(path + ".index", ignored);
    }

    ForceTestWorld(const ForceTestWorld&) = delete;
    ForceTestWorld& operator=(const ForceTestWorld&) = delete;

    // A fresh, empty scenario database.
    void NewScenario()
    {
        scenarioDatabase.reset();
        scenarioDatabase = std::make_unique<ForceTestScenarioDatabase>();
    }

    template <class T>
    T* Add()
    {
        T* object = new T();
        scenarioDatabase->AddObject(object);
        return object;
    }

    ScenRealForce* AddUnit(EstabForce* estab, std::int32_t personnel = 0)
    {
        auto* unit = Add<ScenRealForce>();
        unit->SetEstab(estab);
        if (personnel != 0)
            unit->SetPersonnel(personnel);
        return unit;
    }

    // Gives the unit everything its establishment lists, as the check of a
    // scenario's units at the start gives it: its weapons and vehicles with
    // the firepower they make, its ammunition, fuel and basics.
    static void EquipAsEstablished(ScenRealForce& unit)
    {
        const EstabForce* estab = unit.GetEstab();
        if (estab == nullptr)
            return;
        CPodVector<ScenUnitEquipment> equipment;
        for (const EstabUnitEquipment& item : estab->GetEquipmentList())
            equipment.emplace_back(item.GetEquipment(), item.GetCount());
        unit.SetEquipment(equipment);
        CPodVector<ScenUnitAmmo> ammo;
        for (const EstabUnitAmmo& item : estab->GetAmmoList())
            ammo.emplace_back(item.GetAmmo(), item.GetQuantity());
        unit.SetAmmo(ammo);
        unit.SetFuelQuantity(estab->GetFuelNeed());
        unit.SetBasicsQuantity(estab->GetBasicSupplyNeed());
        unit.RecomputeEquipment();
    }

    // Writes the scenario database at the data version and opens it again.
    // An editor, when given, rewrites object reads.
    void WriteAndReopen(std::int32_t version = ScenVersions::kScenVersionCurrent,
                        ForceTestScenarioDatabase::ByteEditor editor = {})
    {
        ASSERT_TRUE(scenarioDatabase->Create(path, version, 256));
        Reopen(version, std::move(editor));
    }

    // Opens the file last written again.
    void Reopen(std::int32_t version = ScenVersions::kScenVersionCurrent,
                ForceTestScenarioDatabase::ByteEditor editor = {})
    {
        scenarioDatabase.reset();
        scenarioDatabase = std::make_unique<ForceTestScenarioDatabase>();
        scenarioDatabase->editor = std::move(editor);
        ASSERT_TRUE(scenarioDatabase->Open(path, CPodDatabase::kModeReadWrite));
        ASSERT_EQ(scenarioDatabase->GetDataVersion(), version);
    }

    // A unit whose equipment list ends with a vehicle that has since been
    // deleted from the establishment database: a broken reference.
    ScenRealForce* AddUnitWithDeletedItem(EstabForce* estab, std::int32_t personnel,
                                          CPodVector<ScenUnitEquipment> equipment = {})
    {
        ScenRealForce* unit = AddUnit(estab, personnel);
        EstabVehicle* gone = builder.AddVehicle("Gone", kEstabVehicleTruck, 1, CPodFloat(), CPodFloat(1));
        equipment.emplace_back(gone, 2);
        unit->SetEquipment(equipment);
        gone->Delete();
        return unit;
    }

    template <class T>
    T* Get(std::int32_t objectID)
    {
        return dynamic_cast<T*>(scenarioDatabase->GetObject(T::GetStaticClassID(), objectID));
    }

    ScenRealForce* GetUnit(std::int32_t objectID) { return Get<ScenRealForce>(objectID); }

    EstabPodDatabase estabDatabase;
    EstabSampleBuilder builder{estabDatabase};
    ScenarioDocument document;
    // The current scenario while the world lives.
    CPtr<ScenScenario> scenario{new ScenScenario()};
    std::string path;
    std::unique_ptr<ForceTestScenarioDatabase> scenarioDatabase;
};
