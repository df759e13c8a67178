#pragma once

#include "frontend/KXWidgetControl.h"
#include "net/KXTextFieldControl.h"

#include <QLineEdit>
#include <QObject>

#include <memory>

// A one-line text field: every change of its text reports 1701 to its
// dialog, Enter reports 1702. Each key typed into it goes first to OnKey,
// which a kind of field overrides to take keys itself; a key OnKey takes
// does not reach the field.
class KXTextFieldWidget : public KXWidgetControl<KXTextFieldControl, QLineEdit>
{
public:
    KXTextFieldWidget(KXDialog& dialog, std::int32_t id, QLineEdit* field);
    ~KXTextFieldWidget() override;

    // Nothing is taken here: every key goes to the field.
    bool OnKey(std::uint32_t key) override;
    void SetScrollPosition(std::int32_t position) override;
    // Shows dots for the typed characters.
    void SetPassword(bool password);

private:
    class KeyFilter;
    std::unique_ptr<KeyFilter> m_filter;
};
