// Reads arbitrary bytes as the stored form of a force group or a formation
// sub-group at one of the data versions its layout gates, with its unit
// references resolving in a small scenario database of eight units whose
// chain of command holds a loop. Then asks the loaded tree every question,
// copies, merges, splits and removes it, computes its values and stores it
// again. The first byte picks the data version, the second the class. No
// read may leave the data, no tree may hold a unit twice, no walk may loop.

#include "forcegroups/ScenForceGroup.h"
#include "forcegroups/ScenForceGroupValues.h"
#include "forcegroups/ScenFormationSubGroup.h"
#include "forces/ScenRealForce.h"
#include "pod/CPodArchive.h"
#include "pod/CPtr.h"
#include "scenario/ScenCommander.h"
#include "scenario/ScenPodDatabase.h"
#include "scenario/ScenScenario.h"
#include "scenario/ScenVersions.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace
{
constexpr std::int32_t kGroupFuzzVersions[] = {ScenVersions::kScenVersionCurrent,
                                               ScenVersions::kScenVersionSubGroupForwardExtent,
                                               ScenVersions::kScenVersionSubGroupForwardExtent - 1,
                                               ScenVersions::kScenVersionForceGroupTree,
                                               ScenVersions::kScenVersionForceGroupTree - 1};
constexpr std::size_t kGroupFuzzUnitCount = 8;

// Bytes in memory, read or written at a data version.
class GroupFuzzArchive final : public CPodArchive
{
public:
    GroupFuzzArchive(const std::uint8_t* data, std::size_t size, std::int32_t version)
        : CPodArchive(false), m_data(data), m_size(size), m_version(version)
    {
    }
    explicit GroupFuzzArchive(std::int32_t version) : CPodArchive(true), m_version(version) {}

    std::int32_t GetVersion() const override { return m_version; }
    void Transfer(void* bytes, std::int32_t count) override
    {
        if (count <= 0)
            return;
        const auto wanted = static_cast<std::size_t>(count);
        if (IsStoring()) {
            const auto* from = static_cast<const std::uint8_t*>(bytes);
            m_written.insert(m_written.end(), from, from + wanted);
            return;
        }
        const std::size_t taken = std::min(wanted, m_size - m_position);
        if (taken > 0)
            std::memcpy(bytes, m_data + m_position, taken);
        if (taken < wanted) {
            std::memset(static_cast<std::uint8_t*>(bytes) + taken, 0, wanted - taken);
            SetFailed();
        }
        m_position += taken;
    }
    std::int64_t GetRemainingBytes() const override { return static_cast<std::int64_t>(m_size - m_position); }
    const std::vector<std::uint8_t>& GetWritten() const noexcept { return m_written; }

private:
    const std::uint8_t* m_data = nullptr;
    std::size_t m_size = 0;
    std::size_t m_position = 0;
    std::int32_t m_version;
    std::vector<std::uint8_t> m_written;
};

struct GroupFuzzWorld
{
    GroupFuzzWorld()
    {
        scenario->SetCurrentTime(FPDateTime(60000));
        for (std::size_t i = 0; i < kGroupFuzzUnitCount; ++i) {
            units[i] = new ScenRealForce();
            database.AddObject(units[i]);
            units[i]->SetStatus(kScenForceOnMap);
            units[i]->SetPersonnel(static_cast<std::int32_t>(10 * (i + 1)));
        }
        // A binary tree of command under unit 0, and a loop between 6 and 7.
        for (std::size_t i = 1; i < 6; ++i) {
            units[(i - 1) / 2]->AddSubordinate(units[i]);
            units[i]->SetSecondSuperior(units[(i - 1) / 2]);
        }
        units[6]->SetSecondSuperior(units[7]);
        units[7]->SetSecondSuperior(units[6]);
        units[7]->AddSubordinate(units[6]);
        units[6]->AddSubordinate(units[7]);
        database.AddObject(new ScenCommander());
    }

    CPtr<ScenScenario> scenario{new ScenScenario()};
    ScenPodDatabase database;
    std::array<ScenRealForce*, kGroupFuzzUnitCount> units{};
};

void GroupFuzzCheck(bool condition)
{
    if (!condition)
        std::abort();
}

// Every node of a loaded tree holds a distinct unit, all of them indexed.
void GroupFuzzCheckTree(const ScenForceGroup& group)
{
    if (!group.HasHead()) {
        GroupFuzzCheck(group.GetIndexedCount() == 0);
        return;
    }
    GroupFuzzCheck(group.CountForces() == group.GetIndexedCount());
    for (std::int32_t id : group.GetIndexedForceIDs())
        GroupFuzzCheck(group.FindNodeByID(id) != nullptr);
}

void ExerciseGroup(ScenForceGroup& group, GroupFuzzWorld& world)
{
    GroupFuzzCheckTree(group);
    ScenForceGroup copy;
    group.CopyTo(copy);
    GroupFuzzCheck(copy.IsSameTree(group) && copy.IsEqual(group));
    for (ScenRealForce* unit : world.units) {
        (void)group.FindNearestSuperiorNode(unit);
        ScenForceGroup part;
        group.ExtractSubGroup(unit, part);
        GroupFuzzCheckTree(part);
        ScenForceGroup merged;
        merged.SetRootForce(world.units[0]);
        merged.AddGroup(part);
        merged.AddEachIndexedForce(group);
        GroupFuzzCheckTree(merged);
        merged.InsertGroupUnder(world.units[0], copy);
        GroupFuzzCheckTree(merged);
        copy.RemoveForce(unit);
        GroupFuzzCheckTree(copy);
    }
    (void)group.FindGroupBase();
    const ScenForceGroupValues* values = group.GetValues(true);
    (void)values->GetAntiPersonnelRange(CPodFloat(0.5));
    (void)values->GetAdjustedFuelLevel();
    (void)values->GetMotorisedFraction();
    GroupFuzzCheck(group.RemoveGroup(group) == 2);
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static GroupFuzzWorld world;
    if (size < 2)
        return 0;
    const std::int32_t version = kGroupFuzzVersions[data[0] % std::size(kGroupFuzzVersions)];
    const bool subGroup = (data[1] & 1) != 0;
    CPtr<ScenForceGroup> group(subGroup ? new ScenFormationSubGroup() : new ScenForceGroup());
    GroupFuzzArchive archive(data + 2, size - 2, version);
    archive.SerializeWithDatabase(*group, &world.database);
    if (archive.HasFailed()) {
        // A refused tree is dropped whole; a sub-group may fail after it.
        GroupFuzzCheckTree(*group);
        return 0;
    }
    // What loaded stores and loads again as the same tree.
    GroupFuzzArchive store(version);
    store.SerializeWithDatabase(*group, &world.database);
    CPtr<ScenForceGroup> again(subGroup ? new ScenFormationSubGroup() : new ScenForceGroup());
    GroupFuzzArchive reload(store.GetWritten().data(), store.GetWritten().size(), version);
    reload.SerializeWithDatabase(*again, &world.database);
    GroupFuzzCheck(!reload.HasFailed());
    if (version >= ScenVersions::kScenVersionForceGroupTree)
        GroupFuzzCheck(again->IsSameTree(*group));
    ExerciseGroup(*group, world);
    return 0;
}
