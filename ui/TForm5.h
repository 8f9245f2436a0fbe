#pragma once
// The device search window: probes COM1..COM4 and then the devices found on
// the machine for the device, logs each step,
// and selects the port that answers through the main window's port choice.

#include <functional>
#include <string>
#include <vector>

#include <QDialog>
#include <QString>

#include "DeviceSearch.h"

class QPlainTextEdit;
class QPushButton;

namespace tavrin {

class TForm5 : public QDialog, private SearchHost {
    Q_OBJECT
public:
    // port: the main window's port object; portChoice(name): the main window's
    // port choice; morePorts(): the devices to probe after COM1..COM4.
    TForm5(SerialPort& port, std::function<void(const std::string&)> portChoice,
        std::function<std::vector<std::string>()> morePorts, QWidget* parent = nullptr);

    // Runs one search: disables "Повтор", empties the log, probes the ports;
    // "Повтор" is enabled only when no port answered.
    void FindDevice();

    // The log exactly as written, with its "\r\n" line breaks.
    const QString& Log() const { return log_; }

    // "Закрыть" and the close box end the showing; during a search, once it is over.
    void reject() override;

    QPlainTextEdit* Memo1;
    QPushButton* Button1;
    QPushButton* Button2;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void FormActivate();
    void Button1Click();
    void Button2Click();

    void AppendLog(const std::string& text) override;
    void ProcessEvents() override;
    void PortFound(const std::string& name) override;

    SerialPort& port_;
    std::function<void(const std::string&)> portChoice_;
    std::function<std::vector<std::string>()> morePorts_;
    QString log_;
    bool searching_ = false;
    bool closeRequested_ = false;
};

}  // namespace tavrin
