#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// A one-bit-per-cell bitmap laid over a window of a raster grid: the columns
// first column .. first column + column count - 1 and likewise the rows. The
// rasteriser draws into it; the terrain build and the coverage count read it.
//
// Every access takes grid coordinates (not coordinates relative to the
// window) as 64-bit values, so a caller can pass any coordinate it computed:
// whatever lies outside the window is ignored on writing and reads as clear.
class MapRasterMask
{
public:
    // An empty window of no cells.
    MapRasterMask() = default;

    // A window of columns x rows clear cells whose top-left cell is
    // (first column, first row). Throws std::invalid_argument for a negative
    // size; a size too large to allocate throws as std::vector does.
    MapRasterMask(int32_t columns, int32_t rows, int32_t firstColumn = 0, int32_t firstRow = 0);

    // The number of cells of cellSize needed to cover length: the ceiling of
    // length / cellSize, computed without overflow. Throws
    // std::invalid_argument when length is negative or cellSize is not
    // positive.
    static int32_t CellsToCover(int32_t length, int32_t cellSize);

    int32_t GetColumnCount() const { return columns_; }
    int32_t GetRowCount() const { return rows_; }
    int32_t GetFirstColumn() const { return firstColumn_; }
    int32_t GetFirstRow() const { return firstRow_; }

    bool Contains(int64_t column, int64_t row) const;

    // Whether the cell is set; false for a cell outside the window.
    bool IsSet(int64_t column, int64_t row) const;

    // Sets one cell; ignored outside the window.
    void Set(int64_t column, int64_t row);

    // Sets the cells first column .. end column - 1 of one row, clipped to
    // the window.
    void SetSpan(int64_t row, int64_t firstColumn, int64_t endColumn);

    // The words of a row of the window (0 .. row count - 1): bit b of word w
    // is the cell of column first column + 64 w + b; bits past the last
    // column are clear. For readers that walk the set cells of whole rows.
    const uint64_t* GetRowWords(int32_t localRow) const
    {
        return words_.data() + wordsPerRow_ * static_cast<size_t>(localRow);
    }

    // Clears every cell.
    void Clear();

    // The number of set cells in the window.
    int64_t CountSet() const;

    // The number of set cells of the rectangle left .. right - 1 by
    // top .. bottom - 1, clipped to the window.
    int64_t CountSetInRect(int64_t left, int64_t top, int64_t right, int64_t bottom) const;

private:
    int64_t CountSetInRow(int64_t localRow, int64_t localLeft, int64_t localRight) const;

    int32_t columns_ = 0;
    int32_t rows_ = 0;
    int32_t firstColumn_ = 0;
    int32_t firstRow_ = 0;
    size_t wordsPerRow_ = 0;
    // Row-major; in each 64-bit word bit 0 is the leftmost cell.
    std::vector<uint64_t> words_;
};
