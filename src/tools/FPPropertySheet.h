#pragma once

#include <QDialog>

#include <cstdint>
#include <memory>
#include <vector>

class FPPropertyPage;
class QComboBox;

// A modeless dialog that shows one of several pages at a time, the page
// chosen in a drop-down list (control 1573) instead of tabs, each page
// placed on the dialog's page frame (control 1574). Pages are added before
// the window is made; the sheet owns them.
class FPPropertySheet : public QDialog
{
public:
    static constexpr std::int32_t kPageSelectorId = 1573;
    static constexpr std::int32_t kPageFrameId = 1574;

    explicit FPPropertySheet(QWidget* parent = nullptr);
    ~FPPropertySheet() override;

    // Appends the page; the sheet owns it from then on.
    void AddPage(FPPropertyPage* page);
    FPPropertyPage* GetCurrentPage() const;
    std::int32_t GetCurrentPageIndex() const noexcept { return m_currentPage; }
    std::int32_t GetPageCount() const noexcept { return static_cast<std::int32_t>(m_pages.size()); }
    FPPropertyPage* GetPage(std::int32_t index) const;
    // Shows the page at the index, making its window the first time.
    bool SelectPage(std::int32_t index);

    QComboBox* GetPageSelector() const noexcept { return m_pageSelector; }
    QWidget* GetPageFrame() const noexcept { return m_pageFrame; }

protected:
    // Takes the selector and the frame the derived dialog laid out, lists the
    // pages and shows the first.
    virtual bool OnInitDialog();
    // After every change of the page shown, with the page shown before
    // (null the first time).
    virtual void OnPageChanged(FPPropertyPage* previous);
    void resizeEvent(QResizeEvent* event) override;

private:
    QRect PageRect() const;

    std::vector<std::unique_ptr<FPPropertyPage>> m_pages;
    std::int32_t m_currentPage = -1;
    QWidget* m_pageFrame = nullptr;
    QComboBox* m_pageSelector = nullptr;
};
