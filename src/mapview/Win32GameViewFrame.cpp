#include "mapview/Win32GameViewFrame.h"

#include "mapview/Win32MapView.h"

#include <QPoint>

#include <utility>

Win32GameViewFrame::Win32GameViewFrame(std::string documentTitle, MapOffscreenCache* cache, ViewMaker maker)
    : Win32ScenarioViewFrame(std::move(documentTitle)), m_cache(cache), m_maker(std::move(maker))
{
    setObjectName("Win32GameViewFrame");
    setWindowFlags(Qt::Widget | Qt::FramelessWindowHint);
}

Win32MapView* Win32GameViewFrame::CreateView()
{
    if (m_maker)
        return m_maker(&m_options);
    auto* view = new Win32MapView(&m_options);
    // Bound to the document as its scenario view binds: the whole map at
    // the outermost level, from its corner.
    view->SetOffscreenCache(m_cache);
    view->SetZoomAndScroll(Win32MapView::kMaxZoom, QPoint(0, 0));
    return view;
}
