#pragma once

#include "foundation/FPDateTime.h"
#include "foundation/FPObserver.h"
#include "foundation/FPSubject.h"

#include <QTimer>
#include <QWidget>

#include <array>
#include <atomic>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "shell/FGDialogLists.h"

class FGFloatingDialog;
class FGGameControlsDialog;
class FGMsgLogDialog;
class FGOrdersTab;
class FGTaskToolButton;
class FGToolsTab;
class FGReportActions;
class FGSideBar;
class FGSoundLevelControl;
class FGToolBarRow;
class GameStateRecorder;
class QLabel;
class Win32ToolPalette;
class QPushButton;
class Win32GameDocument;
class Win32GameViewFrame;
class Win32MapView;
class Win32ToolView;

// The window a game is played in: the map in its view frame, where the
// player selects units and gives orders with the map tools, and beside it
// the scenario's title, a button that leaves the game and the status line;
// the orders are the orders palette's (dialog 3), the overview, the clock and the speeds are the controls box's. Ctrl+1 to Ctrl+6 zoom the map from 64 to 2 metres per pixel,
// Ctrl+G switches its grid. Reads the game only through the simulation
// thread's published run state and, for the overview's units, under its
// state lock.
//
// The player's orders: every plan change (the document's 9002) restarts a
// one-shot 500 ms timer, whose expiry sends the plan, so a burst of changes
// is sent once. A change still waiting when the game is saved or the window
// closes is sent first, never dropped. Auto-save, when the profile has it
// on, saves the game every five minutes into a ring of twenty files.
//
// Tells its observers 13110 when the player leaves the game, and 13002
// with itself as data when it closes; deletes itself once closed.
class FGGameWindow final : public QWidget, public FPSubject, public FPObserver
{
public:
    static constexpr int kOrdersMilliseconds = 500;
    static constexpr int kAutoSaveMilliseconds = 300000;
    static constexpr std::int32_t kAutoSaveFiles = 20;
    static constexpr const char* kViewOptionsSection = "View Options";
    static constexpr const char* kAutoSaveKey = "Auto Save";
    // The document's requests to start and stop auto-saving (the options tab).
    static constexpr std::int32_t kAutoSaveOnCode = 9012;
    static constexpr std::int32_t kAutoSaveOffCode = 9013;

    static constexpr std::int32_t kClosedCode = 13002;
    static constexpr std::int32_t kLeaveGameCode = 13110;
    static constexpr int kRefreshMilliseconds = 100;
    // The side panel's width beside the map.
    static constexpr int kPanelWidth = 220;

    FGGameWindow(Win32GameDocument& document, const std::string& title);
    ~FGGameWindow() override;

    bool Create(QWidget* parent);
    void Refresh();

    void Update(std::int32_t code, void* data) override;

    // The orders: (re)starts the timer; on expiry the plan is sent.
    void StartOrdersTimer();
    void OnOrdersTimer();
    bool AreOrdersPending() const noexcept { return m_ordersPending; }
    QTimer& GetOrdersTimer() { return m_ordersTimer; }

    // Auto-save: on, off, and one turn of its timer (false when nothing was
    // written). The file of number n is AutoSavePath(n).
    void StartAutoSave();
    void StopAutoSave();
    bool AutoSave();
    std::int32_t GetAutoSaveNumber() const noexcept { return m_autoSaveNumber; }
    static std::filesystem::path AutoSavePath(std::int32_t number);
    // Read by the simulation thread: no save is being written.
    bool NoSaveInProgress() const noexcept { return !m_saveInProgress.load(); }

    // The orders palette's tab and its button of a task type, while the
    // palette is up (null otherwise); the tools palette's tab the same way.
    FGOrdersTab* GetOrdersTab() const;
    FGTaskToolButton* GetTaskButton(std::int32_t taskType) const;
    FGToolsTab* GetToolsTab() const;
    Win32ToolView* GetToolView() const { return m_toolView.get(); }

    QPushButton* GetLeaveButton() const { return m_leave; }
    // The side bar of the older form of the interface ("Use New Style UI"
    // off in "UI Options"); null in the newer form.
    FGSideBar* GetSideBar() const { return m_sideBar; }
    // The volume of the game's sounds, in the panel beside the map.
    FGSoundLevelControl* GetSoundLevel() const { return m_soundLevel; }
    Win32GameViewFrame* GetMapFrame() const { return m_mapFrame; }
    Win32MapView* GetMapView() const;
    // The controls box (dialog 1) and the message log (6) while they are
    // made, the task tool palette the window makes (hidden until asked for);
    // the tool bars' buttons.
    FGGameControlsDialog* GetControlsDialog() const;
    Win32ToolPalette* GetToolPalette() const { return m_taskToolPalette; }
    FGMsgLogDialog* GetMessageLog() const;
    FGToolBarRow* GetToolBars() const { return m_toolBars; }
    Win32GameDocument& GetDocument() const { return m_document; }

    // ----- Floating dialogs, tool bars and the window's commands -----
    static constexpr std::int32_t kDialogTypes = 15;
    static constexpr std::int32_t kFirstDataDialog = 12;
    // The commands of the window (its menus, keys and bar buttons).
    static constexpr std::int32_t kLoadGameCommand = 1466;
    static constexpr std::int32_t kLoadGameCommandAlso = 6417;
    static constexpr std::int32_t kSaveGameCommand = 1467;
    static constexpr std::int32_t kMinimiseCommand = 1468;
    static constexpr std::int32_t kCloseCommand = 1469;
    static constexpr std::int32_t kAboutCommand = 1470;
    static constexpr std::int32_t kGameMenuCommand = 1471;
    static constexpr std::int32_t kSurrenderCommand = 1492;
    static constexpr std::int32_t kToggleAllCommand = 32980;
    // The developers' reports into the "Dump" folder.
    static constexpr std::int32_t kDumpForceCommand = 2075;
    static constexpr std::int32_t kDumpWeatherCommand = 2076;
    static constexpr std::int32_t kDumpPlayerCommand = 2077;
    static constexpr std::int32_t kDumpReinforcementsCommand = 2078;
    static constexpr std::int32_t kShowAboutCode = 13107;
    static constexpr std::int32_t kAskQuitCode = 13108;
    static constexpr std::int32_t kQuitCode = 13109;
    static constexpr std::int32_t kLoadCode = 13111;
    // Requests of the map tools: 819901 to 819915 toggle dialogs 1 to 15,
    // 819924 shows a force's data, 819925 hides or brings back all dialogs.
    static constexpr std::int32_t kFirstToggleCode = 819901;
    static constexpr std::int32_t kShowForceCode = 819924;
    static constexpr std::int32_t kToggleAllCode = 819925;
    static constexpr const char* kSavedGameFilter = "Saved Games (*.tvg)|*.tvg||";
    static constexpr std::int32_t kLineOfSightCommand = 2323;
    static constexpr std::int32_t kLineOfSightAreaCommand = 2324;
    static constexpr std::int32_t kExtraForceDataCommand = 7432;
    static constexpr std::int32_t kExtraForceDataCommandAlso = 7433;
    // A right click on the side bar: nothing to do.
    static constexpr std::int32_t kSideBarRightClickCommand = 1465;
    // The colour of the saving notices over the map (0x00BBGGRR).
    static constexpr std::uint32_t kSavedMessageColour = 0xFFFFC0;

    // Makes the registered dialog of a type for a new game window; a type
    // without a maker has no dialog (its toggles do nothing).
    using DialogMaker = std::function<FGFloatingDialog*(FGGameWindow&)>;
    static void SetDialogMaker(std::int32_t type, DialogMaker maker);
    FGFloatingDialog* GetDialog(std::int32_t type) const;
    FGDialogLists& GetDialogLists() noexcept { return m_dialogLists; }
    // Shows a hidden or closed dialog of the type, closes a shown one.
    void ToggleDialog(std::int32_t type);
    // Hides every shown dialog, or brings back the hidden ones.
    void ToggleAllDialogs();
    // Shows the data dialog of the type; with Shift, when it is already
    // shown, a second one beside it.
    void OpenDataDialog(std::int32_t type, bool shift);
    // Another force data dialog, whatever the registered one shows.
    void OpenExtraForceDialog();
    void CloseDialog(FGFloatingDialog* dialog);
    bool IsDialogHidden(const FGFloatingDialog* dialog) const { return m_dialogLists.IsHidden(dialog); }
    bool IsDialogClosed(const FGFloatingDialog* dialog) const { return m_dialogLists.IsClosed(dialog); }
    void FocusMapView();
    // The selection changed: with Home held the map centres on the first
    // selected unit, waypoint or crossing; the map view takes the keyboard;
    // the data dialogs that are up follow the selection.
    void SyncDataDialogs();
    // The status line's words for the map tools' selection: the one unit's
    // name, "N units selected", or nothing.
    static QString DescribeSelection();
    bool IsHomeHeld() const noexcept { return m_homeHeld; }
    // The program lost the keyboard: a temporary map tool ends.
    void OnAppDeactivated();

    // The bars along the bottom, left to right, and where they go.
    enum Bar : int
    {
        kDisplayBar,
        kViewBar,
        kDialogBar,
        kFillerBar,
        kGameBar,
        kBarCount
    };
    static constexpr int kBarHeight = 30;
    static constexpr int kGameBarWidth = 130;
    static constexpr int kSideBarWidth = 238;
    struct Places
    {
        std::array<QRect, kBarCount> bars;
        QRect sideBar;
        QRect map;
        // The rows of bars under the map (more than one in a narrow window).
        int rows = 1;
    };
    // The places in a client area of cx by cy: bars that do not exist
    // (present false) get an empty place and take no width.
    // gameBarWidth: what the game bar asks for, if more than kGameBarWidth.
    static Places LayOut(int cx, int cy, bool sideBar, int dialogBarExtra,
                         const std::array<bool, kBarCount>& present, int gameBarWidth = kGameBarWidth);
    // Gives the window a bar (owned by the window from then on).
    void SetToolBar(Bar bar, QWidget* widget, int extraWidth = 0);
    QWidget* GetToolBar(Bar bar) const { return m_bars[static_cast<std::size_t>(bar)]; }
    // The height the rows of bars take at the window's bottom.
    int GetBarsHeight() const noexcept { return m_barRows * kBarHeight; }

    // The game controls box (dialog 1): taken down, or put up again outside
    // the dialog lists; the profile keeps whether it is up.
    void ToggleGameControls();
    bool IsGameControlsShown() const noexcept { return m_controlsBox; }
    bool IsAutoSaveOn() const noexcept { return m_autoSave; }
    // The window is closing: its dialogs go without putting anything back.
    bool IsClosing() const noexcept { return m_closed; }
    static constexpr const char* kHideControlsBoxKey = "Hide Game Controls Box";

    // A command of the window's menus, keys and bars; false when not its own.
    bool OnCommand(std::int32_t command);
    // The player's saves and loads, through the file dialogs.
    void SaveGame();
    void LoadGame();
    // The game menu: resume, leave, quit, load, save or options.
    void ShowGameMenu();
    // Play since the last save, or since the game opened: the clock moved or
    // orders were given. A replay or an ended game has none to lose.
    bool HasUnsavedPlay() const;
    // Before the game is left (or the program quits) with unsaved play, asks
    // whether to save first; false when the player cancels or the save was
    // not written. True at once without unsaved play.
    bool ConfirmLeavingUnsavedPlay(bool quitting);
    // The game's options box: the Auto Save switch, kept in the profile.
    void ShowGameOptions();
    void WriteDeveloperDump(std::int32_t command);
    // Surrender (offered, or the enemy's offer accepted) while the game
    // runs; the end-of-game report once it is over.
    void SurrenderOrReport();
    // The report of the ended game; false when the player closed it with OK.
    bool ShowEndOfGameReport();
    // The reports over the map: the local player's new report goes up;
    // the first twelve of the player's reports go up again (after the
    // message log is hidden); the display is emptied.
    void PostReportToMap(const void* report);
    void RepostMapMessages();
    void ClearMapMessages();
    QPushButton* GetMenuButton() const { return m_menuButton; }
    QPushButton* GetSurrenderButton() const { return m_surrenderButton; }

    // The status line under the orders: what the last action did, what the
    // selection is, why nothing happened.
    void SetStatusText(const QString& text);
    QString GetStatusText() const;
    // A replay's recorder: once the replay stops (a mismatch, or the end of
    // its records) the window says why, in the status line and a message.
    void SetReplayRecorder(GameStateRecorder* recorder) { m_replayRecorder = recorder; }
    bool IsReplay() const noexcept { return m_replayRecorder != nullptr; }

    // The reports over the map age by the window's clock (every refresh),
    // so they go after their time even while nothing redraws the map; the
    // clock reads steady milliseconds (tests may give their own).
    void SetReportClock(std::function<std::int64_t()> clock) { m_reportClock = std::move(clock); }

    // The first view of a game: a saved game where its player left it (kept
    // in the profile by the save), else the player's units at the closest
    // level that shows them all (the map when none is on it), centred.
    void ShowFirstView();
    // The view's level and centre are kept for the saved game's file.
    void RememberView(const std::filesystem::path& saved);
    // The level that shows an area of the size (metres) in a view of the
    // size (pixels), on a map of the size (metres): the closest that shows
    // it with room to spare, or a closer one where that leaves the map
    // smaller than the view and the closer one fills the view.
    static int FirstViewLevel(const QSize& view, const QSize& areaMetres, const QSize& mapMetres);
    // Where the first view centres along one axis: on the units' centre, but
    // where the map is wider than the view never so near its edge that the
    // view shows ground beyond it.
    static int FirstViewCentre(int unitsCentre, int viewPixels, int mapMetres, int level);
    // Where the first view centres (metres) so that the boxes over the map
    // (view pixels) hide the fewest of the units (metres) at the level,
    // every unit's icon still in sight and the view over the map: of the
    // places a step apart, the nearest the preferred one among the best.
    static QPoint FirstViewClearOf(const std::vector<QPoint>& units, const QSize& view, const QSize& mapMetres,
                                   int level, const std::vector<QRect>& covered, QPoint preferred);
    static constexpr QSize kFirstViewIconSize{36, 33};
    static constexpr int kFirstViewSearchStep = 8;
    static constexpr int kFirstViewClosestLevel = 3;
    // Pixels the area leaves free across the view at a closer level: an
    // icon's width, and its height with the name under it, split between
    // the two sides.
    static constexpr int kFirstViewIconRoom = 80;

    // Where a floating dialog of the type and size first opens, in window
    // coordinates, over a map area of the window: the controls box at its
    // top-left corner, the orders at its top-right with the tools under
    // them, the message log at its bottom-right above the bars and the
    // version in the map's corner, each inside the area with room for a
    // title bar; none for the other types (they cascade).
    static std::optional<QPoint> FirstPlacement(std::int32_t type, const QRect& mapArea, const QSize& size);
    // The map's area of the window (without the side panel and the bars).
    QRect GetMapArea() const;
    // Where a box over the map stands once the map's area changes from one
    // rectangle to another (the window resized): it keeps its distance to
    // the nearer side of the old area across and down, so boxes at the
    // right or the bottom go with those sides, then moves no further than
    // it must to stand inside the new area (at its top-left corner when it
    // is larger). The box's new top-left corner.
    static QPoint FollowMapArea(const QRect& box, const QRect& was, const QRect& now);
    // A floating dialog moved, changed size, came up or went: the map view
    // learns (once the window system has settled) which parts of it the
    // dialogs hide, so that no unit's name is put there.
    void UpdateCoveredMapAreas();
    // The parts of the map view the shown floating dialogs hide, in the
    // view's coordinates.
    std::vector<QRect> GetCoveredMapAreas() const;
    // Room left above a dialog for the title bar a window manager adds.
    static constexpr int kTitleAllowance = 28;
    static constexpr int kDialogMargin = 8;
    // What the orders palette takes at the top right, its title bar with it.
    static constexpr int kOrdersPaletteRoom = 170;
    static constexpr const char* kSavedViewsSection = "Saved Game Views";

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void timerEvent(QTimerEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void moveEvent(QMoveEvent* event) override;

private:
    // The map's area of a window of the size with bars of the height.
    QRect MapAreaFor(QSize size, int barsHeight) const;
    // The floating dialogs follow the map's area from the one given to the
    // window's own, shown or placed and hidden.
    void KeepDialogsOverTheMap(const QRect& was);

    Win32GameDocument& m_document;
    QWidget* m_panel = nullptr;
    Win32GameViewFrame* m_mapFrame = nullptr;
    QPushButton* m_leave = nullptr;
    FGSoundLevelControl* m_soundLevel = nullptr;
    FGSideBar* m_sideBar = nullptr;
    void DeleteSideBar();
    void ReleaseMapFrame();
    int m_timer = 0;
    bool m_closed = false;
    bool m_coverUpdatePending = false;
    std::unique_ptr<Win32ToolView> m_toolView;
    Win32ToolPalette* m_taskToolPalette = nullptr;
    FGToolBarRow* m_toolBars = nullptr;
    std::unique_ptr<FGReportActions> m_reportActions;
    QTimer m_ordersTimer;
    QTimer m_autoSaveTimer;
    bool m_ordersPending = false;
    // The game time of the last save (or of the game's opening) and whether
    // orders were given since.
    FPDateTime m_savedAt;
    bool m_ordersSinceSave = false;
    bool m_lastSaveWritten = false;
    FPDateTime ReadGameTime() const;
    void MarkSaved();
    bool m_autoSave = false;
    bool m_pausedSave = false;
    std::int32_t m_autoSaveNumber = 0;
    std::atomic<bool> m_saveInProgress{false};
    bool m_observingDocument = false;

    // Floating dialogs, bars and window commands.
    void BuildDialogs();
    void CloseDialogs();
    bool UpdateWindowCommands(std::int32_t code, void* data);
    void RefreshSurrenderButton();
    bool m_surrenderShowsOver = false;
    bool m_surrenderShowsOffer = false;
    std::uint64_t m_optionsChangeCount = 0;
    void OnGameOver();
    bool m_gameOverSeen = false;
    FPSubject* m_observedPlayer = nullptr;
    bool m_controlsBox = true;
    bool m_homeHeld = false;
    std::array<FGFloatingDialog*, kDialogTypes + 1> m_dialogs{};
    FGDialogLists m_dialogLists;
    std::array<QWidget*, kBarCount> m_bars{};
    int m_dialogBarExtra = 0;
    int m_barRows = 1;
    QWidget* m_topArea = nullptr;
    QPushButton* m_menuButton = nullptr;
    QPushButton* m_surrenderButton = nullptr;
    QLabel* m_status = nullptr;
    GameStateRecorder* m_replayRecorder = nullptr;
    bool m_replayEndShown = false;
    void CheckReplayEnd();
    // A replayed game that ends says how its replay went before its end
    // report comes up: the simulation thread waits for the window while
    // the report is up, so its loop does not end first.
    void ShowReplayVerdictAtGameOver();
    static void ShowReplayVerdict(const std::string& text, bool wrong);
    QString m_selectionText;
    std::function<std::int64_t()> m_reportClock;
};
