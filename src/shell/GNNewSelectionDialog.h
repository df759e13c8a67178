#pragma once

#include "frontend/KXWidgetDialog.h"

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

class GNScenarioListControl;
class QPixmap;

// The scenario chooser: the modules (the sub-folders of the content's
// "Scenarios"), the scenario files of the chosen module with their title,
// start, length and unit count, sortable, and the chosen scenario's
// description and picture. OK is open only while a scenario is chosen.
class GNNewSelectionDialog final : public KXWidgetDialog
{
public:
    static constexpr std::int32_t kResourceID = 1984;
    static constexpr std::int32_t kModuleCombo = 2552;
    static constexpr std::int32_t kScenarioList = 1548;
    static constexpr std::int32_t kSortCombo = 6834;
    static constexpr std::int32_t kFirstHeading = 6829;
    static constexpr std::int32_t kDescriptionText = 1514;
    static constexpr std::int32_t kPicture = 6827;
    static constexpr std::int32_t kScenariosRadio = 1561;
    static constexpr std::int32_t kOtherPlayRadio = 1562;
    static constexpr const char* kDefaultModule = "TX2";
    static constexpr const char* kNoScenarioText = "No scenario chosen.";
    static constexpr const char* kNoDescriptionText = "No description available.";

    explicit GNNewSelectionDialog(QWidget* parent);
    ~GNNewSelectionDialog() override;

    void OnInitDialog() override;
    void ReceiveNotification(std::int32_t code, KXControl* control) override;

    const std::string& GetChosenPath() const noexcept { return m_chosenPath; }
    std::int32_t GetPlayType() const noexcept { return m_playType; }
    GNScenarioListControl& GetList() const { return *m_list; }

    // The picture shown for a scenario that names none.
    static QPixmap DefaultPicture();

private:
    void RefreshList();
    void SelectEntry(std::int32_t item);
    std::filesystem::path CurrentFolder() const;

    std::int32_t m_playType = 0;
    std::vector<std::string> m_modules;
    // The modules are real folders (not the one default name).
    bool m_modulesFound = false;
    GNScenarioListControl* m_list = nullptr;
    std::int32_t m_sort = 0;
    std::string m_chosenPath;
};
