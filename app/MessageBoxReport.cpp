#include "MessageBoxReport.h"

#include <QTextEdit>

#include "OpenFailureText.h"

namespace tavrin {

namespace {

struct BoxLook {
    ReportKind kind;
    const char* caption;
    QMessageBox::Icon icon;
};

constexpr BoxLook kLooks[] = {
    {ReportKind::Error, "Ошибка", QMessageBox::Warning},
    {ReportKind::Information, "Информация", QMessageBox::NoIcon},
    {ReportKind::Success, "OK", QMessageBox::Information},
};

}  // namespace

std::unique_ptr<QMessageBox> MakeReportBox(ReportKind kind, const QString& text, QWidget* owner)
{
    for (const BoxLook& look : kLooks) {
        if (look.kind == kind) {
            auto box =
                std::make_unique<QMessageBox>(look.icon, QString::fromUtf8(look.caption), text, QMessageBox::Ok, owner);
            box->setObjectName("ReportBox");
            return box;
        }
    }
    return nullptr;
}

void MessageBoxReport::Report(ReportKind kind, const std::string& text)
{
    std::unique_ptr<QMessageBox> box = MakeReportBox(kind, QString::fromStdString(text), owner_);
    if (kind == ReportKind::Information && details_)
        box->setDetailedText(details_());
    // Wide enough for a detail line with a page's longest label.
    if (auto* details = box->findChild<QTextEdit*>())
        details->setMinimumWidth(460);
    box->exec();
}

void MessageBoxReport::ReportOpenFailure(const std::string& text, const OpenFailure& why)
{
    std::unique_ptr<QMessageBox> box = MakeReportBox(ReportKind::Error, QString::fromStdString(text), owner_);
    box->setInformativeText(OpenFailureInRussian(why));
    box->exec();
}

}  // namespace tavrin
