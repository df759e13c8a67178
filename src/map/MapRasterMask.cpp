/*
 * Packs the cells of a window into 64-bit words, row by row, and sets or counts them a word at a
 * time where it can. Public calls check or clamp grid coordinates against the window, then
 * subtract its first column and row; the local column divided by 64 picks the word and the
 * remainder picks the bit. Spans and rectangle counts share BitRange() for the partly covered
 * words at their ends. Since writes are clipped, the bits past the last column stay clear, and
 * CountSet() relies on this when it counts whole words.
 */
#include "map/MapRasterMask.h"

#include <algorithm>
#include <bit>
#include <stdexcept>

namespace
{

constexpr int64_t kBitsPerWord = 64;

// The bits lo .. hi - 1 of a word, 0 <= lo < hi <= 64.
uint64_t BitRange(int64_t lo, int64_t hi)
{
    // A shift by 64 is undefined, so a range reaching the top of the word takes all ones instead.
    // For lo 3 and hi 6, the low six bits less the low three leave bits 3, 4 and 5.
    const uint64_t upTo = hi >= kBitsPerWord ? ~uint64_t{0} : (uint64_t{1} << hi) - 1;
    return upTo & ~((uint64_t{1} << lo) - 1);
}

} // namespace

MapRasterMask::MapRasterMask(int32_t columns, int32_t rows, int32_t firstColumn, int32_t firstRow)
    : columns_(columns), rows_(rows), firstColumn_(firstColumn), firstRow_(firstRow)
{
    // Tested before the casts below, which would turn a negative size into a huge unsigned one.
    if (columns < 0 || rows < 0)
        throw std::invalid_argument("raster mask size must not be negative");
    // Rounds up so that each row starts on a fresh word: 64 columns take one word, 65 take two and
    // 0 take none.
    wordsPerRow_ = (static_cast<size_t>(columns) + kBitsPerWord - 1) / kBitsPerWord;
    words_.assign(wordsPerRow_ * static_cast<size_t>(rows), 0);
}

int32_t MapRasterMask::CellsToCover(int32_t length, int32_t cellSize)
{
    if (length < 0 || cellSize <= 0)
        throw std::invalid_argument("cell count needs a length of 0 or more and a positive cell size");
    // The sum is made in 64 bits because a length near the int32 limit would overflow. Length 10
    // with cell size 4 gives 13 / 4 = 3.
    return static_cast<int32_t>((int64_t{length} + cellSize - 1) / cellSize);
}

bool MapRasterMask::Contains(int64_t column, int64_t row) const
{
    // Compared against the window's ends so that no subtraction can overflow.
    return column >= firstColumn_ && column < int64_t{firstColumn_} + columns_ && row >= firstRow_ &&
           row < int64_t{firstRow_} + rows_;
}

bool MapRasterMask::IsSet(int64_t column, int64_t row) const
{
    if (!Contains(column, row))
        return false;
    // Contains() has passed, so the differences are not negative and the casts keep their value.
    // Local column 70 is bit 6 of word 1.
    const auto localColumn = static_cast<size_t>(column - firstColumn_);
    const auto localRow = static_cast<size_t>(row - firstRow_);
    const uint64_t word = words_[localRow * wordsPerRow_ + localColumn / kBitsPerWord];
    return ((word >> (localColumn % kBitsPerWord)) & 1) != 0;
}

void MapRasterMask::Set(int64_t column, int64_t row)
{
    if (!Contains(column, row))
        return;
    const auto localColumn = static_cast<size_t>(column - firstColumn_);
    const auto localRow = static_cast<size_t>(row - firstRow_);
    words_[localRow * wordsPerRow_ + localColumn / kBitsPerWord] |= uint64_t{1} << (localColumn % kBitsPerWord);
}

void MapRasterMask::SetSpan(int64_t row, int64_t firstColumn, int64_t endColumn)
{
    // A row outside is rejected rather than clamped, since clamping would draw the span on the
    // window's edge row.
    if (row < firstRow_ || row >= int64_t{firstRow_} + rows_)
        return;
    // Clamped into the window before the subtraction, so no value overflows.
    const int64_t windowEnd = int64_t{firstColumn_} + columns_;
    const int64_t left = std::clamp<int64_t>(firstColumn, firstColumn_, windowEnd) - firstColumn_;
    const int64_t right = std::clamp<int64_t>(endColumn, firstColumn_, windowEnd) - firstColumn_;
    // A span wholly to one side has both ends clamped to the same edge and stops here, as does a
    // reversed one. BitRange() needs a range that is not empty.
    if (left >= right)
        return;
    uint64_t* rowWords = words_.data() + static_cast<size_t>(row - firstRow_) * wordsPerRow_;
    const int64_t firstWord = left / kBitsPerWord;
    // Taken from the last cell, not the end: a right of 128 ends in word 1, while 128 / 64 would
    // name a word beyond the span.
    const int64_t lastWord = (right - 1) / kBitsPerWord;
    // Handled apart because the two end masks below, applied to the same word, would together set
    // bits outside the span.
    if (firstWord == lastWord)
    {
        rowWords[firstWord] |= BitRange(left % kBitsPerWord, (right - 1) % kBitsPerWord + 1);
        return;
    }
    // The end words are combined with OR to keep cells already set beside the span; the words
    // between are wholly covered and can be overwritten. For left 60 and right 130 this sets bits
    // 60 to 63 of word 0, all of word 1 and bits 0 and 1 of word 2.
    rowWords[firstWord] |= BitRange(left % kBitsPerWord, kBitsPerWord);
    for (int64_t w = firstWord + 1; w < lastWord; ++w)
        rowWords[w] = ~uint64_t{0};
    rowWords[lastWord] |= BitRange(0, (right - 1) % kBitsPerWord + 1);
}

void MapRasterMask::Clear()
{
    std::fill(words_.begin(), words_.end(), 0);
}

int64_t MapRasterMask::CountSet() const
{
    int64_t count = 0;
    for (const uint64_t word : words_)
        count += std::popcount(word);
    return count;
}

int64_t MapRasterMask::CountSetInRect(int64_t left, int64_t top, int64_t right, int64_t bottom) const
{
    const int64_t columnEnd = int64_t{firstColumn_} + columns_;
    const int64_t rowEnd = int64_t{firstRow_} + rows_;
    const int64_t localLeft = std::clamp<int64_t>(left, firstColumn_, columnEnd) - firstColumn_;
    const int64_t localRight = std::clamp<int64_t>(right, firstColumn_, columnEnd) - firstColumn_;
    const int64_t localTop = std::clamp<int64_t>(top, firstRow_, rowEnd) - firstRow_;
    const int64_t localBottom = std::clamp<int64_t>(bottom, firstRow_, rowEnd) - firstRow_;
    // Also catches a window without cells, and ensures that CountSetInRow() receives a range that
    // is not empty.
    if (localLeft >= localRight || localTop >= localBottom)
        return 0;
    int64_t count = 0;
    for (int64_t localRow = localTop; localRow < localBottom; ++localRow)
        count += CountSetInRow(localRow, localLeft, localRight);
    return count;
}

// Takes local coordinates already clipped to the window, with localLeft below localRight; it
// checks neither.
int64_t MapRasterMask::CountSetInRow(int64_t localRow, int64_t localLeft, int64_t localRight) const
{
    const uint64_t* rowWords = words_.data() + static_cast<size_t>(localRow) * wordsPerRow_;
    const int64_t firstWord = localLeft / kBitsPerWord;
    const int64_t lastWord = (localRight - 1) / kBitsPerWord;
    // A range within one word needs both limits in a single mask, or its cells would be counted
    // twice.
    if (firstWord == lastWord)
        return std::popcount(rowWords[firstWord] & BitRange(localLeft % kBitsPerWord, (localRight - 1) % kBitsPerWord + 1));
    int64_t count = std::popcount(rowWords[firstWord] & BitRange(localLeft % kBitsPerWord, kBitsPerWord));
    for (int64_t w = firstWord + 1; w < lastWord; ++w)
        count += std::popcount(rowWords[w]);
    count += std::popcount(rowWords[lastWord] & BitRange(0, (localRight - 1) % kBitsPerWord + 1));
    return count;
}
