#pragma once

#include "mapview/BetterBitmap.h"

#include <QFont>
#include <QRect>

#include <array>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

class QPainter;
class SimpleText_Item;

// A block of text lines, pictures and gaps laid out top to bottom that
// scrolls up one pixel a step and starts again: the scrolling credits of
// the about box. It stands still for the first 50 steps, showing its top.
//
// Lines are added with a kind character: ' ' or '-' a text line, 'H' a
// heading, 'h' a sub-heading, 'R' a highlighted heading, 'b' a picture file
// (a path from the content root) and 'r' a picture of the program's
// interface pictures; a picture that cannot be loaded adds nothing. At most
// kMaxPictures pictures are held. Interface thread only.
class SimpleText
{
public:
    static constexpr int kMaxPictures = 36;
    static constexpr int kStartPosition = -50;
    static constexpr int kBlankLinesBefore = 10;
    static constexpr int kBlankLinesAfter = 11;
    static constexpr int kGapBeforeLine = 8;
    // Colours as 0x00BBGGRR.
    static constexpr std::int64_t kTextColour = 0xE0FFFF;
    static constexpr std::int64_t kHeadingColour = 0xFFFFFF;
    static constexpr std::int64_t kHighlightColour = 0x8080FF;

    SimpleText();
    ~SimpleText();
    SimpleText(const SimpleText&) = delete;
    SimpleText& operator=(const SimpleText&) = delete;

    // Ten blank lines, the title as a heading, the subtitle highlighted, the
    // version line, eleven blank lines; then the credits in order, each line
    // its kind character and its text, with a gap before each line whose
    // kind is not '-'.
    void Build(const std::string& title, const std::string& subtitle, const std::string& versionLine,
               const std::vector<std::string>& credits);
    // Measures the items at the rectangle's width; the block then stands at
    // its start.
    void Layout(QPainter& dc, const QRect& rectangle);
    // Draws the part of the block inside its rectangle.
    void Draw(QPainter& dc) const;
    // One step up; past the end the block starts again.
    void Scroll();
    void Step() { Scroll(); }

    void AddLine(char kind, const std::string& text);
    void AddSeparator(int height);
    void AddPicture(const BetterBitmap* bitmap, int alignment);

    // Where 'r' pictures are read from; the content root's interface pictures
    // unless set.
    void SetPictureFolder(const std::filesystem::path& folder) { m_pictureFolder = folder; }

    int GetScrollPosition() const noexcept { return m_scrollPosition; }
    int GetContentHeight() const noexcept { return m_contentHeight; }
    int GetPictureCount() const noexcept { return m_pictureCount; }
    std::size_t GetItemCount() const noexcept { return m_items.size(); }
    const SimpleText_Item* GetItem(std::size_t index) const { return m_items.at(index).get(); }
    const QRect& GetRect() const noexcept { return m_rect; }

private:
    bool LoadPicture(const std::filesystem::path& path);

    std::vector<std::unique_ptr<SimpleText_Item>> m_items;
    int m_layoutWidth = 0;
    int m_pictureCount = 0;
    std::array<BetterBitmap, kMaxPictures> m_pictures;
    QRect m_rect;
    int m_contentHeight = 0;
    int m_scrollPosition = kStartPosition;
    QFont m_smallHeadingFont;
    QFont m_largeHeadingFont;
    std::filesystem::path m_pictureFolder;
};
