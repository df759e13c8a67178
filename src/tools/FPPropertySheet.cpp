/*
 * Swaps pages within one dialog, with SelectPage as the single path for the first page and for the
 * user's picks. OnInitDialog looks up the selector and frame and lists the pages, so the controls
 * must be laid out and the pages added before it runs. A page is built when first selected and
 * placed on the frame then, and again at each resize.
 */
#include "tools/FPPropertySheet.h"

#include "frontend/DialogItem.h"
#include "tools/FPPropertyPage.h"

#include <QComboBox>

FPPropertySheet::FPPropertySheet(QWidget* parent) : QDialog(parent) {}

FPPropertySheet::~FPPropertySheet()
{
    // Pages first, while the dialog they sit in still stands.
    m_pages.clear();
}

void FPPropertySheet::AddPage(FPPropertyPage* page)
{
    if (page != nullptr)
        m_pages.emplace_back(page);
}

FPPropertyPage* FPPropertySheet::GetPage(std::int32_t index) const
{
    // The initial current index of -1 falls outside the range, so GetCurrentPage gives null until
    // a page is selected.
    return index >= 0 && index < GetPageCount() ? m_pages[static_cast<std::size_t>(index)].get() : nullptr;
}

FPPropertyPage* FPPropertySheet::GetCurrentPage() const
{
    return GetPage(m_currentPage);
}

bool FPPropertySheet::OnInitDialog()
{
    m_pageFrame = GetDialogItem(this, kPageFrameId);
    m_pageSelector = dynamic_cast<QComboBox*>(GetDialogItem(this, kPageSelectorId));
    if (m_pageSelector != nullptr) {
        for (const auto& page : m_pages)
            m_pageSelector->addItem(QString::fromStdString(page->GetName()));
        // The activated signal comes only from the user's choice, so the setCurrentIndex call in
        // SelectPage does not lead back here.
        connect(m_pageSelector, &QComboBox::activated, this, [this](int index) { SelectPage(index); });
    }
    if (!m_pages.empty())
        SelectPage(0);
    return true;
}

QRect FPPropertySheet::PageRect() const
{
    // Without a frame the pages fill the whole dialog.
    if (m_pageFrame == nullptr)
        return rect();
    return QRect(m_pageFrame->mapTo(this, QPoint(0, 0)), m_pageFrame->size());
}

bool FPPropertySheet::SelectPage(std::int32_t index)
{
    // Selecting the current page again, or an index with no page, changes nothing and still
    // returns true.
    if (index == m_currentPage || GetPage(index) == nullptr)
        return true;
    FPPropertyPage* previous = nullptr;
    if (m_currentPage < 0) {
        if (m_pageSelector != nullptr)
            m_pageSelector->setCurrentIndex(index);
    } else {
        previous = GetCurrentPage();
        previous->hide();
    }
    FPPropertyPage* page = GetPage(index);
    if (!page->HasWindow()) {
        page->CreatePage();
        page->hide();
        page->setGeometry(PageRect());
    }
    page->show();
    // Updated before OnPageChanged, so an override sees the new page as current and gets the old
    // one as its argument.
    m_currentPage = index;
    OnPageChanged(previous);
    return true;
}

void FPPropertySheet::OnPageChanged(FPPropertyPage*) {}

void FPPropertySheet::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    // The pages follow the frame when the layout moves it.
    for (const auto& page : m_pages)
        if (page->HasWindow())
            page->setGeometry(PageRect());
}
