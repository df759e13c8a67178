/*
 * Drives the button logic of KXDialog without any real window. FakeControl stands in for the
 * controls and NameDialog for a concrete dialog, recording how it was closed instead of closing a
 * window. The tests change a control's state directly and then pass the matching notification to
 * the dialog, which asks IsInputValid whether OK may be enabled and calls EndDialog when a button
 * is accepted. OnInitDialog comes first where a test depends on the initial state of OK.
 */
#include "net/KXControl.h"
#include "net/KXDialog.h"
#include "net/KXNotification.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <optional>

namespace
{
class FakeControl : public KXControl
{
public:
    explicit FakeControl(std::int32_t id) : m_id(id) {}
    std::int32_t GetControlID() const override { return m_id; }
    std::string GetControlText() const override { return text; }
    // Setting the text sends no notification, so a test has to report the change to the dialog
    // itself.
    void SetControlText(const std::string& value) override { text = value; }
    void Enable(bool value) override { enabled = value; }
    bool IsEnabled() const override { return enabled; }
    void Show(bool value) override { shown = value; }
    FPRect<std::int32_t> GetControlRect() const override { return {}; }
    void SetControlRect(const FPRect<std::int32_t>&) override {}

    std::string text;
    bool enabled = true;
    bool shown = true;

private:
    std::int32_t m_id;
};

// A dialog whose OK needs a non-blank name in control 1000.
class NameDialog : public KXDialog
{
public:
    static constexpr std::int32_t kNameField = 1000;

    NameDialog() : KXDialog(1985, nullptr, 0)
    {
        // OK and Cancel must exist beside the name field, because the base class looks controls up
        // by id through GetControl.
        for (std::int32_t id : {kOkButton, kCancelButton, kNameField})
            controls[id] = std::make_unique<FakeControl>(id);
    }
    // Does not block. A dialog not yet closed gives false, the same as a cancelled one, so tests
    // that must tell them apart look at result.
    bool DoModal() override { return result.value_or(false); }
    KXControl* GetControl(std::int32_t id) override
    {
        auto found = controls.find(id);
        return found != controls.end() ? found->second.get() : nullptr;
    }
    bool IsInputValid() const override
    {
        // Only spaces count as blank: "" and "  " find no other character and are invalid, while
        // "Ann" matches at position 0 and is valid.
        return controls.at(kNameField)->text.find_first_not_of(' ') != std::string::npos;
    }
    FakeControl& Control(std::int32_t id) { return *controls.at(id); }

    std::map<std::int32_t, std::unique_ptr<FakeControl>> controls;
    // Empty until EndDialog runs, then true for OK or false for Cancel.
    std::optional<bool> result;

protected:
    void EndDialog(bool ok) override { result = ok; }
};
} // namespace

TEST(KXDialogTest, OkFollowsTheValidityTestOnEveryTextChange)
{
    NameDialog dialog;
    dialog.OnInitDialog();
    EXPECT_FALSE(dialog.Control(KXDialog::kOkButton).enabled);

    dialog.Control(NameDialog::kNameField).text = "Ann";
    dialog.ReceiveNotification(KXNotification::kTextChanged, &dialog.Control(NameDialog::kNameField));
    EXPECT_TRUE(dialog.Control(KXDialog::kOkButton).enabled);

    dialog.Control(NameDialog::kNameField).text = "  ";
    dialog.ReceiveNotification(KXNotification::kTextChanged, &dialog.Control(NameDialog::kNameField));
    EXPECT_FALSE(dialog.Control(KXDialog::kOkButton).enabled);
}

TEST(KXDialogTest, DisabledOkNeverClosesTheDialog)
{
    NameDialog dialog;
    dialog.OnInitDialog();
    // The name is still empty, so OK is disabled, and a press reported anyway must leave result
    // unset.
    dialog.ReceiveNotification(KXNotification::kButtonPressed, &dialog.Control(KXDialog::kOkButton));
    EXPECT_FALSE(dialog.result.has_value());

    dialog.Control(NameDialog::kNameField).text = "Ann";
    dialog.ReceiveNotification(KXNotification::kTextChanged, &dialog.Control(NameDialog::kNameField));
    dialog.ReceiveNotification(KXNotification::kButtonPressed, &dialog.Control(KXDialog::kOkButton));
    EXPECT_TRUE(dialog.DoModal());
}

TEST(KXDialogTest, CancelAlwaysCloses)
{
    NameDialog dialog;
    dialog.OnInitDialog();
    dialog.ReceiveNotification(KXNotification::kButtonPressed, &dialog.Control(KXDialog::kCancelButton));
    EXPECT_EQ(dialog.result, std::optional<bool>(false));
    // CloseCancel is called without OnInitDialog here, so cancelling does not depend on the dialog
    // having been initialized.
    NameDialog other;
    other.CloseCancel();
    EXPECT_FALSE(other.DoModal());
    EXPECT_TRUE(other.result.has_value());
}
