#pragma once

#include <array>
#include <cstdint>

// The picture files of the modern unit icons, all in one folder of the
// content root, with the image id each is known by in the drawing service
// and the sheet keys it serves. The art tool draws them; the modern
// renderer registers them. A sheet key is (symbol set, kind, pixel size,
// friendly): kind 0 is the organisational sheet, 1 the pictorial one.
struct ForceIconSymbolSheets
{
    static constexpr const char* kFolder = "Graphics/Core";

    // Size markers and information tiles (the force icon sheet with white
    // made transparent), and the task tiles.
    static constexpr std::int32_t kMarkerSheetId = 1072;
    static constexpr const char* kMarkerSheetFile = "ForceIconsAlpha.png";
    static constexpr std::int32_t kTaskSheetId = 1073;
    static constexpr const char* kTaskSheetFile = "TaskIcons.bmp";

    // Symbol set 1: one sheet for every key of the set.
    static constexpr std::int32_t kSingleSheetId = 7438;
    static constexpr const char* kSingleSheetFile = "US-MilSym-ForceIcons.png";
    // Its cells: one column of cells 130 pixels high; the symbol lies at
    // x 2 to 130 and y 17 to 113 of each.
    static constexpr int kSingleCellHeight = 130;
    static constexpr int kSingleSymbolLeft = 2;
    static constexpr int kSingleSymbolTop = 17;
    static constexpr int kSingleSymbolRight = 130;
    static constexpr int kSingleSymbolBottom = 113;

    // The four pixel sizes of the symbols: large, normal, small, tiny.
    static constexpr std::array<std::int32_t, 4> kSizes{48, 36, 24, 16};

    // Symbol set 2: one sheet per kind, side and size, one column of square
    // cells of the size.
    struct Sheet
    {
        std::int32_t id;
        std::int32_t kind;
        std::int32_t size;
        bool friendly;
        const char* file;
    };
    // In the order they are registered.
    static constexpr std::array<Sheet, 16> kSetTwoSheets{{
        {7443, 0, 48, false, "Org_ForceIcons_2525C_Enemy_48.png"},
        {7444, 0, 36, false, "Org_ForceIcons_2525C_Enemy_36.png"},
        {7445, 0, 24, false, "Org_ForceIcons_2525C_Enemy_24.png"},
        {7446, 0, 16, false, "Org_ForceIcons_2525C_Enemy_16.png"},
        {7451, 1, 48, false, "Pict_ForceIcons_2525C_Enemy_48.png"},
        {7452, 1, 36, false, "Pict_ForceIcons_2525C_Enemy_36.png"},
        {7453, 1, 24, false, "Pict_ForceIcons_2525C_Enemy_24.png"},
        {7454, 1, 16, false, "Pict_ForceIcons_2525C_Enemy_16.png"},
        {7447, 0, 48, true, "Org_ForceIcons_2525C_Friendly_48.png"},
        {7448, 0, 36, true, "Org_ForceIcons_2525C_Friendly_36.png"},
        {7449, 0, 24, true, "Org_ForceIcons_2525C_Friendly_24.png"},
        {7450, 0, 16, true, "Org_ForceIcons_2525C_Friendly_16.png"},
        {7455, 1, 48, true, "Pict_ForceIcons_2525C_Friendly_48.png"},
        {7456, 1, 36, true, "Pict_ForceIcons_2525C_Friendly_36.png"},
        {7457, 1, 24, true, "Pict_ForceIcons_2525C_Friendly_24.png"},
        {7458, 1, 16, true, "Pict_ForceIcons_2525C_Friendly_16.png"},
    }};
};
