#pragma once

// Persistent test classes and a database for the lazy reference and iterator
// tests. They live in the tests' own registry (FakeObjectStore.h). Class IDs
// 92 and 102 stand in for the unit and crossing-point records of the game;
// the others sit in the 60s, away from the other tests' classes.

#include "FakeObjectStore.h"
#include "PodFileTestSupport.h"

#include "pod/CPodClassImp.h"
#include "pod/CPodDatabase.h"
#include "pod/CPodFactoryImp.h"
#include "pod/CPodIDPtr.h"
#include "pod/CPodIDPtrVector.h"

#include <cstdint>

class PtrTestDatabase : public CPodDatabase
{
public:
    PtrTestDatabase() : CPodDatabase(&TestRegistry()) {}
    ~PtrTestDatabase() override { Close(); }
    void Upgrade(std::int32_t) override {}
};

// A record holding one int32.
class ValueRecord : public CPodPersistent
{
public:
    void Serialize(CPodArchive& archive) override
    {
        CPodPersistent::Serialize(archive);
        archive.SerializeInt32(value);
    }
    std::int32_t value = 0;
};

// A concrete class with the given ID under Base, registered in the test registry.
template <std::int32_t ID, class Base>
class StandIn : public Base
{
public:
    static constexpr std::int32_t GetStaticClassID() { return ID; }
    static constexpr const char* GetStaticClassName() { return "StandIn"; }
    const CPodClass& GetClass() const override { return Descriptor(); }
    static const CPodClass& Descriptor()
    {
        static const CPodClassImp<StandIn, CPodFactoryImp<StandIn>> descriptor(Base::GetStaticClassID(),
                                                                               TestRegistry());
        return descriptor;
    }
};

// A unit-like record; its kind has one derived class (95), and an unrelated
// class (94) sits between the two.
using UnitStandIn = StandIn<92, ValueRecord>;
using UnrelatedStandIn = StandIn<94, ValueRecord>;
using DerivedUnitStandIn = StandIn<95, UnitStandIn>;
using CrossingPointStandIn = StandIn<102, ValueRecord>;

// The database a provider names: the tests set it.
inline CPodDatabase*& ForeignDatabaseSlot()
{
    static CPodDatabase* database = nullptr;
    return database;
}

inline CPodDatabase* ForeignDatabase()
{
    return ForeignDatabaseSlot();
}

// A record that refers to units in its own database and, through a provider,
// in a foreign one.
class HolderRecord : public CPodPersistent
{
public:
    static constexpr std::int32_t GetStaticClassID() { return 61; }
    static constexpr const char* GetStaticClassName() { return "HolderRecord"; }

    HolderRecord() : foreign(&ForeignDatabase), foreignList(&ForeignDatabase) {}

    void Serialize(CPodArchive& archive) override
    {
        CPodPersistent::Serialize(archive);
        local.Serialize(archive);
        foreign.Serialize(archive);
        foreignList.Serialize(archive);
    }
    const CPodClass& GetClass() const override { return Descriptor(); }
    static const CPodClass& Descriptor()
    {
        static const CPodClassImp<HolderRecord, CPodFactoryImp<HolderRecord>> descriptor(
            CPodPersistent::GetStaticClassID(), TestRegistry());
        return descriptor;
    }

    CPodIDPtr<UnitStandIn> local;
    CPodIDPtr<UnitStandIn> foreign;
    CPodIDPtrVector<UnitStandIn> foreignList;
};

inline void RegisterReferenceTestClasses()
{
    UnitStandIn::Descriptor();
    UnrelatedStandIn::Descriptor();
    DerivedUnitStandIn::Descriptor();
    CrossingPointStandIn::Descriptor();
    HolderRecord::Descriptor();
}

// Adds a new object with the given object ID and value to the database.
template <class T>
T* AddTestObject(CPodDatabase& database, std::int32_t objectID, std::int32_t value)
{
    auto* object = new T;
    object->SetObjectID(objectID);
    object->value = value;
    database.AddObject(object);
    return object;
}
