/*
 * Lets a test run network actions against a small fake game and compare the outcome as plain
 * strings and byte vectors. Constructing the context fills its store with two players and a force
 * and makes itself the current game context; destroying it clears that again. Effect calls made on
 * the context then append lines to one list, and the reports first look up the force in the store.
 * The two fake classes take their descriptors from function-local statics that share one registry.
 * The plan payload reads and writes through a single routine, so its stream layout is defined in
 * one place.
 */
#pragma once

// Test support of the network layer: byte helpers, a stand-in human player in
// a small object store, a recording game context and a plan payload.

#include "foundation/ByteBuffer.h"
#include "net/GNGameContext.h"
#include "net/GNPlanPayload.h"
#include "net/NetFieldLimits.h"
#include "pod/CPodAbstractFactoryImp.h"
#include "pod/CPodArchive.h"
#include "pod/CPodClassImp.h"
#include "pod/CPodClassRegistry.h"
#include "pod/CPodFactoryImp.h"
#include "pod/CPodObjectStore.h"
#include "pod/CPodPersistent.h"
#include "pod/CPtr.h"
#include "scenario/ScenClassIds.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

using Bytes = std::vector<std::uint8_t>;

inline Bytes BufferBytes(const ByteBuffer& buffer)
{
    return Bytes(buffer.GetData(), buffer.GetData() + buffer.GetLength());
}

inline void AppendBytes(ByteBuffer& buffer, const Bytes& bytes)
{
    buffer.Append(bytes.data(), bytes.size());
}

// Little-endian bytes of int32 values, for building expected streams.
inline Bytes Le32(std::initializer_list<std::int64_t> values)
{
    Bytes bytes;
    for (std::int64_t v : values) {
        // The cast wraps modulo 2^32, so negative numbers and unsigned constants can share one
        // list: -1 gives FF FF FF FF, and 70000 (0x11170) gives 70 11 01 00.
        const auto u = static_cast<std::uint32_t>(v);
        for (int shift = 0; shift < 32; shift += 8)
            bytes.push_back(static_cast<std::uint8_t>(u >> shift));
    }
    return bytes;
}

inline Bytes Concat(std::initializer_list<Bytes> parts)
{
    Bytes all;
    for (const Bytes& part : parts)
        all.insert(all.end(), part.begin(), part.end());
    return all;
}

// The human player as the actions see it: only its class and object ID.
class NetTestHumanPlayer : public CPodPersistent
{
public:
    static constexpr std::int32_t GetStaticClassID() { return ScenClassId::kScenHumanPlayer; }
    static constexpr const char* GetStaticClassName() { return "NetTestHumanPlayer"; }
    const CPodClass& GetClass() const override;
};

// An object of another class, for references that must be refused.
class NetTestForce : public CPodPersistent
{
public:
    static constexpr std::int32_t GetStaticClassID() { return ScenClassId::kScenRealForce; }
    static constexpr const char* GetStaticClassName() { return "NetTestForce"; }
    const CPodClass& GetClass() const override;
};

// The local static is constructed on the first call, so a descriptor that asks for the registry
// during its own construction finds it ready. Being in an inline function, it is the same registry
// in each source file that includes this header.
inline CPodClassRegistry& NetTestRegistry()
{
    static CPodClassRegistry registry;
    return registry;
}

inline const CPodClass& NetTestHumanPlayer::GetClass() const
{
    // Built once, on the first GetClass call, and handed the shared registry at that moment;
    // defining the class alone constructs no descriptor.
    static const CPodClassImp<NetTestHumanPlayer, CPodFactoryImp<NetTestHumanPlayer>> descriptor(
        CPodPersistent::GetStaticClassID(), NetTestRegistry());
    return descriptor;
}

inline const CPodClass& NetTestForce::GetClass() const
{
    static const CPodClassImp<NetTestForce, CPodFactoryImp<NetTestForce>> descriptor(
        CPodPersistent::GetStaticClassID(), NetTestRegistry());
    return descriptor;
}

// Objects by (class ID, object ID); nothing is stored.
class NetTestObjectStore : public CPodObjectStore
{
public:
    // Creates the object under T's own class ID and returns a borrowed pointer, which callers must
    // not delete. Adding the same class and ID again replaces the earlier map entry.
    template <class T>
    T* Add(std::int32_t objectID)
    {
        CPtr<T> object(new T());
        object->SetObjectID(objectID);
        object->SetDatabase(this);
        m_objects[{T::GetStaticClassID(), objectID}] = object;
        return object.Get();
    }

    CPodDatabase* AsDatabase() noexcept override { return nullptr; }
    std::int32_t GetDataVersion() const override { return 188; }
    // The class is part of the key, so player 3 and force 3 are separate entries, and asking for
    // an ID under the wrong class gives null.
    CPodPersistent* GetObject(std::int32_t classID, std::int32_t objectID) override
    {
        auto found = m_objects.find({classID, objectID});
        return found != m_objects.end() ? found->second.Get() : nullptr;
    }
    // Creates nothing, even for an ID that is absent: the answer is null with isNew false.
    CPodPersistent* FindOrCreateObject(std::int32_t, std::int32_t, bool& isNew) override
    {
        isNew = false;
        return nullptr;
    }
    void DropObject(std::int32_t, std::int32_t) override {}
    bool ReadObjectData(std::int32_t, std::int32_t, std::vector<std::uint8_t>&) override { return false; }
    bool WriteObjectData(std::int32_t, std::int32_t, const std::uint8_t*, std::int32_t) override { return false; }

private:
    std::map<std::pair<std::int32_t, std::int32_t>, CPtr<CPodPersistent>> m_objects;
};

// A plan of task numbers: int32 count (at most 100), then the numbers.
class NetTestPlan : public GNPlanPayload
{
public:
    static constexpr std::int32_t kMaxNumbers = 100;
    void Serialize(CPodArchive& archive) override
    {
        // When saving, this is the real size. When loading, the value read replaces it, and the
        // vector must be resized before the loop, because the loop visits existing elements by
        // reference and serves both directions. The numbers 5 and 7 travel as 2, 5, 7.
        std::int32_t count = static_cast<std::int32_t>(numbers.size());
        NetFieldLimits::SerializeCount(archive, count, kMaxNumbers);
        if (archive.IsLoading())
            numbers.assign(static_cast<std::size_t>(count), 0);
        for (std::int32_t& number : numbers)
            archive.SerializeInt32(number);
    }
    std::vector<std::int32_t> numbers;
};

// Records every effect an action asks for, as one line of text each.
class NetTestGameContext : public GNGameContext
{
public:
    NetTestGameContext()
    {
        // The force deliberately has the same object ID as the local player, so a lookup that
        // ignored the class would be noticed. The context becomes current only after its objects
        // exist.
        local = store.Add<NetTestHumanPlayer>(3);
        other = store.Add<NetTestHumanPlayer>(4);
        store.Add<NetTestForce>(3);
        SetCurrent(this);
    }
    // Clears the current context instead of restoring an earlier one, so two of these must not be
    // nested.
    ~NetTestGameContext() override { SetCurrent(nullptr); }

    CPodObjectStore* GetScenarioDatabase() override { return &store; }
    CPodPersistent* GetLocalPlayer() override { return local; }
    std::unique_ptr<GNPlanPayload> CreatePlan() override
    {
        // Turning canMakePlans off lets a test see how an action copes with getting no plan.
        return canMakePlans ? std::make_unique<NetTestPlan>() : nullptr;
    }

    void SetStaffSupport(CPodPersistent& player, std::int32_t level) override
    {
        Log("staff " + Who(player) + " " + std::to_string(level));
    }
    void ApplyOrders(CPodPersistent& player, GNPlanPayload& plan) override
    {
        std::string line = "orders " + Who(player);
        // The cast is unchecked and relies on the plan being a NetTestPlan, the type CreatePlan
        // makes. Numbers 5 and 7 for the local player give "orders player3 5 7".
        for (std::int32_t number : static_cast<NetTestPlan&>(plan).numbers)
            line += " " + std::to_string(number);
        Log(line);
    }
    void RequestStrike(CPodPersistent& player, const FPPoint<std::int32_t>& target) override
    {
        Log("strike " + Who(player) + " " + std::to_string(target.x) + "," + std::to_string(target.y));
    }
    void OfferSurrender(CPodPersistent& player) override { Log("offer " + Who(player)); }
    void AcceptSurrender(CPodPersistent& player) override { Log("accept " + Who(player)); }
    bool ReportOrdersAdjusted(CPodPersistent& player, std::int32_t forceID, std::uint8_t flag) override
    {
        // An unknown force is refused before logging, so false goes with an unchanged effects
        // list. After construction only force 3 is known: force 3 with flag 1 logs "adjusted
        // player3 3 1", while force 4 logs nothing.
        if (!knownForce(forceID))
            return false;
        Log("adjusted " + Who(player) + " " + std::to_string(forceID) + " " + std::to_string(flag));
        return true;
    }
    bool ReportTargetOutOfRange(CPodPersistent& player, std::int32_t forceID) override
    {
        if (!knownForce(forceID))
            return false;
        Log("range " + Who(player) + " " + std::to_string(forceID));
        return true;
    }
    bool ReportObjective(CPodPersistent& player, std::int32_t forceID, std::int32_t objectiveID,
                         std::uint8_t flag) override
    {
        if (!knownForce(forceID))
            return false;
        Log("objective " + Who(player) + " " + std::to_string(forceID) + " " + std::to_string(objectiveID) + " " +
            std::to_string(flag));
        return true;
    }
    void Beep() override { Log("beep"); }

    NetTestObjectStore store;
    // Both pointers are borrowed from the store and stay usable only while their entries remain in
    // it.
    NetTestHumanPlayer* local = nullptr;
    NetTestHumanPlayer* other = nullptr;
    bool canMakePlans = true;
    std::vector<std::string> effects;

private:
    bool knownForce(std::int32_t forceID) { return store.GetObject(ScenClassId::kScenRealForce, forceID) != nullptr; }
    static std::string Who(CPodPersistent& player) { return "player" + std::to_string(player.GetObjectID()); }
    void Log(std::string line) { effects.push_back(std::move(line)); }
};
