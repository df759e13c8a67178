/*
 * Delays building the page until CreatePage, before which the widget has no Qt parent; later calls
 * return true without building or initialising again.
 */
#include "tools/FPPropertyPage.h"

FPPropertyPage::FPPropertyPage(const char* name, std::uint32_t templateId, QWidget* parent)
    : QWidget(nullptr), m_parent(parent), m_templateId(templateId), m_name(name != nullptr ? name : "")
{
    hide();
}

FPPropertyPage::~FPPropertyPage() = default;

bool FPPropertyPage::CreatePage()
{
    if (m_created)
        return true;
    setParent(m_parent);
    hide();
    BuildPage();
    // Set before OnInitDialog, so HasWindow already holds while a derived page initialises.
    m_created = true;
    return OnInitDialog();
}

bool FPPropertyPage::OnInitDialog()
{
    return true;
}
