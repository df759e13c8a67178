#include "pod/CPodCycleBreaker.h"

#include "pod/CPodArchive.h"
#include "pod/CPodPersistent.h"
#include "pod/PodTrace.h"

#include <algorithm>
#include <cstring>
#include <unordered_map>

namespace {

// Stores an object into memory and lists the objects its counted pointers
// hold. References take their usual eight bytes, so that a load of the same
// bytes sees the sizes it expects.
class ReferenceListingArchive final : public CPodArchive
{
public:
    ReferenceListingArchive(std::int32_t version, CPodObjectStore* store) noexcept
        : CPodArchive(true), m_version(version), m_store(store)
    {
    }

    std::int32_t GetVersion() const override { return m_version; }
    CPodObjectStore* GetObjectStore() const noexcept override
    {
        CPodObjectStore* reference = GetReferenceDatabase();
        return reference != nullptr ? reference : m_store;
    }
    void Transfer(void* bytes, std::int32_t count) override
    {
        if (count < 0) {
            SetFailed();
            return;
        }
        const auto* first = static_cast<const std::uint8_t*>(bytes);
        this->bytes.insert(this->bytes.end(), first, first + count);
    }
    void SerializeReference(CPodPersistent*& object) override
    {
        if (object != nullptr)
            references.push_back(object);
        std::int32_t placeholder[2] = {0, -1};
        Transfer(placeholder, sizeof placeholder);
    }

    std::vector<std::uint8_t> bytes;
    std::vector<CPodPersistent*> references;

private:
    std::int32_t m_version;
    CPodObjectStore* m_store;
};

// Loads an object back from the bytes ReferenceListingArchive stored, with
// every counted pointer read as null.
class ReferenceClearingArchive final : public CPodArchive
{
public:
    ReferenceClearingArchive(const std::vector<std::uint8_t>& bytes, std::int32_t version,
                             CPodObjectStore* store) noexcept
        : CPodArchive(false), m_bytes(bytes), m_version(version), m_store(store)
    {
    }

    std::int32_t GetVersion() const override { return m_version; }
    CPodObjectStore* GetObjectStore() const noexcept override
    {
        CPodObjectStore* reference = GetReferenceDatabase();
        return reference != nullptr ? reference : m_store;
    }
    void Transfer(void* bytes, std::int32_t count) override
    {
        if (count <= 0) {
            if (count < 0)
                SetFailed();
            return;
        }
        const std::size_t wanted = static_cast<std::size_t>(count);
        const std::size_t available = std::min(wanted, m_bytes.size() - m_position);
        std::memcpy(bytes, m_bytes.data() + m_position, available);
        std::memset(static_cast<std::uint8_t*>(bytes) + available, 0, wanted - available);
        m_position += available;
        if (available < wanted)
            SetFailed();
    }
    std::int64_t GetRemainingBytes() const override { return static_cast<std::int64_t>(m_bytes.size() - m_position); }
    void SerializeReference(CPodPersistent*& object) override
    {
        std::int32_t placeholder[2] = {};
        Transfer(placeholder, sizeof placeholder);
        object = nullptr;
    }

private:
    const std::vector<std::uint8_t>& m_bytes;
    std::size_t m_position = 0;
    std::int32_t m_version;
    CPodObjectStore* m_store;
};

struct Node
{
    CPodPersistent* object;
    std::vector<std::size_t> targets;
    std::vector<std::uint8_t> bytes;
    bool listed = false; // every reference it holds is known
    std::int64_t internalReferences = 0;
    bool live = false;
};

} // namespace

void CPodCycleBreaker::ReleaseAll(const std::vector<CPodPersistent*>& objects, std::int32_t dataVersion,
                                  CPodObjectStore* store)
{
    // Most objects are held by nobody else: they go at once, and with them
    // everything only they pointed at. We hold a reference on every object
    // not yet released, so none of them can go from under us.
    std::vector<Node> nodes;
    for (CPodPersistent* object : objects) {
        if (object->GetReferenceCount() == 1)
            object->Release();
        else
            nodes.push_back({object, {}, {}});
    }
    if (nodes.empty())
        return;

    // The survivors and everything they point at, with the references between
    // them. Each object reached is held while it is looked at.
    std::unordered_map<const CPodPersistent*, std::size_t> position;
    for (std::size_t i = 0; i < nodes.size(); ++i)
        position.emplace(nodes[i].object, i);
    for (std::size_t i = 0; i < nodes.size(); ++i) {
        ReferenceListingArchive archive(dataVersion, store);
        bool listed = false;
        try {
            nodes[i].object->Serialize(archive);
            listed = !archive.HasFailed();
        } catch (...) {
            // Its references are partly known: counting fewer keeps its
            // targets alive, which is the safe side.
        }
        for (CPodPersistent* target : archive.references) {
            auto [found, added] = position.emplace(target, nodes.size());
            if (added) {
                target->AddRef();
                nodes.push_back({target, {}, {}});
            }
            nodes[i].targets.push_back(found->second);
        }
        nodes[i].bytes = std::move(archive.bytes);
        nodes[i].listed = listed;
    }

    // An object held by more than the set (and our one reference) is held from
    // outside: it stays, with everything it reaches.
    for (const Node& node : nodes) {
        for (std::size_t target : node.targets)
            ++nodes[target].internalReferences;
    }
    std::vector<std::size_t> reached;
    for (std::size_t i = 0; i < nodes.size(); ++i) {
        const std::int64_t outside = std::int64_t{nodes[i].object->GetReferenceCount()} - 1 - nodes[i].internalReferences;
        if (outside != 0) {
            nodes[i].live = true;
            reached.push_back(i);
        }
    }
    while (!reached.empty()) {
        const std::size_t i = reached.back();
        reached.pop_back();
        for (std::size_t target : nodes[i].targets) {
            if (!nodes[target].live) {
                nodes[target].live = true;
                reached.push_back(target);
            }
        }
    }

    // Nothing outside reaches the rest: clear their counted pointers, so that
    // releasing our references frees them all.
    bool allFreed = true;
    for (Node& node : nodes) {
        if (node.live || node.targets.empty())
            continue;
        bool cleared = false;
        if (node.listed) {
            ReferenceClearingArchive archive(node.bytes, dataVersion, store);
            try {
                node.object->Serialize(archive);
                cleared = !archive.HasFailed();
            } catch (...) {
            }
        }
        allFreed = allFreed && cleared;
    }
    if (!allFreed)
        PodTrace("Some objects of a closed database point at each other and could not be freed\n");
    for (Node& node : nodes)
        node.object->Release();
}
