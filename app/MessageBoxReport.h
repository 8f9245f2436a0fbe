#pragma once
// The window's DeviceReport: each outcome of a device exchange in a modal
// message box owned by the main window, with a single OK button.

#include <functional>
#include <memory>

#include <QMessageBox>

#include "Exchanges.h"

namespace tavrin {

// The box for one outcome, not yet shown: "Ошибка" with the warning icon,
// "Информация" with no icon, or "OK" with the information icon.
std::unique_ptr<QMessageBox> MakeReportBox(ReportKind kind, const QString& text, QWidget* owner);

class MessageBoxReport : public DeviceReport {
public:
    // details, when given, is asked for the text of an information box's "Подробнее"
    // part as the box is shown; an empty text shows none.
    explicit MessageBoxReport(QWidget* owner, std::function<QString()> details = {})
        : owner_(owner), details_(std::move(details))
    {
    }

    // Returns when the user has dismissed the box.
    void Report(ReportKind kind, const std::string& text) override;

    // The error box with the reason as its second paragraph (the informative text).
    void ReportOpenFailure(const std::string& text, const OpenFailure& why) override;

private:
    QWidget* owner_;
    std::function<QString()> details_;
};

}  // namespace tavrin
