/*
 * Collects text, gap and picture items in order and paints the stretch of them that the scroll
 * position selects. Build and the Add methods fill the list, Layout measures it and resets the
 * scroll, then Scroll moves it and Draw paints it. Layout must come before Draw, which uses its
 * rectangle and width, and again after items are added, or the scroll length leaves them out.
 * Items point at the fonts and pictures kept here, so these must live as long as the list.
 */
#include "mapview/SimpleText.h"

#include "foundation/FPContentFolders.h"
#include "mapview/SimpleText_Separator.h"
#include "mapview/SimpleText_TextItem.h"

#include <QPainter>

namespace
{
QFont SimpleTextHeadingFont(int pixels)
{
    QFont font;
    // The heading face where it is installed, else a plain sans face.
    font.setFamilies({"Arial", "Liberation Sans", "DejaVu Sans"});
    font.setPixelSize(pixels);
    font.setBold(true);
    return font;
}
} // namespace

SimpleText::SimpleText() = default;
// Destroying the items through unique_ptr needs the complete SimpleText_Item, which the header
// only declares.
SimpleText::~SimpleText() = default;

void SimpleText::Build(const std::string& title, const std::string& subtitle, const std::string& versionLine,
                       const std::vector<std::string>& credits)
{
    m_smallHeadingFont = SimpleTextHeadingFont(14);
    m_largeHeadingFont = SimpleTextHeadingFont(16);
    for (int i = 0; i < kBlankLinesBefore; ++i)
        AddLine(' ', " ");
    AddLine('H', title);
    AddLine('R', subtitle);
    AddLine(' ', versionLine);
    for (int i = 0; i < kBlankLinesAfter; ++i)
        AddLine(' ', " ");
    for (const std::string& line : credits) {
        // An empty line ends the credits, whatever follows it; substr(1) below would throw on one.
        if (line.empty())
            break;
        if (line[0] != '-')
            AddSeparator(kGapBeforeLine);
        AddLine(line[0], line.substr(1));
    }
}

bool SimpleText::LoadPicture(const std::filesystem::path& path)
{
    if (m_pictureCount >= kMaxPictures)
        return false;
    // The slot is claimed only after a successful load, so a failed file leaves it for the next
    // picture. The array never moves its elements, so the item's pointer to the slot stays good.
    BetterBitmap& slot = m_pictures[static_cast<std::size_t>(m_pictureCount)];
    if (!slot.LoadFromFile(path.string()))
        return false;
    AddPicture(&slot, SimpleText_TextItem::kCentred);
    ++m_pictureCount;
    return true;
}

void SimpleText::AddLine(char kind, const std::string& text)
{
    using Item = SimpleText_TextItem;
    switch (kind) {
    case ' ':
    case '-':
        m_items.push_back(std::make_unique<Item>(nullptr, kTextColour, text, Item::kCentred, nullptr));
        break;
    case 'H':
        m_items.push_back(std::make_unique<Item>(&m_largeHeadingFont, kHeadingColour, text, Item::kCentred, nullptr));
        break;
    case 'h':
        m_items.push_back(std::make_unique<Item>(&m_smallHeadingFont, kHeadingColour, text, Item::kCentred, nullptr));
        break;
    case 'R':
        m_items.push_back(
            std::make_unique<Item>(&m_smallHeadingFont, kHighlightColour, text, Item::kCentred, nullptr));
        break;
    case 'b': {
        // A file named from the content root, never from the process's folder.
        std::filesystem::path path(text);
        if (path.is_relative())
            path = FPContentFolders::GetContentRoot() / path;
        LoadPicture(path);
        break;
    }
    case 'r': {
        // A name only: it may not leave the pictures' folder.
        if (text.empty() || text.find_first_of("/\\") != std::string::npos || text == "." || text == "..")
            break;
        const std::filesystem::path folder =
            m_pictureFolder.empty() ? FPContentFolders::GetContentRoot() / "Graphics" / "Interface" : m_pictureFolder;
        LoadPicture(folder / text);
        break;
    }
    default:
        break;
    }
}

void SimpleText::AddSeparator(int height)
{
    m_items.push_back(std::make_unique<SimpleText_Separator>(height));
}

void SimpleText::AddPicture(const BetterBitmap* bitmap, int alignment)
{
    m_items.push_back(
        std::make_unique<SimpleText_TextItem>(nullptr, SimpleText_TextItem::kKeepColour, "", alignment, bitmap));
}

void SimpleText::Layout(QPainter& dc, const QRect& rectangle)
{
    m_rect = rectangle;
    m_layoutWidth = rectangle.width();
    int height = 0;
    for (const auto& item : m_items)
        height += item->Measure(dc, m_layoutWidth);
    // The extra rectangle height keeps the view blank for a while before the restart: items 300
    // high in a rectangle of 100 give 400, and the last item is gone at 300.
    m_contentHeight = height + rectangle.height();
    m_scrollPosition = kStartPosition;
}

void SimpleText::Draw(QPainter& dc) const
{
    // Negative positions count as 0, which holds the block still until the scroll passes 0.
    const int offset = m_scrollPosition > 0 ? m_scrollPosition : 0;
    const int visibleTop = m_rect.top() + offset;
    const int visibleBottom = m_rect.top() + m_rect.height() + offset;
    dc.save();
    dc.setClipRect(m_rect);
    dc.setBackgroundMode(Qt::TransparentMode);
    dc.setPen(QColor(0xFF, 0xFF, 0xE0));
    int y = m_rect.top();
    for (const auto& item : m_items) {
        if (y >= visibleBottom)
            break;
        const int height = item->Measure(dc, m_layoutWidth);
        // With the rectangle's top at 20 and an offset of 30, an item from 45 to 55 crosses
        // visibleTop at 50, so it is drawn at 15 and clipped above 20.
        if (y + height > visibleTop)
            item->Draw(dc, m_layoutWidth, m_rect.left(), y - offset);
        y += height;
    }
    dc.restore();
}

void SimpleText::Scroll()
{
    ++m_scrollPosition;
    if (m_scrollPosition > m_contentHeight)
        m_scrollPosition = kStartPosition;
}
