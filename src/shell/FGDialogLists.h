#pragma once

#include <cstdint>
#include <vector>

class FGFloatingDialog;
class QWidget;

// The game window's record of its floating dialogs: each is in at most one
// of three lists, shown (status 0), hidden (1) or closed (2), in the order
// they entered it. The commands move dialogs between the lists; at the end
// of a game the lists give each dialog type's status, stored in the profile
// and read back by the next game window. The lists own nothing but what
// DeleteClosed deletes.
class FGDialogLists
{
public:
    static constexpr std::int32_t kShown = 0;
    static constexpr std::int32_t kHidden = 1;
    static constexpr std::int32_t kClosed = 2;

    FGDialogLists() = default;
    // Closes every listed dialog and deletes the closed ones.
    ~FGDialogLists();
    FGDialogLists(const FGDialogLists&) = delete;
    FGDialogLists& operator=(const FGDialogLists&) = delete;

    // Appends to the list of the status; any other status adds nothing.
    void Add(FGFloatingDialog* dialog, std::int32_t status);
    void AddShown(FGFloatingDialog* dialog);
    void AddHidden(FGFloatingDialog* dialog);
    void AddClosed(FGFloatingDialog* dialog);
    bool IsShown(const FGFloatingDialog* dialog) const;
    bool IsHidden(const FGFloatingDialog* dialog) const;
    bool IsClosed(const FGFloatingDialog* dialog) const;
    void RemoveShown(FGFloatingDialog* dialog);
    void RemoveHidden(FGFloatingDialog* dialog);
    void RemoveClosed(FGFloatingDialog* dialog);
    // Takes the dialog out of whichever list holds it.
    void Remove(FGFloatingDialog* dialog);

    // A hidden or closed dialog goes to the back of the shown list (true);
    // a shown or unlisted one stays where it is (false).
    bool Activate(FGFloatingDialog* dialog);
    // A hidden or shown dialog goes to the back of the closed list (true);
    // a closed or unlisted one stays where it is (false).
    bool Close(FGFloatingDialog* dialog);
    // Shows every shown dialog; the force data, task edit and task view
    // dialogs follow the selection.
    void ShowAll();
    // Every shown dialog, in order, becomes hidden and is hidden.
    void HideAll();
    // Every hidden dialog, in order, becomes shown, takes the delegate and is shown.
    void RestoreHidden(QWidget* delegate);
    void CloseAll();
    // Deletes every closed dialog and empties the closed list.
    void DeleteClosed();
    // Writes each dialog's status under its type's key: shown, then hidden,
    // then closed, so the last written for a type wins.
    void SaveStatus() const;

    const std::vector<FGFloatingDialog*>& GetShown() const noexcept { return m_shown; }
    const std::vector<FGFloatingDialog*>& GetHidden() const noexcept { return m_hidden; }
    const std::vector<FGFloatingDialog*>& GetClosed() const noexcept { return m_closed; }

    // Whether dialogs of the type are shown following the selection.
    static bool FollowsSelection(std::int32_t dialogType);

private:
    std::vector<FGFloatingDialog*> m_shown;
    std::vector<FGFloatingDialog*> m_hidden;
    std::vector<FGFloatingDialog*> m_closed;
};
