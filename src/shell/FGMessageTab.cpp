/*
 * Mirrors the player's reports into a filtered list and turns clicks on it into selections on the
 * map. The constructor attaches to the player as an observer; a report notification only schedules
 * AddNewReports, which copies unseen reports under the state lock and adds the rows after
 * releasing it. The filter buttons feed ApplyFilter, and clicks go through SelectReportUnit to
 * ToolKeyboard. m_player turns null when the player is destroyed first, and the rows already
 * copied stay usable.
 */
#include "shell/FGMessageTab.h"

#include "anim/GameAnimForceObject.h"
#include "app/GameDocument.h"
#include "app/GameEventThread.h"
#include "events/ScenReport.h"
#include "forces/ScenBaseForce.h"
#include "mapview/GameTimeText.h"
#include "scenario/ScenHumanPlayer.h"
#include "scenario/ScenPodDatabase.h"
#include "shell/FGIconRadioButton.h"
#include "shell/FGMessageListControl.h"
#include "tools/ToolKeyboard.h"
#include "tools/ToolView.h"

#include <QTimer>
#include <QVBoxLayout>

#include <mutex>
#include <vector>

FGMessageTab::FGMessageTab(GameDocument& document, QWidget* parent)
    : QWidget(parent), m_document(document), m_player(document.GetPlayer())
{
    setObjectName("messageTab");
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    m_list = new FGMessageListControl(this);
    layout->addWidget(m_list, 1);
    auto* buttons = new QWidget(this);
    buttons->setFixedHeight(26);
    // Each button sits 5 pixels right of the one before.
    QPoint point(0, 1);
    const auto make = [&](int id, int bitmap, const char* tip) {
        auto* button = new FGIconRadioButton(buttons);
        // QRect::right is the last pixel inside, hence the 1 before the gap of 5: a button 25 wide
        // at 0 ends at 24 and the next starts at 30.
        point.setX(button->Create(point, id, bitmap).right() + 1 + 5);
        button->setToolTip(tip);
        // Checked before the signal is connected: ApplyFilter reads all three buttons, and the
        // later ones are still null here.
        button->setChecked(true);
        connect(button, &QAbstractButton::toggled, this, [this] { ApplyFilter(); });
        return button;
    };
    m_flash = make(kFlashButtonId, 2426, "Flash Reports");
    m_urgent = make(kUrgentButtonId, 2428, "Urgent Reports");
    m_routine = make(kRoutineButtonId, 2427, "Routine Reports");
    layout->addWidget(buttons);
    connect(m_list, &QListWidget::itemClicked, this, [this] { OnReportClicked(); });
    connect(m_list, &QListWidget::itemDoubleClicked, this, [this] { SelectReportUnit(); });
    if (m_player != nullptr) {
        // Attached before the first read, so no report falls between the two; one seen both ways
        // is listed once thanks to m_listed.
        m_player->Attach(this);
        AddNewReports();
    }
}

FGMessageTab* FGMessageTab::CreateInPane(GameDocument& document, QWidget* pane)
{
    auto* tab = new FGMessageTab(document, pane);
    // Set before sizeHint is asked, so the tab's size leaves room for a list this large.
    tab->m_list->setMinimumSize(kPaneListWidth, kPaneListHeight);
    tab->move(4, 4);
    tab->resize(tab->sizeHint());
    return tab;
}

FGMessageTab* FGMessageTab::CreateInDialog(int x, int y, GameDocument& document, QWidget* dialog)
{
    auto* tab = new FGMessageTab(document, dialog);
    tab->move(x, y);
    return tab;
}

FGMessageTab::~FGMessageTab()
{
    if (m_player != nullptr)
        m_player->Detach(this);
}

std::uint32_t FGMessageTab::ColourOf(std::int32_t category)
{
    switch (category) {
    case kReportFlash: return 0x5050FF;
    case kReportUrgent: return 0x80FFFF;
    case kReportRoutine: return 0x80FF00;
    default: return 0;
    }
}

FGIconRadioButton* FGMessageTab::GetFilterButton(std::int32_t category) const
{
    switch (category) {
    case kReportFlash: return m_flash;
    case kReportUrgent: return m_urgent;
    case kReportRoutine: return m_routine;
    default: return nullptr;
    }
}

void FGMessageTab::ApplyFilter()
{
    m_list->SetFilter(m_flash->isChecked(), m_urgent->isChecked(), m_routine->isChecked());
}

void FGMessageTab::Update(std::int32_t code, void* data)
{
    // Compared as an FPSubject pointer, because a base class may sit at another address than the
    // whole player.
    if (code == kFPSubjectDestroyedCode && data == static_cast<FPSubject*>(m_player)) {
        m_player = nullptr;
        return;
    }
    // The report the code names may be gone by now (the player keeps only
    // the newest); the list is read afresh under the state lock instead, from
    // the event loop, since whoever posted the report may still hold it.
    if (code == kReportAddedCode)
        QTimer::singleShot(0, this, [this] { AddNewReports(); });
}

void FGMessageTab::AddNewReports()
{
    if (m_player == nullptr)
        return;
    std::vector<FGMessageItem> added;
    {
        // Stays empty, and the reports are read without a lock, when the document has no event
        // thread.
        std::unique_lock<std::mutex> lock;
        if (GameEventThread* thread = m_document.GetEventThread())
            lock = std::unique_lock<std::mutex>(thread->GetStateLock());
        const ScenReportList& reports = m_player->GetReports();
        for (std::int32_t i = 0; i < reports.GetCount(); ++i) {
            const ScenReport* report = reports.GetReport(i);
            // The insert fails for an ID already listed, which is how a repeated read skips old
            // reports.
            if (report == nullptr || !m_listed.insert(report->GetObjectID()).second)
                continue;
            FGMessageItem item;
            item.colour = ColourOf(report->GetCategory());
            if (const CPodPersistent* subject = report->GetSubject()) {
                item.unitClassID = subject->GetClass().GetClassID();
                item.unitObjectID = subject->GetObjectID();
            }
            item.location = report->GetLocation();
            item.text = GameTimeText::Format(report->GetTime()) + " - " + report->GetText();
            item.category = report->GetCategory();
            added.push_back(std::move(item));
        }
    }
    // The items are copies that need no lock, so the widget work does not hold up the holders of
    // the state lock.
    for (const FGMessageItem& item : added)
        m_list->AddMessage(item);
}

void FGMessageTab::OnReportClicked()
{
    const FGMessageItem* item = m_list->GetSelectedMessage();
    if (item == nullptr)
        return;
    if (item->unitObjectID != 0 && m_notify)
        m_notify(kActivatePaneCode);
    // Looks the selected item up again, so nothing depends on the pointer above once the holder's
    // handler has run.
    SelectReportUnit();
}

void FGMessageTab::SelectReportUnit()
{
    // The same path as a report stepped to over the map.
    if (const FGMessageItem* item = m_list->GetSelectedMessage())
        ToolKeyboard::ShowReportUnit(m_document, item->unitClassID, item->unitObjectID, item->location);
}
