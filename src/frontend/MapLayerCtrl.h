#pragma once

#include "frontend/CustomCtrl.h"

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class QImage;
class QPainter;
class QScrollBar;
struct LayerHeader;
struct LayerItem;

// The map layers as a two-level check list: headers, each with its layers
// below it while expanded. In single-column mode a row has one check box,
// layers show their icons and a row can be selected; in multi-column mode
// every row has five check boxes in fixed columns (one per map scale).
// Placed by its class name "FPMAPLAYERCTL". It tells its owner of changes
// through the notification handler, with the three messages below.
class MapLayerCtrl final : public CustomCtrl
{
public:
    static constexpr const char* kClassName = "FPMAPLAYERCTL";
    static constexpr int kRowHeight = 28;
    static constexpr int kIconSize = 27;
    static constexpr int kIconsPerRow = 8;
    static constexpr int kColumnCount = 5;
    // A check box was toggled, the selected row changed, a row's label was
    // double-clicked (all single-column mode).
    static constexpr std::int32_t kCheckToggledMessage = 1034;
    static constexpr std::int32_t kSelectionChangedMessage = 1035;
    static constexpr std::int32_t kLabelDoubleClickedMessage = 1036;

    // What a point of the control is over.
    enum HitResult : std::int32_t
    {
        kHitNothing = 0,
        kHitExpandBox = 1,
        kHitCheckBox = 2,
        kHitLabel = 3,
    };
    // Scroll requests, as the scroll bar makes them.
    enum ScrollCode : std::int32_t
    {
        kLineUp = 0,
        kLineDown = 1,
        kPageUp = 2,
        kPageDown = 3,
        kThumbPosition = 4,
        kThumbTrack = 5,
        kTop = 6,
        kBottom = 7,
        kEndScroll = 8,
    };

    using NotifyHandler = std::function<void(std::int32_t message)>;
    using Layers = std::vector<LayerHeader*>;

    explicit MapLayerCtrl(QWidget* parent = nullptr);
    ~MapLayerCtrl() override;

    // The owner's list (not owned; null: no rows) and icon sheet (may be null).
    void SetLayers(Layers* layers);
    void SetIcons(const QImage* icons);
    // While inactive the control is a white area that ignores clicks.
    void SetActive(bool active);
    bool IsActive() const noexcept { return m_active; }
    void SetMultiColumn(bool multiColumn);
    bool IsMultiColumn() const noexcept { return m_multiColumn; }
    // None: the control tells nobody.
    void SetNotifyHandler(NotifyHandler handler) { m_notify = std::move(handler); }
    // Records the control owns with two texts each, destroyed with it.
    void AdoptEntry(std::unique_ptr<LayerItem> object, std::string first, std::string second);
    std::size_t GetEntryCount() const noexcept { return m_entries.size(); }

    std::int32_t GetSelectedRow() const noexcept { return m_selectedRow; }
    std::int32_t GetFirstVisibleRow() const noexcept { return m_firstVisibleRow; }
    // Headers, and the children of the expanded ones.
    std::int32_t GetRowCount() const;
    // The record of a row in display order; null past the rows.
    LayerItem* GetRowItem(std::int32_t row) const;
    QScrollBar* GetScrollBar() const noexcept { return m_scrollBar; }
    // The client area: the control less its scroll bar while shown.
    QRect GetClientRect() const;

    HitResult HitTest(int x, int y, std::int32_t& row, std::int32_t& column) const;
    // The left edges of the five check box columns of multi-column mode, in
    // pixels: dialog units 90, 115 .. 190 at the dialog's font, worked out
    // once for the program.
    const std::array<int, kColumnCount>& GetColumnPositions() const;
    void UpdateScrollBar();
    void Scroll(ScrollCode code, std::int32_t position = 0);

    // The images of the expand box, collapsed and expanded.
    static const QImage& GetCollapsedImage();
    static const QImage& GetExpandedImage();
    // The colour the tree lines are drawn in.
    static QColor GetTreeLineColour();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    struct Entry
    {
        std::unique_ptr<LayerItem> object;
        std::string first;
        std::string second;
    };
    struct RowRef
    {
        LayerHeader* header = nullptr;
        LayerItem* item = nullptr;
        bool lastHeader = false;
        bool lastChild = false;
    };

    bool FindRow(std::int32_t row, RowRef& ref) const;
    void OnLeftButtonDown(int x, int y);
    void OnLeftButtonDoubleClick(int x, int y);
    void Send(std::int32_t message) const;
    void DrawHeader(QPainter& painter, const RowRef& ref, std::int32_t row, int y) const;
    void DrawItem(QPainter& painter, const RowRef& ref, std::int32_t row, int y) const;
    void DrawCheckBox(QPainter& painter, int left, int midline, bool checked) const;
    void DrawLabel(QPainter& painter, const std::string& name, int x, int midline, bool selected, int highlightLeft,
                   int highlightExtra) const;
    void DrawTreeLine(QPainter& painter, int x, int top, int bottom) const;

    Layers* m_layers = nullptr;
    std::int32_t m_selectedRow = -1;
    std::int32_t m_firstVisibleRow = 0;
    const QImage* m_icons = nullptr;
    std::vector<Entry> m_entries;
    bool m_active = false;
    bool m_multiColumn = false;
    NotifyHandler m_notify;
    QScrollBar* m_scrollBar = nullptr;
};

// Registers the maker of "FPMAPLAYERCTL"; true on success.
bool RegisterMapLayerCtrlClass();
