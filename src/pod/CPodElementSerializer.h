#pragma once

#include "pod/CPodArchive.h"
#include "pod/CPodStorable.h"

#include <concepts>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <string>
#include <type_traits>

// How the pod containers store one element, and the least number of bytes that
// element takes in a file (what a count read from a file is checked against).
template <class T>
struct CPodElementSerializer
{
    static_assert(std::is_base_of_v<CPodStorable, T>,
                  "pod containers hold storable values, char, unsigned char, short or std::string");
    // Every storable element kind of the game stores at least one byte; a value
    // type may say more with a static kMinStoredSize of its own.
    static constexpr std::int64_t kMinStoredSize = [] {
        if constexpr (requires { T::kMinStoredSize; })
            return static_cast<std::int64_t>(T::kMinStoredSize);
        else
            return std::int64_t{1};
    }();
    static void Serialize(CPodArchive& archive, T& value) { archive.SerializeStorable(value); }
};

template <>
struct CPodElementSerializer<char>
{
    static constexpr std::int64_t kMinStoredSize = 1;
    static void Serialize(CPodArchive& archive, char& value) { archive.SerializeByte(value); }
};

template <>
struct CPodElementSerializer<unsigned char>
{
    static constexpr std::int64_t kMinStoredSize = 1;
    static void Serialize(CPodArchive& archive, unsigned char& value) { archive.SerializeByte(value); }
};

template <>
struct CPodElementSerializer<short>
{
    static constexpr std::int64_t kMinStoredSize = 2;
    static void Serialize(CPodArchive& archive, short& value) { archive.SerializeShort(value); }
};

template <>
struct CPodElementSerializer<std::string>
{
    static constexpr std::int64_t kMinStoredSize = 4;
    static void Serialize(CPodArchive& archive, std::string& value) { archive.SerializeString(value); }
};

// The element count that starts a stored container. Storing writes the size,
// failing the archive for a container too large for an int32. Loading reads the
// count and returns it only when the archive can still deliver that many
// elements; otherwise, or for a negative count, it fails the archive and
// returns 0, so that no container is ever sized by an unchecked count.
template <class T>
std::int32_t SerializeElementCount(CPodArchive& archive, std::size_t size)
{
    std::int32_t count = 0;
    if (archive.IsStoring()) {
        if (size > static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max())) {
            archive.SetFailed();
            size = 0;
        }
        count = static_cast<std::int32_t>(size);
        archive.SerializeInt32(count);
        return count;
    }
    archive.SerializeInt32(count);
    if (count < 0 || !archive.CanRead(static_cast<std::int64_t>(count) * CPodElementSerializer<T>::kMinStoredSize)) {
        archive.SetFailed();
        return 0;
    }
    return count;
}

// Loads count elements into a sequence in place: elements already there are read
// over (so members a file of an older version lacks keep their values), missing
// ones are appended default-constructed and read, surplus ones are dropped.
// Growing one element at a time keeps the memory in step with the bytes actually
// read. prepare(element) runs before each element is read. Stops at the first
// element whose read fails the archive.
template <class Sequence, class Prepare>
void LoadElementsInPlace(CPodArchive& archive, Sequence& sequence, std::int32_t count, Prepare prepare)
{
    using Element = typename Sequence::value_type;
    const bool failedBefore = archive.HasFailed();
    const auto wanted = static_cast<std::size_t>(count);
    if (sequence.size() > wanted)
        sequence.resize(wanted);
    std::size_t index = 0;
    for (auto position = sequence.begin(); position != sequence.end(); ++position, ++index) {
        prepare(*position);
        CPodElementSerializer<Element>::Serialize(archive, *position);
        if (!failedBefore && archive.HasFailed())
            return;
    }
    for (; index < wanted; ++index) {
        Element& element = sequence.emplace_back();
        prepare(element);
        CPodElementSerializer<Element>::Serialize(archive, element);
        if (!failedBefore && archive.HasFailed())
            return;
    }
}

// Stores every element of a sequence whose count SerializeElementCount wrote.
template <class Sequence>
void StoreElements(CPodArchive& archive, Sequence& sequence, std::int32_t count)
{
    using Element = typename Sequence::value_type;
    for (auto position = sequence.begin(); count > 0 && position != sequence.end(); ++position, --count)
        CPodElementSerializer<Element>::Serialize(archive, *position);
}
