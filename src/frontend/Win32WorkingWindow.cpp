/*
 * Shows a small progress window that is built on first use and destroyed when hidden. Show,
 * SetTitleAndText and SetStatus each go through Create, so they may be called in any order. The
 * QPointer members turn null when Qt destroys the widgets, which is how Create knows to build
 * again.
 */
#include "frontend/Win32WorkingWindow.h"

#include <QDialog>
#include <QLabel>
#include <QVBoxLayout>

#include "frontend/Win32PlatformServices.h"

// The main window, as parent, may have destroyed the dialog already; the pointer is then null and
// the delete does nothing.
Win32WorkingWindow::~Win32WorkingWindow() { delete m_dialog.data(); }

void Win32WorkingWindow::Create() {
  if (m_dialog) return;
  auto* dialog = new QDialog(Win32PlatformServices::GetMainWindow(),
                             Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
  dialog->setWindowTitle(QStringLiteral("Tarvex"));
  // Shown without a loop of its own, but the main window takes no input while
  // it is up (a disabled parent would disable this child window as well).
  dialog->setWindowModality(Qt::WindowModal);
  auto* text = new QLabel(QStringLiteral("Please wait"), dialog);
  text->setAlignment(Qt::AlignCenter);
  auto* status = new QLabel(QStringLiteral("Working..."), dialog);
  status->setAlignment(Qt::AlignCenter);
  status->hide();
  auto* layout = new QVBoxLayout(dialog);
  layout->addWidget(text);
  layout->addWidget(status);
  dialog->setMinimumWidth(300);
  m_dialog = dialog;
  m_text = text;
  m_status = status;
}

void Win32WorkingWindow::Show() {
  Create();
  m_dialog->show();
  // Paints at once, without waiting for the event loop, which a long operation may be holding up.
  m_dialog->repaint();
}

void Win32WorkingWindow::Hide() {
  // Deleting also destroys the labels, so the next use starts again with the default texts and a
  // hidden status line.
  delete m_dialog.data();
}

void Win32WorkingWindow::SetTitleAndText(const char* title, const char* text) {
  Create();
  m_dialog->setWindowTitle(QString::fromUtf8(title));
  m_text->setText(QString::fromUtf8(text));
  m_dialog->repaint();
}

void Win32WorkingWindow::SetStatus(const char* status) {
  Create();
  m_status->setText(QString::fromUtf8(status));
  m_status->show();
  m_dialog->repaint();
}
