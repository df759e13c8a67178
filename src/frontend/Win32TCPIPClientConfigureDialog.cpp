/*
 * Lets the user edit a server address and port, and keeps OK enabled only while both can be used.
 * Every edit of either box runs UpdateOkButton, and accept() relies on the button's state before
 * it saves the histories and takes over the values. Until then m_host and m_port hold what the
 * constructor was given, so after a cancel the getters still return the old values.
 */
#include "frontend/Win32TCPIPClientConfigureDialog.h"

#include "frontend/HistoryComboBox.h"
#include "net/Win32TCPIPConfigureDialogs.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

Win32TCPIPClientConfigureDialog::Win32TCPIPClientConfigureDialog(std::string host, std::int32_t port, QWidget* parent)
    : QDialog(parent), m_host(std::move(host)), m_port(port)
{
    setWindowTitle("Configure TCP/IP Client");
    setObjectName(QString::number(kResourceID));
    m_hostBox = new HistoryComboBox(Win32TCPIPConfigureDialogs::kProfileSection,
                                    Win32TCPIPConfigureDialogs::kRemoteAddressKey, this);
    m_hostBox->setObjectName(QString::number(kHostBox));
    m_hostBox->setMinimumContentsLength(24);
    m_portBox = new HistoryComboBox(Win32TCPIPConfigureDialogs::kProfileSection,
                                    Win32TCPIPConfigureDialogs::kRemotePortKey, this);
    m_portBox->setObjectName(QString::number(kPortBox));
    m_portBox->setMinimumContentsLength(8);

    auto* fields = new QFormLayout();
    fields->addRow(new QLabel("Address of server:", this), m_hostBox);
    fields->addRow(new QLabel("Port", this), m_portBox);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    m_ok = buttons->button(QDialogButtonBox::Ok);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(fields);
    layout->addWidget(buttons);

    // The past entries first, then the dialog's own values in the fields.
    m_hostBox->LoadHistory();
    m_portBox->LoadHistory();
    m_hostBox->setEditText(QString::fromStdString(m_host));
    m_portBox->setEditText(QString::number(m_port));
    // Connected once the fields are filled, so the direct call below sets the first state of OK
    // from the finished texts.
    connect(m_hostBox, &QComboBox::editTextChanged, this, [this] { UpdateOkButton(); });
    connect(m_portBox, &QComboBox::editTextChanged, this, [this] { UpdateOkButton(); });
    UpdateOkButton();
}

void Win32TCPIPClientConfigureDialog::accept()
{
    // accept() is public and can be called without the button, so the same condition is enforced
    // here; nothing is saved and the dialog stays open.
    if (!m_ok->isEnabled())
        return;
    m_hostBox->SaveHistory();
    m_portBox->SaveHistory();
    m_host = m_hostBox->currentText().trimmed().toStdString();
    m_port = ReadPort(m_portBox->currentText());
    QDialog::accept();
}

std::int32_t Win32TCPIPClientConfigureDialog::ReadPort(const QString& text)
{
    const QString trimmed = text.trimmed();
    // Five digits are enough for 65535 and keep toInt clear of overflow. The limit counts leading
    // zeros: "00080" gives 80, "000080" gives -1.
    if (trimmed.isEmpty() || trimmed.size() > 5)
        return -1;
    // toInt alone would also take a sign, as in "+80".
    for (const QChar character : trimmed)
        if (character < '0' || character > '9')
            return -1;
    const int port = trimmed.toInt();
    return port >= 1 && port <= 65535 ? port : -1;
}

void Win32TCPIPClientConfigureDialog::UpdateOkButton()
{
    m_ok->setEnabled(!m_hostBox->currentText().trimmed().isEmpty() && ReadPort(m_portBox->currentText()) > 0);
}
