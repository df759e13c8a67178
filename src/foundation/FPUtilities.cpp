/*
 * Holds small helpers for clamping, cycling, number text and extensions, plus one process-wide
 * flag. Both functions that edit an extension run the same test before cutting, so the cut cannot
 * start before the text does. The flag is a lone atomic with relaxed order: its own reads and
 * writes are indivisible, but they order no other memory between threads.
 */
#include "foundation/FPUtilities.h"

#include <atomic>
#include <cstdint>
#include <cstdio>

namespace
{
std::atomic<bool> s_verifyEventQueue{false};

// Folds ASCII A to Z whatever the locale; other characters must match exactly.
char FoldCase(char c) noexcept
{
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}
} // namespace

void ClampToRange(int lo, int& value, int hi) noexcept
{
    if (value < lo)
        value = lo;
    else if (value > hi)
        value = hi;
}

void ClampToRange(int lo, int& value, unsigned hi) noexcept
{
    // A negative value not below lo counts as a huge unsigned number and ends at hi: with lo -5
    // and hi 10, -3 becomes 10.
    if (value < lo)
        value = lo;
    else if (static_cast<unsigned>(value) > hi)
        value = static_cast<int>(hi);
}

void IncrementCyclic(int first, int& value, int last) noexcept
{
    // Tests equality, not range: with first 1 and last 3, 3 becomes 1 but 4 becomes 5.
    if (value == last)
        value = first;
    else
        value = static_cast<int>(static_cast<unsigned>(value) + 1U);
}

std::string IntToText(int n)
{
    // The longest 32-bit result, -2147483648, takes twelve bytes with its terminator.
    char text[16];
    const int length = std::snprintf(text, sizeof text, "%d", n);
    return std::string(text, static_cast<std::size_t>(length));
}

bool HasExtension(std::string_view text, std::string_view extension) noexcept
{
    if (extension.size() != kExtensionLength || text.size() < kExtensionLength)
        return false;
    // The size test above keeps this start from wrapping below zero.
    const std::string_view ending = text.substr(text.size() - kExtensionLength);
    for (std::size_t i = 0; i < kExtensionLength; ++i)
        if (FoldCase(ending[i]) != FoldCase(extension[i]))
            return false;
    return true;
}

bool RemoveExtension(std::string& text, std::string_view extension)
{
    if (!HasExtension(text, extension))
        return false;
    text.erase(text.size() - kExtensionLength);
    return true;
}

bool ReplaceExtension(std::string& text, std::string_view extension, std::string_view newExtension)
{
    if (!HasExtension(text, extension))
        return false;
    text.erase(text.size() - kExtensionLength);
    text.append(newExtension);
    return true;
}

bool IsVerifyEventQueue() noexcept
{
    return s_verifyEventQueue.load(std::memory_order_relaxed);
}

void SetVerifyEventQueue(bool on) noexcept
{
    s_verifyEventQueue.store(on, std::memory_order_relaxed);
}

bool ToggleVerifyEventQueue() noexcept
{
    bool current = s_verifyEventQueue.load(std::memory_order_relaxed);
    // A failed exchange reloads current, so the retry flips the newest value and two simultaneous
    // toggles cancel out instead of one being lost.
    while (!s_verifyEventQueue.compare_exchange_weak(current, !current, std::memory_order_relaxed)) {
    }
    return !current;
}
