#pragma once

#include <QDialog>

#include <cstdint>
#include <string>

class HistoryComboBox;
class QPushButton;

// "Configure TCP/IP Client": the address and port of the server to join. Both
// boxes keep their past entries under "TCP/IP" ("RemoteAddress",
// "RemotePort") and open showing the dialog's own values; OK saves both
// histories. OK stays disabled while the address is blank or the port is not
// a port number.
class Win32TCPIPClientConfigureDialog final : public QDialog
{
public:
    static constexpr int kResourceID = 2045;
    static constexpr int kHostBox = 1875;
    static constexpr int kPortBox = 1874;

    Win32TCPIPClientConfigureDialog(std::string host, std::int32_t port, QWidget* parent = nullptr);

    const std::string& GetHost() const noexcept { return m_host; }
    std::int32_t GetPort() const noexcept { return m_port; }

    HistoryComboBox* GetHostBox() const noexcept { return m_hostBox; }
    HistoryComboBox* GetPortBox() const noexcept { return m_portBox; }
    QPushButton* GetOkButton() const noexcept { return m_ok; }

    void accept() override;

    // A port number typed into a box: 1 to 65535, digits only; -1 otherwise.
    static std::int32_t ReadPort(const QString& text);

private:
    void UpdateOkButton();

    std::string m_host;
    std::int32_t m_port;
    HistoryComboBox* m_hostBox = nullptr;
    HistoryComboBox* m_portBox = nullptr;
    QPushButton* m_ok = nullptr;
};
