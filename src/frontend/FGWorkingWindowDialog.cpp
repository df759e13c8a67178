#include "frontend/FGWorkingWindowDialog.h"

#include "frontend/KXStaticTextWidget.h"

#include <QDialog>
#include <QLabel>
#include <QVBoxLayout>

FGWorkingWindowDialog::FGWorkingWindowDialog(QWidget* parent) : KXWidgetDialog(kResourceID, parent)
{
    QDialog* window = GetWindow();
    window->setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    // Shown without a loop of its own, but the main window takes no input
    // while it is up (a disabled parent would disable this child as well).
    window->setModal(false);
    window->setWindowModality(Qt::WindowModal);
    SetCaption("Tarvex");
    auto* layout = new QVBoxLayout(window);
    QLabel* text = AddText(kMainText, "Please wait").GetWidget();
    text->setAlignment(Qt::AlignCenter);
    QLabel* second = AddText(kSecondLine, "Working...").GetWidget();
    second->setAlignment(Qt::AlignCenter);
    second->hide();
    layout->addWidget(text);
    layout->addWidget(second);
    window->setMinimumWidth(300);
}

void FGWorkingWindowDialog::Create()
{
    OnInitDialog();
    GetWindow()->show();
    GetWindow()->repaint();
}

void FGWorkingWindowDialog::SetMainText(const char* text)
{
    GetControl(kMainText)->SetControlText(text != nullptr ? text : "");
    GetWindow()->repaint();
}

void FGWorkingWindowDialog::SetSecondLine(const char* text)
{
    KXControl* line = GetControl(kSecondLine);
    line->SetControlText(text != nullptr ? text : "");
    line->Show(true);
    GetWindow()->repaint();
}
