#pragma once

#include <QDialog>

#include <cstdint>

class HistoryComboBox;
class QPushButton;

// "Configure TCP/IP Server": the port to listen on. The box keeps its past
// entries under "TCP/IP" ("ListenPort") and opens showing the dialog's own
// port; OK saves the history. OK stays disabled while the port is not a port
// number.
class Win32TCPIPServerConfigureDialog final : public QDialog
{
public:
    static constexpr int kResourceID = 2044;
    static constexpr int kPortBox = 1874;

    explicit Win32TCPIPServerConfigureDialog(std::int32_t port, QWidget* parent = nullptr);

    std::int32_t GetPort() const noexcept { return m_port; }
    HistoryComboBox* GetPortBox() const noexcept { return m_portBox; }
    QPushButton* GetOkButton() const noexcept { return m_ok; }

    void accept() override;

private:
    std::int32_t m_port;
    HistoryComboBox* m_portBox = nullptr;
    QPushButton* m_ok = nullptr;
};
