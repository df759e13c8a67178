#pragma once

#include <QWidget>

#include <cstdint>
#include <string>

// One page of a property sheet: a child dialog whose window (its controls)
// is made the first time the page is shown and lives until the sheet goes.
class FPPropertyPage : public QWidget
{
public:
    FPPropertyPage(const char* name, std::uint32_t templateId, QWidget* parent);
    ~FPPropertyPage() override;

    const std::string& GetName() const noexcept { return m_name; }
    std::uint32_t GetTemplateId() const noexcept { return m_templateId; }
    QWidget* GetParentWindow() const noexcept { return m_parent; }
    // Whether the page's window exists (its controls are made).
    bool HasWindow() const noexcept { return m_created; }

    // Makes the page's window as a child of the sheet: its controls, then
    // OnInitDialog; true on success.
    virtual bool CreatePage();

protected:
    // Lays the page's controls out (the page's dialog template).
    virtual void BuildPage() = 0;
    virtual bool OnInitDialog();

private:
    QWidget* m_parent;
    std::uint32_t m_templateId;
    std::string m_name;
    bool m_created = false;
};
