#pragma once

#include "pod/CPodNodePool.h"
#include "pod/CPodObjectEntry.h"

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <limits>
#include <type_traits>
#include <utility>
#include <vector>

// The entries of one class, in ascending object ID, with the surface of an
// ordered map (begin/end, find, at, try_emplace, erase).
//
// Each entry lives in a node of its own, taken from a CPodNodePool (or the
// heap when the index has none), and keeps its address for as long as it is
// in the index: handles hold on to it. The order is a sorted array of keys
// beside an array of node pointers, so a lookup is a binary search, a walk
// reads the arrays front to back, and adding the next higher key (the stored
// index read in order, a new object) appends. An insert in the middle moves
// the arrays' tail. An erase leaves a hole (a null node under the erased key)
// that a later insert next to it fills; the holes are squeezed out in one
// pass once they outnumber the entries, so erasing thousands of entries one by
// one costs no more than a pass over the index now and then.
//
// Iterators survive inserts and erases: an iterator remembers its entry's key
// besides its position, and when the arrays have moved under it, stepping on
// finds the next higher key again by search, and dereferencing it finds its
// own entry again. A walk may therefore add and drop entries of the index it
// walks (loading an object may add the entries it refers to; releasing a
// handle may drop an entry): it sees each entry that was there when it
// started and is still there when it gets to it, in ascending order, and any
// entry added ahead of it. Only an iterator whose own entry has been erased
// may no longer be dereferenced; stepping on from it is still fine.
// Not thread-safe, like the database it serves.
class CPodClassIndex
{
public:
    struct Entry
    {
        explicit Entry(std::int32_t key) noexcept : first(key) {}
        Entry(const Entry&) = delete;
        Entry& operator=(const Entry&) = delete;

        const std::int32_t first; // the object ID
        CPodObjectEntry second;
    };
    using key_type = std::int32_t;
    using mapped_type = CPodObjectEntry;
    using value_type = Entry;
    using size_type = std::size_t;

    template <bool kConst>
    class Iterator
    {
    public:
        using iterator_category = std::forward_iterator_tag;
        using value_type = Entry;
        using difference_type = std::ptrdiff_t;
        using pointer = std::conditional_t<kConst, const Entry*, Entry*>;
        using reference = std::conditional_t<kConst, const Entry&, Entry&>;

        Iterator() noexcept = default;
        // A walk's iterator turns into a read-only one.
        template <bool kOtherConst>
            requires(kConst && !kOtherConst)
        Iterator(const Iterator<kOtherConst>& other) noexcept
            : m_index(other.m_index), m_position(other.m_position), m_key(other.m_key)
        {
        }

        reference operator*() const noexcept { return *Node(); }
        pointer operator->() const noexcept { return Node(); }
        Iterator& operator++() noexcept
        {
            m_position = m_index->NextPosition(m_position, m_key);
            if (m_position != kEnd)
                m_key = m_index->m_keys[m_position];
            return *this;
        }
        Iterator operator++(int) noexcept
        {
            Iterator before = *this;
            ++*this;
            return before;
        }
        // Equal when both are at the end or both at the same key, wherever
        // the arrays have moved that key since.
        friend bool operator==(const Iterator& a, const Iterator& b) noexcept { return a.Equals(b); }

    private:
        // The iterator's entry, found again by its key when the arrays have
        // moved under it; null when it has been erased and squeezed out.
        Entry* Node() const noexcept
        {
            const std::vector<std::int32_t>& keys = m_index->m_keys;
            if (m_position >= keys.size() || keys[m_position] != m_key)
                m_position = m_index->LowerBound(m_key);
            return m_position < keys.size() && keys[m_position] == m_key ? m_index->m_nodes[m_position] : nullptr;
        }
        bool Equals(const Iterator& other) const noexcept
        {
            return m_position == kEnd ? other.m_position == kEnd : other.m_position != kEnd && m_key == other.m_key;
        }

        friend class CPodClassIndex;
        template <bool>
        friend class Iterator;
        Iterator(const CPodClassIndex* index, std::size_t position) noexcept
            : m_index(index), m_position(position), m_key(position != kEnd ? index->m_keys[position] : 0)
        {
        }

        const CPodClassIndex* m_index = nullptr;
        // Where the entry was last seen: a hint, checked against the key.
        mutable std::size_t m_position = kEnd;
        std::int32_t m_key = 0;
    };
    using iterator = Iterator<false>;
    using const_iterator = Iterator<true>;

    // Null: the nodes come from the heap. The pool must outlive the index.
    explicit CPodClassIndex(CPodNodePool* pool = nullptr) noexcept : m_pool(pool), m_stamp(NewStamp()) {}
    ~CPodClassIndex();
    CPodClassIndex(const CPodClassIndex&) = delete;
    CPodClassIndex& operator=(const CPodClassIndex&) = delete;
    // Entries keep their nodes, so their addresses, through a move.
    CPodClassIndex(CPodClassIndex&& other) noexcept;
    CPodClassIndex& operator=(CPodClassIndex&&) = delete;

    iterator begin() noexcept { return iterator(this, SkipHoles(0)); }
    const_iterator begin() const noexcept { return const_iterator(this, SkipHoles(0)); }
    iterator end() noexcept { return iterator(); }
    const_iterator end() const noexcept { return const_iterator(); }
    const_iterator cbegin() const noexcept { return begin(); }
    const_iterator cend() const noexcept { return end(); }

    size_type size() const noexcept { return m_size; }
    bool empty() const noexcept { return m_size == 0; }
    // Makes room for count entries in all, so that filling the index up to
    // that size moves no array.
    void reserve(size_type count);

    iterator find(std::int32_t key) noexcept { return iterator(this, FindPosition(key)); }
    const_iterator find(std::int32_t key) const noexcept { return const_iterator(this, FindPosition(key)); }
    bool contains(std::int32_t key) const noexcept { return FindPosition(key) != kEnd; }
    // Throws std::out_of_range when the key is missing.
    CPodObjectEntry& at(std::int32_t key);
    const CPodObjectEntry& at(std::int32_t key) const;
    // The first entry whose key is not below (lower_bound) or above
    // (upper_bound) the key.
    iterator lower_bound(std::int32_t key) noexcept { return iterator(this, SkipHoles(LowerBound(key))); }
    const_iterator lower_bound(std::int32_t key) const noexcept
    {
        return const_iterator(this, SkipHoles(LowerBound(key)));
    }
    iterator upper_bound(std::int32_t key) noexcept { return iterator(this, SkipHoles(UpperBound(key))); }
    const_iterator upper_bound(std::int32_t key) const noexcept
    {
        return const_iterator(this, SkipHoles(UpperBound(key)));
    }

    // The entry under the key, and whether it was made now (an empty entry).
    std::pair<iterator, bool> try_emplace(std::int32_t key);
    // The same, starting from where the entry is expected: just before hint.
    // A wrong hint costs a search, never a wrong order.
    iterator try_emplace(const_iterator hint, std::int32_t key);

    // Erases the entry and returns the one after it. The index is consistent
    // before the entry is destroyed (its object released), so whatever that
    // release sets off may use the index again.
    iterator erase(const_iterator position) noexcept;
    // Erases the entry under the key, if any: the count erased (0 or 1).
    size_type erase(std::int32_t key) noexcept;
    void clear() noexcept;
    // Erases, in one pass, every entry for which erase(entry) is true; the
    // function may change the entries it is shown. Each erased entry is
    // destroyed within the pass, so it must hold no object by then (its
    // release could reach back into the index). The count erased.
    template <typename Predicate>
    size_type EraseIf(Predicate erase);

    // The entry under the key, or null. position is a place remembered
    // between lookups (any value will do): a lookup of the entry found last,
    // or of the one after it, costs no search.
    Entry* FindNear(std::int32_t key, std::size_t& position) const noexcept;

    // A value no other index has had, taken anew whenever an entry comes or
    // goes or an entry's object is set or taken: while it stays the same, the
    // same entries hold the same objects, so a reader may keep what it found
    // in them. Whoever sets or takes an entry's object calls Restamp.
    std::uint64_t GetStamp() const noexcept { return m_stamp; }
    void Restamp() noexcept { m_stamp = NewStamp(); }

private:
    static std::uint64_t NewStamp() noexcept;

    static constexpr std::size_t kEnd = std::numeric_limits<std::size_t>::max();

    std::size_t LowerBound(std::int32_t key) const noexcept;
    std::size_t UpperBound(std::int32_t key) const noexcept;
    // The first entry at or after position; kEnd when there is none.
    std::size_t SkipHoles(std::size_t position) const noexcept
    {
        const std::size_t count = m_nodes.size();
        while (position < count && m_nodes[position] == nullptr)
            ++position;
        return position < count ? position : kEnd;
    }
    // The first entry after key, which was at position unless the arrays
    // have moved since.
    std::size_t NextPosition(std::size_t position, std::int32_t key) const noexcept
    {
        if (position < m_keys.size() && m_keys[position] == key)
            return SkipHoles(position + 1);
        return SkipHoles(UpperBound(key));
    }
    std::size_t FindPosition(std::int32_t key) const noexcept;
    // Puts a new entry under the key, which is not in the index, at position
    // (its lower bound) or in a hole beside it; returns where it went.
    std::size_t Insert(std::size_t position, std::int32_t key);
    // Squeezes the holes out.
    void Compact() noexcept;
    Entry* NewEntry(std::int32_t key);
    void DeleteEntry(Entry* entry) noexcept;

    CPodNodePool* m_pool = nullptr;
    // Ascending; a hole keeps the key it had, so that the keys stay sorted.
    std::vector<std::int32_t> m_keys;
    // Beside m_keys; null for a hole.
    std::vector<Entry*> m_nodes;
    // Entries, holes not counted.
    std::size_t m_size = 0;
    std::size_t m_holes = 0;
    // No hole lies below this position.
    std::size_t m_firstHole = 0;
    std::uint64_t m_stamp;
};

template <typename Predicate>
CPodClassIndex::size_type CPodClassIndex::EraseIf(Predicate erase)
{
    const std::size_t count = m_nodes.size();
    std::size_t kept = 0;
    for (std::size_t position = 0; position < count; ++position) {
        Entry* entry = m_nodes[position];
        if (entry == nullptr)
            continue;
        if (erase(*entry)) {
            DeleteEntry(entry);
            continue;
        }
        m_keys[kept] = m_keys[position];
        m_nodes[kept] = entry;
        ++kept;
    }
    const size_type erased = m_size - kept;
    m_keys.resize(kept);
    m_nodes.resize(kept);
    m_size = kept;
    m_holes = 0;
    m_firstHole = kept;
    return erased;
}
