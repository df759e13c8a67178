#pragma once

#include "app/GameStateChecksum.h"
#include "pod/CPodChangeFeed.h"

#include <array>
#include <cstdint>
#include <span>
#include <vector>

class CPodDatabase;
class CPodPersistent;
class ScenSide;
struct ScenEventTimes;

// Keeps the game-state checksum's terms of a database's units and tasks, and
// their running total, from one tick to the next, so that the checksum after
// a tick costs about as much as the objects that tick changed rather than a
// walk over every unit and task.
//
// The database's change feed (CPodChangeFeed) says which objects changed,
// came in or left since the last checksum. Each unit's and task's term is
// split in two: what its own stored members make, worked out again when its
// modification count moved, and what its links make (the objects it names,
// its task's type and plans, its route, a base's depot with its requests,
// supply runs and drawing units), worked out again whenever the object or
// anything those terms read changed. A unit's link terms are kept in two
// parts again: what it names alone (its plan, current event and superior),
// counted again whenever the unit is, and what its links read (its task's
// type, whether it rests, a base's depot), read again only when its task or
// reaction status changed or something they read changed or left: most of a
// unit's steps name another current event and leave its task as it was. A
// task reads each object it names once, for its terms and for what they
// follow. For that each kept term lists what it read, and the cache keeps
// the reverse: for each object read, the terms that read it and how:
// - its content (a unit's task and the plans and tasks whether it rests
//   depends on, a task's force group and force, a depot's requests and
//   runs): any change of it; of a task, which many steps change only to
//   name another event, only a change of what units read of it (its type,
//   mission plan and location), found when the task is worked out again;
// - its identity alone (a superior, an event, a plan, an assigner, the first
//   task before and after): only its leaving;
// - whether it is a base (a depot's drawing units): only when that flips;
// - where a unit stands (a task's force, which most ticks changes its
//   figures without moving): only when its kept own terms find it moved.
//
// Whatever the feed cannot follow (another database, the feed lost: the file
// read again, an object dropped or given another ID) makes the cache walk
// every unit and task afresh.
//
// The sum is the same value, bit for bit, that adding up every term afresh
// gives: the terms are added modulo 2^32, so neither the order in which they
// are worked out nor where they are kept matters.
//
// What the cache keeps of an object (its term, the terms that read it) lies
// in a node of a dense table whose index the object holds as the feed's
// reader slot: a changed object reaches its term and its readers without
// hashing its address. A slot counts only if the node it names holds the
// same object (a slot from another cache, an earlier round or a node since
// freed names none); an object that left is found by the slot the feed
// noted with its address.
//
// Each kept term marks, through the feed, what it follows of the objects it
// read (CPodChangeFeed::Follow): changes of an object no term reads cost one
// check, and leaving ones nothing. Each side's air support is kept as a
// term of its own, worked out again when that side changed; all of them when
// a side came in or left. The random state is read afresh each time.
class GameStateChecksumCache final : private ChecksumBaseFlags
{
public:
    GameStateChecksumCache() = default;
    GameStateChecksumCache(const GameStateChecksumCache&) = delete;
    GameStateChecksumCache& operator=(const GameStateChecksumCache&) = delete;

    // The checksum of the database's state (units, tasks, sides, the random state).
    std::int32_t Compute(CPodDatabase& database);

    // Forgets every kept term: the next Compute walks every unit and task.
    void Clear();

    // A change of one term as the journal notes it: the object's kind and
    // ID and its term now, or that it has none any more. The two resets say
    // that every unit and task term, or every side term, that follows in the
    // journal is the whole of that kind (what came before is gone).
    struct TermChange
    {
        enum class Kind : std::uint8_t
        {
            kUnit,
            kTask,
            kSide,
            kUnitsAndTasksReset,
            kSidesReset,
        };
        Kind kind = Kind::kUnit;
        std::int32_t objectID = 0;
        std::uint32_t term = 0;
        bool present = true;
    };
    // While on, every Compute notes in the journal each term that came, went
    // or changed. Turning it on forgets the kept terms, so that the next
    // Compute notes every term: the journal from there on tells every term
    // at each Compute.
    void SetJournalling(bool on);
    bool IsJournalling() const noexcept { return m_journalling; }
    // Moves what the journal noted since the last take into changes (emptied first).
    void TakeJournal(std::vector<TermChange>& changes);

    // While set, each Compute adds its wall time to the times under
    // ScenEventTimes::kTickChecksumKey (null: not timed).
    void SetEventTimes(ScenEventTimes* times) noexcept { m_eventTimes = times; }

    // How many own terms the last Compute worked out again (for tests and
    // measurements: a tick that changed nothing recomputes none).
    std::int32_t GetOwnTermsRecomputed() const noexcept { return m_ownTermsRecomputed; }
    // How many units' link terms the last Compute worked out again (wholly or
    // in part), and of those how many read their links' objects again (their
    // task's type, whether they rest, a base's depot): a unit that names
    // another event, plan or superior alone reads nothing else again.
    std::int32_t GetUnitLinksRecomputed() const noexcept { return m_unitLinksRecomputed; }
    std::int32_t GetUnitReadLinksRecomputed() const noexcept { return m_unitReadLinksRecomputed; }
    // How many tasks' link terms the last Compute worked out again.
    std::int32_t GetTaskLinksRecomputed() const noexcept { return m_taskLinksRecomputed; }
    // How many times Compute has walked every unit and task.
    std::int64_t GetFullWalks() const noexcept { return m_fullWalks; }

private:
    enum class WatchKind : std::uint8_t
    {
        kContent,
        kIdentity,
        kBaseFlag,
        // A unit's location (a task's force), read as its own terms keep it.
        kLocation,
    };
    static constexpr std::size_t kWatchKinds = 4;
    static constexpr std::uint8_t KindBit(WatchKind kind) noexcept
    {
        return static_cast<std::uint8_t>(1U << static_cast<unsigned>(kind));
    }
    // What befell an object that kept terms read.
    enum class Happened : std::uint8_t
    {
        kChanged,
        kLeft,
        kBaseFlagFlipped,
        kMoved,
    };
    // The kinds of reader that what befell an object concerns (KindBit bits).
    static constexpr std::uint8_t KindsConcerned(Happened happened) noexcept
    {
        switch (happened) {
        case Happened::kChanged:
            return KindBit(WatchKind::kContent);
        case Happened::kBaseFlagFlipped:
            return KindBit(WatchKind::kBaseFlag);
        case Happened::kMoved:
            return KindBit(WatchKind::kLocation);
        case Happened::kLeft:
            break;
        }
        return static_cast<std::uint8_t>((1U << kWatchKinds) - 1U);
    }
    static constexpr std::int32_t kNone = -1;
    static constexpr std::int8_t kBaseUnknown = -1;
    // What a queued term is to work out again beside its own terms (bits,
    // kept beside the queued mark): something its links read changed or
    // left, or an object it names alone left.
    static constexpr std::uint8_t kQueued = 1;
    static constexpr std::uint8_t kReadsStale = 2;
    static constexpr std::uint8_t kNamedStale = 4;
    static constexpr std::size_t kInlineWatches = 8;
    // What changed in a list between the watches that stand at its two ends
    // is matched watch by watch up to this long, made anew when longer.
    static constexpr std::size_t kMatchedWatches = 32;
    // An object a kept term read, and how; with its node once kept. An
    // object that left leaves its place in the terms that read it empty (no
    // object, no node) until they are worked out again.
    struct Watch
    {
        const CPodPersistent* object = nullptr;
        WatchKind kind = WatchKind::kContent;
        std::int32_t node = kNone;
        bool Reads(const Watch& other) const noexcept { return object == other.object && kind == other.kind; }
    };
    // What the cache keeps of one object: its own kept term (a unit's or a
    // task's) and the kept terms that read it. The object holds its node's
    // index as the feed's reader slot, so that a change of it, or its
    // leaving, reaches them without a look-up. A few readers (an event's:
    // its unit and its task) lie in the node itself, each with how it reads
    // the object; more lie in a table of their own (m_readers, by the same
    // index), all of them: an object that left, or changed, reaches its
    // readers through the record that found it.
    static constexpr std::size_t kInlineReaders = 4;
    struct Node
    {
        // Null: the node is free.
        const CPodPersistent* object = nullptr;
        std::int32_t entry = kNone;
        // Which kinds of reader the node has (a bit per WatchKind): most
        // changed objects have no reader of the kind their change concerns,
        // which this tells without reading the readers.
        std::uint8_t readerKinds = 0;
        // A kept unit's base flag while its own terms stand (kBaseUnknown
        // otherwise): a depot's term asks it of every drawing unit.
        std::int8_t baseFlag = kBaseUnknown;
        // The readers held here (PackReader), while not spilled to m_readers.
        std::uint8_t inlineReaderCount = 0;
        bool readersSpilled = false;
        std::array<std::uint32_t, kInlineReaders> inlineReaders{};
    };
    // A packed reader keeps its kind in the low two bits.
    static_assert(kWatchKinds <= 4);
    static constexpr std::uint32_t PackReader(std::int32_t entry, WatchKind kind) noexcept
    {
        return (static_cast<std::uint32_t>(entry) << 2) | static_cast<std::uint32_t>(kind);
    }
    static constexpr std::int32_t ReaderEntry(std::uint32_t packed) noexcept
    {
        return static_cast<std::int32_t>(packed >> 2);
    }
    static constexpr WatchKind ReaderKind(std::uint32_t packed) noexcept
    {
        return static_cast<WatchKind>(packed & 3U);
    }
    // The entries whose terms read a node's object, once there are more than
    // the node holds, by how they read it (a
    // change of the object walks only those that read its content, though a
    // plan or a headquarters may be named by hundreds of units).
    using Readers = std::array<std::vector<std::int32_t>, kWatchKinds>;
    // Laid out by use, on lines of its own: what the feed's notes and a
    // unit's term worked out again read lies in the first two, its watches
    // next, a task's fields and the spilled watches last.
    struct alignas(64) Entry
    {
        // Null: the entry is free.
        CPodPersistent* object = nullptr;
        std::int32_t node = kNone;
        std::int32_t modificationCount = 0;
        // A unit's own term, or a task's own terms before its check for a force.
        std::uint32_t own = 0;
        // The term as it stands in the total.
        std::uint32_t term = 0;
        // The object's ID, read while it lived.
        std::int32_t objectID = 0;
        bool isTask = false;
        // The own terms are to be worked out again.
        bool ownStale = true;
        // Whether the journal has its term.
        bool journalled = false;
        // A unit: whether it is a base and where it stands, as its own terms
        // were last worked out.
        bool isBase = false;
        bool located = false;
        // What the term read: up to kInlineWatches (every task's, every unit's
        // but a base's) lie in the entry itself, where comparing them with
        // what the term reads now touches no other memory; more spill over.
        bool spilled = false;
        std::uint8_t inlineWatchCount = 0;
        // A kept unit's watches of what its read links read come first, this many.
        std::uint8_t readWatchCount = 0;
        std::int32_t locationX = 0;
        std::int32_t locationY = 0;
        // A unit's link terms as last worked out, in their two parts (what
        // its links read, what they name), and the unit's own members they
        // were worked out from: its task, plan, current event and superior
        // and its reaction status (whether it rests). While these stand and
        // nothing the terms read changed or left, the link terms stand too:
        // most ticks change a unit's figures, not its links. While its task
        // and reaction stand and nothing the read part reads changed or left,
        // that part stands, and only what the unit names is counted again:
        // most of a unit's steps name another current event. Never kept for
        // a base, whose depot the terms read.
        std::uint32_t readLinks = 0;
        std::uint32_t namedLinks = 0;
        bool linksKept = false;
        std::int32_t linkReaction = 0;
        const CPodPersistent* linkTask = nullptr;
        const CPodPersistent* linkOpPlan = nullptr;
        const CPodPersistent* linkEvent = nullptr;
        const CPodPersistent* linkSuperior = nullptr;
        // The named part's share of each name (its plan, current event and
        // superior): one that names another object counts its own again.
        std::uint32_t namedPlanPart = 0;
        std::uint32_t namedEventPart = 0;
        std::uint32_t namedSuperiorPart = 0;
        std::array<Watch, kInlineWatches> inlineWatches{};
        // A task's own terms that count only with a force.
        std::uint32_t ownWithForce = 0;
        // What the units that read a task read of it (its type, mission plan
        // and location), as its terms were last worked out: a change of the
        // task that leaves these as they were (most of its steps name another
        // event) leaves those units' terms as they were.
        bool readKnown = false;
        std::int32_t readType = 0;
        std::int32_t readLocationX = 0;
        std::int32_t readLocationY = 0;
        const CPodPersistent* readMissionPlan = nullptr;
        ChecksumKeptRoutePoints keptPoints;
        std::vector<Watch> spilledWatches;
        std::span<Watch> Watches() noexcept
        {
            if (spilled)
                return spilledWatches;
            return {inlineWatches.data(), inlineWatchCount};
        }
    };

    std::int32_t ComputeKept(CPodDatabase& database);
    // Every unit and task worked out afresh.
    void Rebuild(CPodDatabase& database);
    // What the feed's notes name worked out again.
    void ApplyChanges();
    // The object's node in this cache, or kNone.
    std::int32_t FindNode(const CPodPersistent& object) const noexcept;
    // The node of an object that left, found by its address and slot alone.
    std::int32_t FindLeftNode(const CPodChangeFeed::LeftObject& left) const noexcept;
    bool HasReaders(std::int32_t node) const noexcept;
    // The object's node, made if it has none.
    std::int32_t NodeFor(CPodPersistent& object);
    // Frees the node when it keeps nothing any more.
    void ReleaseNodeIfUnused(std::int32_t node);
    // A kept term for a unit or task that has none.
    std::int32_t AddEntry(CPodPersistent& object, bool isTask);
    // Queues the entry's term; stale: what beside the object itself is to be
    // read again (kReadsStale, kNamedStale), or nothing.
    void Queue(std::int32_t entry, std::uint8_t stale);
    void QueueWatchers(std::int32_t node, Happened happened);
    void WorkOutQueued();
    // The entry's term worked out again (its own terms only when stale);
    // stale as it was queued.
    void Recompute(std::int32_t index, std::uint8_t stale);
    void RecomputeUnit(std::int32_t index, Entry& entry, std::uint8_t stale);
    // The unit's named link terms from its parts, those flagged worked out
    // again from the objects named; the names become the kept ones.
    static void CountNamedLinks(Entry& entry, const ScenRealForce& unit, const ChecksumUnitNamedLinks& named,
                                bool plan, bool event, bool superior);
    void ComputeOwn(Entry& entry);
    // A unit's watches: what its read links read (readWatchCount of them)
    // and then what it names.
    void CollectUnitReadWatches(Entry& entry, std::vector<Watch>& watches) const;
    static void CollectUnitNamedWatches(const ChecksumUnitNamedLinks& named, std::vector<Watch>& watches);
    void CollectTaskWatches(const ChecksumTaskLinks& links, std::vector<Watch>& watches) const;
    void SetWatches(std::int32_t index, std::vector<Watch>& watches);
    // The watches become the entry's list (the vector's room may be swapped).
    void StoreWatches(Entry& entry, std::vector<Watch>& watches);
    // The entry reads the object as the watch says / no longer does.
    void AddWatch(std::int32_t entry, Watch& watch);
    // The node's readers: one that reads it as kind says comes / goes.
    void AddReader(std::int32_t node, std::int32_t entry, WatchKind kind);
    void DropReader(std::int32_t node, std::int32_t entry, WatchKind kind);
    void DropWatch(std::int32_t entry, const Watch& watch);
    void Unwatch(std::int32_t entry);
    void RemoveEntry(std::int32_t entry);
    // The node's object left: the terms that read it keep an empty place.
    void ForgetLeftNode(std::int32_t node);
    // A unit or task with a kept term: its changes and leaving are followed.
    void FollowEntry(CPodPersistent& object) const;
    // Every side's term afresh, or those of the sides that changed alone.
    void ComputeSides(CPodDatabase& database);
    void ComputeChangedSides();
    // The side's place among the kept ones, or kNone.
    std::int32_t FindSide(const CPodPersistent* object) const noexcept;

    // ChecksumBaseFlags: a unit's flag as kept with its own terms.
    bool IsBase(const ScenRealForce& unit) const override;

    CPodDatabase* m_database = nullptr;
    // The feed of the database last taken from.
    CPodChangeFeed* m_feed = nullptr;
    // The nodes and entries, each with the free places to fill first.
    std::vector<Node> m_nodes;
    std::vector<Readers> m_readers;
    std::vector<std::int32_t> m_freeNodes;
    std::vector<Entry> m_entries;
    // Whether each entry is on the list of terms to work out again, and
    // what is stale beside it (kQueued and the stale bits: apart from the
    // entries, so that queueing touches a byte each).
    std::vector<std::uint8_t> m_queued;
    std::vector<std::int32_t> m_freeEntries;
    std::vector<std::int32_t> m_queue;
    // The sum of every kept unit and task term.
    std::uint32_t m_total = 0;
    // The sides' term, and each side's (a few: found by a plain walk).
    std::uint32_t m_sidesTerm = 0;
    // Every side's term is to be worked out again (a side came in or left).
    bool m_sidesStale = true;
    // Some side changed: its term alone is worked out again.
    bool m_someSideChanged = false;
    struct KeptSide
    {
        const ScenSide* side = nullptr;
        std::uint32_t term = 0;
        bool changed = false;
        std::int32_t objectID = 0;
    };
    void Journal(TermChange::Kind kind, std::int32_t objectID, std::uint32_t term, bool present);
    std::vector<KeptSide> m_sides;
    // The feed's notes, their room kept from one tick to the next.
    std::vector<CPodPersistent*> m_changed;
    std::vector<CPodChangeFeed::LeftObject> m_left;
    std::vector<Watch> m_scratchWatches;
    std::int32_t m_ownTermsRecomputed = 0;
    std::int32_t m_unitLinksRecomputed = 0;
    std::int32_t m_unitReadLinksRecomputed = 0;
    std::int32_t m_taskLinksRecomputed = 0;
    std::int64_t m_fullWalks = 0;
    ScenEventTimes* m_eventTimes = nullptr;
    bool m_journalling = false;
    std::vector<TermChange> m_journal;
};
