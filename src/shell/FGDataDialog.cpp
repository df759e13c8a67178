/*
 * Runs the life of a dialog's content. ShowDialog makes the close button, lets the derived class
 * build its pane through CreateContent and attaches to the document on request; Hide calls OnHide
 * while the pane still exists and then releases it. m_contentShown ties these together: it
 * prevents a second build, and it keeps the minute code from refreshing a pane that is not there.
 */
#include "shell/FGDataDialog.h"

#include "foundation/FPSubject.h"
#include "foundation/FPUIOptions.h"
#include "shell/FGGameWindow.h"

#include <QGuiApplication>
#include <QPushButton>
#include <QScreen>

FGDataDialog::FGDataDialog(std::int32_t type, const char* positionKey, FGGameWindow* window, FPSubject* document)
    : FGFloatingDialog(type, positionKey, window), m_document(document)
{
    SetPlacement(ReadPlacement(positionKey, CurrentScreens()));
}

FGDataDialog::~FGDataDialog()
{
    // No minute may reach a dialog that is half gone.
    StopObserving();
}

std::vector<QRect> FGDataDialog::CurrentScreens()
{
    std::vector<QRect> screens;
    for (const QScreen* screen : QGuiApplication::screens())
        screens.push_back(screen->geometry());
    return screens;
}

bool FGDataDialog::IsWithinVirtualScreen(QPoint point, const std::vector<QRect>& screens)
{
    for (const QRect& screen : screens)
        if (screen.contains(point))
            return true;
    return false;
}

// Only the dialog's top left point is tested. With a single 1920 by 1080 screen at the origin,
// (1919, 1079) is kept, while (2500, 100) becomes (0, 0).
QPoint FGDataDialog::ReadPlacement(const char* positionKey, const std::vector<QRect>& screens)
{
    if (positionKey == nullptr)
        return QPoint(0, 0);
    std::int32_t x = 0;
    std::int32_t y = 0;
    GetProfilePoint(kUIOptionsSection, positionKey, x, y);
    const QPoint stored(x, y);
    // Saved on a monitor no longer attached: the dialog would be out of reach.
    return IsWithinVirtualScreen(stored, screens) ? stored : QPoint(0, 0);
}

bool FGDataDialog::IsClosed() const
{
    return GetGameWindow() != nullptr && GetGameWindow()->IsDialogClosed(this);
}

bool FGDataDialog::IsHidden() const
{
    return GetGameWindow() != nullptr && GetGameWindow()->IsDialogHidden(this);
}

bool FGDataDialog::IsMainDialog() const
{
    return GetGameWindow() != nullptr && GetGameWindow()->GetDialog(GetDialogType()) == this;
}

bool FGDataDialog::IsAttachedToDocument() const
{
    return m_document != nullptr && m_document->IsAttached(this);
}

void FGDataDialog::ShowDialog(bool attach)
{
    // An extra copy keeps its place to itself: the kind's key is the main
    // dialog's.
    if (GetGameWindow() != nullptr && !IsMainDialog())
        SetPositionKey(nullptr);
    // Showing a dialog that is already up keeps its pane. The button is made before the content
    // because LayOutAround, called while the content is built, needs its size.
    if (!m_contentShown) {
        m_closeButton = new QPushButton(QStringLiteral("OK"), this);
        m_closeButton->setObjectName(QStringLiteral("control1"));
        m_closeButton->setDefault(true);
        connect(m_closeButton, &QPushButton::clicked, this, [this] { OnOK(nullptr); });
        CreateContent();
    }
    // The test keeps a repeated show from attaching the dialog a second time.
    if (attach && m_document != nullptr && !m_document->IsAttached(this))
        m_document->Attach(this);
    m_contentShown = true;
    FGFloatingDialog::ShowDialog(attach);
}

void FGDataDialog::Hide(bool closing)
{
    // This must come before the release, since derived dialogs read the pane here to remember what
    // it shows.
    if (m_contentShown)
        OnHide(closing);
    ReleaseContent();
    FGFloatingDialog::Hide(closing);
}

void FGDataDialog::ReleaseContent()
{
    // The pane goes later, outside whatever event or notification is being
    // handled by one of its controls now.
    for (QWidget* child : findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
        // Taking the child out of the dialog at once means a new pane can be built before the old
        // one is deleted. Only direct children are handled; their own children go with them.
        child->hide();
        child->setParent(nullptr);
        child->deleteLater();
    }
    // The button was among the children just released, so the pointer must not be used again.
    m_closeButton = nullptr;
    m_contentShown = false;
}

void FGDataDialog::Update(std::int32_t code, void*)
{
    if (code == kMinuteCode && m_contentShown)
        RefreshContent();
}

void FGDataDialog::LayOutAround(QWidget* pane)
{
    pane->move(kMargin, kMargin);
    const QRect area = pane->geometry();
    // The fixed size stands in when there is no close button, so the dialog's size can still be
    // worked out.
    const QSize button = m_closeButton != nullptr ? m_closeButton->sizeHint() : QSize(75, 23);
    if (m_closeButton != nullptr)
        m_closeButton->setGeometry(area.x() + area.width() - button.width(), area.y() + area.height() + kMargin,
                                   button.width(), button.height());
    // For a 200 by 100 pane and a 75 by 23 button, the button sits at (129, 108) and the dialog
    // becomes 212 wide (4 + 200 + 8) and 135 high (4 + 100 + 4 + 23 + 4).
    setFixedSize(area.x() + area.width() + 2 * kMargin, area.y() + area.height() + kMargin + button.height() + kMargin);
}
