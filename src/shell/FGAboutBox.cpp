/*
 * Builds a modal picture box with credits scrolling over a darkened panel. The constructor makes
 * only the buttons and the animation trigger; OnInitDialog loads the picture, sizes the window
 * from it, darkens the panel, places the credits and starts the timer. Painting goes through an
 * event filter on the window, which calls back into DrawBackground. The filter and the timer both
 * depend on the box, so the destructor detaches the one and stops the other before the members go.
 */
#include "shell/FGAboutBox.h"

#include "foundation/FPApplication.h"
#include "foundation/FPContentFolders.h"
#include "frontend/KXButtonControl.h"
#include "frontend/KXGraphics.h"
#include "frontend/QtWindow.h"
#include "shell/FGAnimationTrigger.h"
#include "shell/FGScrollingCreditsControl.h"

#include <QDialog>
#include <QEvent>
#include <QGuiApplication>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QTimer>

#include <algorithm>

namespace
{
// The size the picture has when its file cannot be read.
constexpr int kAboutFallbackWidth = 1000;
constexpr int kAboutFallbackHeight = 782;

// Paints the dialog's picture under its controls.
class FGAboutBoxPainter final : public QObject
{
public:
    // Holds the box by reference, so the filter must be off the window before the box is gone.
    explicit FGAboutBoxPainter(const FGAboutBox& box) : m_box(box) {}

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint) {
            auto* window = static_cast<QWidget*>(watched);
            QPainter painter(window);
            m_box.DrawBackground(painter, window->rect());
            // True ends the event here, so the window's own paint handler does not run over the
            // picture. The child controls receive paint events of their own.
            return true;
        }
        return false;
    }

private:
    const FGAboutBox& m_box;
};
} // namespace

FGAboutBox::FGAboutBox(std::string heading, std::string highlighted, QWidget* parent)
    : KXWidgetDialog(kResourceID, parent), m_heading(std::move(heading)), m_highlighted(std::move(highlighted))
{
    QDialog* window = GetWindow();
    SetCaption("About " + m_heading);
    m_trigger = new FGAnimationTrigger(window);
    AddButton(kOkButton, "OK");
    AddButton(kHiddenButton, "").Show(false);
}

FGAboutBox::~FGAboutBox()
{
    // The timer stops with its window, before the panel it moves goes.
    if (m_trigger != nullptr && m_trigger->GetTimer() != nullptr)
        m_trigger->GetTimer()->stop();
    // The window still exists at this point, and must not call a filter whose box is being
    // destroyed.
    if (QDialog* window = GetWindow(); window != nullptr && m_painter)
        window->removeEventFilter(m_painter.get());
}

const std::vector<std::string>& FGAboutBox::GetCreditsList()
{
    static const std::vector<std::string> credits = {
        "rabout-credits-program.png",
        "hThe program",
        "-Tarvex 2",
        "-an operational wargame of the Second World War",
        "-written in C++20 for Linux by the Tarvex 2 team",
        "-maps, orders of battle, pictures and sounds",
        "-made by the game's own build",
        "hLibraries",
        "rabout-credits-qt.png",
        "-Qt 6: windows, drawing and fonts",
        "-GNU Lesser General Public License, version 3",
        "rabout-credits-sdl.png",
        "-SDL 2: the sound device",
        "-zlib licence",
        "rabout-credits-zlib.png",
        "-zlib: compressed saved games",
        "-zlib licence",
        "rabout-credits-ssl.png",
        "-OpenSSL: secure hashes of the game's files",
        "-Apache License, version 2.0",
        "rabout-credits-json.png",
        "-JSON for Modern C++: the readable content files",
        "-MIT licence",
        "hFonts",
        "-DejaVu fonts",
        "-Bitstream Vera licence",
        "hTests and measurements",
        "-GoogleTest: BSD 3-clause licence",
        "-Google Benchmark: Apache License, version 2.0",
        "hThanks",
        "-to everyone who plays",
        "",
    };
    return credits;
}

QRect FGAboutBox::PanelRect(const QSize& client)
{
    // For a 1000 by 782 client the bottom is min(776, 776) and the right min(318, 994), giving
    // columns 6 to 317 and rows 6 to 775. With a height of 700 the bottom becomes 694 and the last
    // row 693. QRect built from two points includes both corners, hence the -1.
    const int bottom = std::min(kPanelBottom, client.height() - kPanelTop);
    const int right = std::min(kPanelRight, client.width() - kPanelLeft);
    return QRect(QPoint(kPanelLeft, kPanelTop), QPoint(right - 1, bottom - 1));
}

void FGAboutBox::LoadBackground()
{
    const std::filesystem::path path = FPContentFolders::GetContentRoot() / KXGraphics::kArtFolder / kBackgroundFile;
    m_original.load(QString::fromStdString(path.string()));
    if (m_original.isNull()) {
        // Without its picture the box still shows its credits on a plain ground.
        m_original = QImage(kAboutFallbackWidth, kAboutFallbackHeight, QImage::Format_RGB32);
        m_original.fill(QColor(40, 46, 32));
    }
    // OnInitDialog reads the rows as QRgb values, which needs 32 bits per pixel whatever format
    // the file had.
    m_original = m_original.convertToFormat(QImage::Format_RGB32);
}

void FGAboutBox::OnInitDialog()
{
    KXWidgetDialog::OnInitDialog();
    // A second call must not add another credits control or another event filter.
    if (m_initialised)
        return;
    m_initialised = true;
    QDialog* window = GetWindow();
    LoadBackground();
    // The client takes the picture's size, as much of it as the screen has room for.
    QSize client = m_original.size();
    const QScreen* screen = window->screen() != nullptr ? window->screen() : QGuiApplication::primaryScreen();
    if (screen != nullptr) {
        // Each dimension is limited separately. With 1366 by 768 available, a 1000 by 782 picture
        // gives a client of 1000 by 728: the width is kept and only the height is cut.
        const QRect room = screen->availableGeometry();
        // Room for the window's frame and caption.
        client = client.boundedTo(QSize(room.width() - 16, room.height() - 40));
    }
    window->setFixedSize(client);

    // The panel at half brightness, framed in black.
    const QRect panel = PanelRect(client);
    // Darkened on a copy, so m_original keeps the picture at full brightness.
    m_background = m_original.copy();
    // The bounds are clamped to the image because scanLine gives raw memory, where a write past
    // the row or the last line would corrupt other data. Each channel is halved in whole numbers,
    // so 201 becomes 100.
    for (int y = std::max(0, panel.top()); y <= std::min(panel.bottom(), m_background.height() - 1); ++y) {
        auto* line = reinterpret_cast<QRgb*>(m_background.scanLine(y));
        for (int x = std::max(0, panel.left()); x <= std::min(panel.right(), m_background.width() - 1); ++x)
            line[x] = qRgb(qRed(line[x]) / 2, qGreen(line[x]) / 2, qBlue(line[x]) / 2);
    }
    {
        // The inner block ends the painter before the image is used elsewhere.
        QPainter painter(&m_background);
        painter.setPen(Qt::black);
        // A one-pixel outline reaches one pixel past the rectangle's width and height, so both are
        // reduced by one to keep the frame on the panel's own edge.
        painter.drawRect(panel.adjusted(0, 0, -1, -1));
    }

    m_credits = new FGScrollingCreditsControl(m_heading, m_highlighted, GetCreditsList(), window);
    // One pixel in on each side, so the credits do not cover the black frame.
    m_credits->setGeometry(panel.adjusted(1, 1, -1, -1));
    m_credits->show();

    // OK at the bottom right, over the picture.
    if (KXControl* ok = GetControl(kOkButton)) {
        const int width = 96;
        const int height = 30;
        // On a 1000 by 782 client the button spans x 888 to 984 and y 736 to 766, 16 pixels from
        // both edges.
        ok->SetControlRect(FPRect<std::int32_t>(client.width() - width - 16, client.height() - height - 16,
                                                client.width() - 16, client.height() - 16));
        ok->Show(true);
    }

    m_painter = std::make_unique<FGAboutBoxPainter>(*this);
    window->installEventFilter(m_painter.get());

    // The trigger gets its credits before the timer starts, so the first tick already has a panel
    // to move.
    m_trigger->SetCredits(m_credits);
    m_trigger->StartTimer(FGAnimationTrigger::kTimerID, FGAnimationTrigger::kPeriodMilliseconds);
}

void FGAboutBox::DrawBackground(QPainter& dc, const QRect& client) const
{
    // Before the panel has been darkened the loaded picture stands in, and with neither image
    // nothing is drawn.
    const QImage& picture = m_background.isNull() ? m_original : m_background;
    if (picture.isNull())
        return;
    dc.save();
    dc.drawImage(client, picture);
    // The unscaled copy covers the stretched one wherever the picture reaches. On a 1000 by 728
    // client it hides it completely, showing the picture's top 728 rows undistorted; the stretched
    // copy remains visible only where the client is larger than the picture.
    const int width = std::min(client.width(), picture.width());
    const int height = std::min(client.height(), picture.height());
    dc.drawImage(QPoint(client.left(), client.top()), picture, QRect(0, 0, width, height));
    dc.restore();
}

void RunAboutBox(const std::string& heading, const std::string& highlighted, QWidget* parent)
{
    if (parent == nullptr)
        parent = QtWindow::WidgetOf(FPApplication::GetMainWindow());
    FGAboutBox box(heading, highlighted, parent);
    box.DoModal();
}
