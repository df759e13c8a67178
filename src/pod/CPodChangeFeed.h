#pragma once

#include <cstdint>
#include <vector>

class CPodPersistent;

// What changed among a store's objects since a reader last looked: the
// objects that changed or came in (each once, however often it changed) and
// those that left. A reader that keeps something worked out from the objects
// (the game-state checksum's terms) takes the notes after each step and works
// out again only what they name, instead of walking every object.
//
// Nothing is noted until a reader starts the feed. Whatever the feed cannot
// follow (the store cleared or reopened, an object dropped after a failed
// read, an object given another ID, an object taking over an ID something may
// already name, notes piling up that no reader takes) leaves it "lost": the
// next Take says so, and the reader starts again from a full walk.
//
// Objects that changed are held by plain pointer: an object leaving its store
// (deleted, dropped, destroyed) is taken off the list first. Left objects are
// held as addresses only, never read.
//
// The reader marks on each object what it follows of it (its changes, its
// leaving), so that what it does not follow costs it one check: it skips
// changes of objects it follows no changes of, and the feed notes the leaving
// only of objects whose leaving is followed. It may also keep one number on
// the object (its "reader slot": where it keeps what it worked out of the
// object), so that a named object leads it there without a look-up; an
// object that leaves is named with the slot it held. Marks and slots hold for
// one round: a Take that hands over nothing (the reader must look at every
// object) starts another, in which no object is marked and none holds a slot
// until the reader sets them again.
class CPodChangeFeed
{
public:
    // Left objects kept at most before the feed gives up and reports itself
    // lost (a reader that stopped taking notes must not make it grow forever).
    static constexpr std::size_t kMaxLeftObjects = 1U << 16;

    // What a reader follows of an object (bits).
    static constexpr std::uint8_t kFollowChanges = 1;
    static constexpr std::uint8_t kFollowLeaving = 2;
    // The reader slot of an object that holds none in this round.
    static constexpr std::int32_t kNoReaderSlot = -1;

    // An object that left (its address only: it may be gone) and the reader
    // slot it held then.
    struct LeftObject
    {
        const CPodPersistent* object = nullptr;
        std::int32_t readerSlot = kNoReaderSlot;
        bool operator==(const LeftObject&) const = default;
    };

    CPodChangeFeed() = default;
    CPodChangeFeed(const CPodChangeFeed&) = delete;
    CPodChangeFeed& operator=(const CPodChangeFeed&) = delete;

    // Starts the feed. It notes from the first Take on, which reports it lost
    // (what came before was never noted).
    void Start();
    bool IsStarted() const noexcept { return m_started; }

    // The object changed or came into the store.
    void NoteChanged(CPodPersistent& object) noexcept
    {
        if (m_noting)
            Append(object);
    }
    // The object leaves the store: off the list of changes, onto that of the
    // objects that left.
    void NoteLeft(CPodPersistent& object) noexcept;
    // The object leaves the list of changes without being noted as gone (it
    // moves to another store or is destroyed outside any).
    void Forget(CPodPersistent& object) noexcept;
    // Something changed that the feed cannot follow.
    void NoteLost() noexcept;

    // The reader follows these of the object (kFollow bits) from now until
    // the round ends; marks only add up within a round.
    void Follow(CPodPersistent& object, std::uint8_t what) const noexcept;
    // Whether the reader follows any of these of the object in this round.
    bool IsFollowed(const CPodPersistent& object, std::uint8_t what) const noexcept;
    // The reader's number on the object until the round ends (or it sets
    // another); kNoReaderSlot when it set none in this round.
    void SetReaderSlot(CPodPersistent& object, std::int32_t slot) const noexcept;
    std::int32_t GetReaderSlot(const CPodPersistent& object) const noexcept;

    // Hands over to the reader (any address that names it) the objects that
    // changed (each once, none that left) and those that left since the last
    // Take (the lists are replaced), and empties the feed. False when the
    // feed was lost in between, was never taken from, or was last taken from
    // by another reader (each would miss what the other took): the lists
    // then say nothing and the reader must look at every object.
    bool Take(const void* reader, std::vector<CPodPersistent*>& changed, std::vector<LeftObject>& left);

private:
    void Append(CPodPersistent& object) noexcept;
    // Empties both lists, taking every listed object off.
    void Empty() noexcept;
    // The object's marks and slot as of this round (cleared if set in another).
    void BringToRound(CPodPersistent& object) const noexcept;

    bool m_started = false;
    bool m_lost = true;
    // Started and not lost: while lost, nothing is worth noting.
    bool m_noting = false;
    const void* m_reader = nullptr;
    // The round of the marks on objects that hold (objects start at 0).
    std::uint32_t m_round = 1;
    // Null where an object left after it was listed.
    std::vector<CPodPersistent*> m_changed;
    std::vector<LeftObject> m_left;
};
