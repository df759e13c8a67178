/*
 * Lets the user choose the port to listen on, and keeps OK enabled only while the text is a usable
 * port. The check is the client dialog's ReadPort, so both dialogs accept the same range. accept()
 * stores the history and the new port together; after a cancel GetPort still returns the
 * constructor's value.
 */
#include "frontend/Win32TCPIPServerConfigureDialog.h"

#include "frontend/HistoryComboBox.h"
#include "frontend/Win32TCPIPClientConfigureDialog.h"
#include "net/Win32TCPIPConfigureDialogs.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

Win32TCPIPServerConfigureDialog::Win32TCPIPServerConfigureDialog(std::int32_t port, QWidget* parent)
    : QDialog(parent), m_port(port)
{
    setWindowTitle("Configure TCP/IP Server");
    setObjectName(QString::number(kResourceID));
    m_portBox = new HistoryComboBox(Win32TCPIPConfigureDialogs::kProfileSection,
                                    Win32TCPIPConfigureDialogs::kListenPortKey, this);
    m_portBox->setObjectName(QString::number(kPortBox));
    m_portBox->setMinimumContentsLength(8);

    auto* fields = new QFormLayout();
    fields->addRow(new QLabel("Select the port to use:", this), m_portBox);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    m_ok = buttons->button(QDialogButtonBox::Ok);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(fields);
    layout->addWidget(buttons);

    m_portBox->LoadHistory();
    m_portBox->setEditText(QString::number(m_port));
    // One check serves both the edits and the opening state. ReadPort gives -1 for "0" or "70000",
    // which disables OK.
    const auto update = [this] {
        m_ok->setEnabled(Win32TCPIPClientConfigureDialog::ReadPort(m_portBox->currentText()) > 0);
    };
    connect(m_portBox, &QComboBox::editTextChanged, this, update);
    update();
}

void Win32TCPIPServerConfigureDialog::accept()
{
    // A direct call can arrive while OK is disabled; returning here keeps -1 out of m_port.
    if (!m_ok->isEnabled())
        return;
    m_portBox->SaveHistory();
    m_port = Win32TCPIPClientConfigureDialog::ReadPort(m_portBox->currentText());
    QDialog::accept();
}
