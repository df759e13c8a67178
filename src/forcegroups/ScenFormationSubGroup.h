#pragma once

#include "forcegroups/ScenForceGroup.h"
#include "foundation/FPPolarCoord.h"
#include "pod/CPodFloat.h"
#include "pod/CPodIDPtr.h"

#include <cstdint>

// One part of a formation: a force group with a role (advance guard, main
// guard, fillers ...), a reference point relative to the formation's, a
// frontage, a depth and a facing. Stored in the scenario database with the
// formation that lists it.
class ScenForceFormation;
class ScenRealForce;

class ScenFormationSubGroup : public ScenForceGroup
{
public:
    static constexpr std::int32_t GetStaticClassID() { return ScenClassId::kScenFormationSubGroup; }
    static constexpr const char* GetStaticClassName() { return "ScenFormationSubGroup"; }

    // Roles of a sub-group in its formation.
    enum Role : std::int32_t
    {
        kRoleAdvanceGuard = 0,
        kRoleMainGuard = 1,
        kRoleRearGuard = 2,
        kRoleLeftGuard = 3,
        kRoleCentreGuard = 4,
        kRoleRightGuard = 5,
        kRoleInSituGuard = 6,
        kRoleLineFiller = 7,
        kRoleSupportFiller = 8,
        kRoleInSituFiller = 9,
    };
    static constexpr std::int32_t kRoleCount = 10;
    // The sub-group follows its formation's type.
    static constexpr std::int32_t kFormationTypeUnspecified = 11;

    ScenFormationSubGroup() = default;
    ~ScenFormationSubGroup() override;

    // The group, then the formation reference, role, offset, frontage, depth,
    // forward extent (from the version that added it; older files take half
    // the depth), facing, full-frontage flag and formation type.
    void Serialize(CPodArchive& archive) override;
    const CPodClass& GetClass() const override;
    // Unbinds every task of the database that belongs to the sub-group (when
    // any may), then deletes it from its database. It may be destroyed by the
    // call.
    virtual void Delete();
    // Deletes it from its database without looking for tasks: for a caller
    // that has already unbound every task bound to it. It may be destroyed
    // by the call.
    void DeleteUnbound();
    // Whether a task may name it: one was bound to it (ScenTask notes each
    // binding), or it was read from storage, where tasks stored beside it may
    // name it. Never cleared. A sub-group made in this session that no task
    // was ever bound to is named by none: deleting it need not look.
    bool MayBeBoundToTasks() const noexcept { return m_mayBeBoundToTasks; }
    void NoteTaskBound() noexcept { m_mayBeBoundToTasks = true; }

    // Clears the group and every formation field but the offset.
    void Reset();
    void CopyTo(ScenFormationSubGroup& dest) const;
    // Same tree and the same formation fields; formation and offset aside.
    bool IsSameAs(const ScenFormationSubGroup& other) const;

    // The formation the sub-group belongs to, as a reference that is not read.
    const CPodIDPtr<CPodPersistent>& GetFormationReference() const noexcept { return m_formation; }
    ScenForceFormation* GetFormation() const;
    void SetFormation(CPodPersistent* formation);
    std::int32_t GetRole() const noexcept { return m_role; }
    void SetRole(std::int32_t role);
    const FPPolarCoord<std::int32_t>& GetOffset() const noexcept { return m_offset; }
    void SetOffset(const FPPolarCoord<std::int32_t>& offset);
    void SetDistance(std::int32_t metres);
    CPodFloat GetBearing() const noexcept { return m_offset.bearing; }
    std::int32_t GetDistance() const noexcept { return m_offset.distance; }
    // Stores degrees x pi / 180 as the offset's bearing.
    void SetBearing(CPodFloat degrees);
    std::int32_t GetFrontage() const noexcept { return m_frontage; }
    void SetFrontage(std::int32_t frontage);
    std::int32_t GetDepth() const noexcept { return m_depth; }
    void SetDepth(std::int32_t depth);
    std::int32_t GetForwardExtent() const noexcept { return m_forwardExtent; }
    void SetForwardExtent(std::int32_t extent);
    CPodFloat GetFacing() const noexcept { return m_facing; }
    void SetFacing(CPodFloat facing);
    bool GetFullFrontage() const noexcept { return m_fullFrontage; }
    void SetFullFrontage(bool fullFrontage);
    std::int32_t GetOwnFormationType() const noexcept { return m_formationType; }
    void SetFormationType(std::int32_t type);

    // The own type unless Unspecified; then the formation's, or Unspecified
    // without a formation.
    std::int32_t GetFormationType() const;
    bool HasOwnFormationType() const noexcept { return m_formationType != kFormationTypeUnspecified; }
    // Guards (roles 0 to 5), and the In Situ Guard unless excluded.
    bool IsMainRole(bool excludeInSitu) const noexcept;

    // The formation of the head's current task when that task stands for
    // this sub-group (and the sub-group is more than its head); else null.
    ScenForceFormation* GetSubFormation() const;
    // Whether the sub-group moves as one file: a lone head does; a larger
    // sub-group when its head's task stands for it and that task's formation
    // is single file.
    bool IsInSingleFile() const;
    // The last force of the sub-group in march order; null when the head's
    // task does not stand for this sub-group under a boss task, and null for
    // a sub-group bound to no formation.
    ScenRealForce* GetTailForce() const;

private:
    CPodIDPtr<CPodPersistent> m_formation;
    // Not stored: see MayBeBoundToTasks.
    bool m_mayBeBoundToTasks = false;
    std::int32_t m_role = 0;
    FPPolarCoord<std::int32_t> m_offset;
    std::int32_t m_frontage = 0;
    std::int32_t m_depth = 0;
    std::int32_t m_forwardExtent = 0;
    CPodFloat m_facing;
    bool m_fullFrontage = true;
    std::int32_t m_formationType = kFormationTypeUnspecified;
};
