#pragma once

#include "pod/CPodIDPtr.h"
#include "pod/CPodPersistent.h"
#include "scenario/ScenClassIds.h"

#include <cstdint>
#include <vector>

class CPodArchive;
class CPodClass;
class ScenRealForce;

// A tree of forces gathered for one purpose, headed by its root force. So
// far what a task asks of its group: the head, making one force the head,
// emptying the group, and the stored tree, which is kept whole. The
// building, merging and value operations come with the groups' own work.
class ScenForceGroup : public CPodPersistent
{
public:
    static constexpr std::int32_t GetStaticClassID() { return ScenClassId::kScenForceGroup; }
    static constexpr const char* GetStaticClassName() { return "ScenForceGroup"; }

    ScenForceGroup() = default;
    ~ScenForceGroup() override;

    // Loading fails the archive on a child count the data cannot hold or a
    // tree deeper than any chain of command.
    void Serialize(CPodArchive& archive) override;
    const CPodClass& GetClass() const override;

    // The head; null for an empty group.
    ScenRealForce* GetRootForce() const;
    // Empties the group, then makes the force its head; null leaves it empty.
    void SetRootForce(ScenRealForce* force);
    // No head and no members.
    void Clear();
    bool IsEmpty() const noexcept;
    // Members below the head, at every depth.
    std::int32_t CountSubordinates() const noexcept;
    std::int32_t GetStatus() const noexcept { return m_status; }
    void SetStatus(std::int32_t status);

private:
    struct Node
    {
        CPodIDPtr<ScenRealForce> force;
        std::vector<Node> children;
    };

    static std::int32_t CountBelow(const Node& node) noexcept;
    void StoreNode(CPodArchive& archive, const Node& node) const;
    bool LoadNode(CPodArchive& archive, Node& node, std::int32_t depth);

    Node m_root;
    std::int32_t m_status = 0;
};
