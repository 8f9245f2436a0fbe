#include "MessageBoxReport.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include <QGridLayout>
#include <QLabel>
#include <QScreen>
#include <QStyle>
#include <QTextDocument>
#include <QTextEdit>

#include "OpenFailureParagraph.h"

namespace tavrin {

namespace {

struct BoxLook {
    const char* caption;
    QMessageBox::Icon icon;
};

std::optional<BoxLook> LookOf(ReportKind kind)
{
    switch (kind) {
    case ReportKind::Error:
        return BoxLook{"Ошибка", QMessageBox::Warning};
    case ReportKind::Information:
        return BoxLook{"Информация", QMessageBox::NoIcon};
    case ReportKind::Success:
        return BoxLook{"OK", QMessageBox::Information};
    }
    return std::nullopt;  // a value outside the enumerators
}

// The widest line of a text in a widget's font.
int WidestLine(const QWidget* widget, const QString& text)
{
    const QFontMetrics metrics(widget->font());
    int widest = 0;
    for (const QString& line : text.split(u'\n'))
        widest = std::max(widest, metrics.horizontalAdvance(line));
    return widest;
}

// The "Подробнее" part shows every line whole, as far as the screen allows: a box
// taller than the screen scrolls, and room is kept for the scroll bar so that its
// lines stay whole then too.
void FitDetailsToText(QTextEdit* details)
{
    const QRect screen = details->screen()->availableGeometry();
    const QString text = details->toPlainText();
    // The frame, the document's margin and a pixel of rounding, on both sides.
    const int margins = 2 * (details->frameWidth() + int(std::ceil(details->document()->documentMargin())) + 1);
    const int scrollBar = details->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, details);
    details->setMinimumWidth(std::min(WidestLine(details, text) + margins + scrollBar, screen.width() * 9 / 10));
    const int lines = int(text.count(u'\n')) + 1;
    details->setFixedHeight(std::min(lines * details->fontMetrics().lineSpacing() + margins, screen.height() * 2 / 3));
}

// Qt sizes a box by its first paragraph and wraps the second into that width: the
// reason takes the width it needs on one line, up to half the screen.
void FitInformativeText(QMessageBox* box)
{
    auto* reason = box->findChild<QLabel*>(QStringLiteral("qt_msgbox_informativelabel"));
    if (!reason)
        return;
    const int halfScreen = box->screen()->availableGeometry().width() / 2;
    reason->setMinimumWidth(std::min(WidestLine(reason, reason->text()), halfScreen));
}

// A short answer makes a narrow box, and the title bar cut its caption ("Инфор..."):
// the box is kept wide enough for the caption in a title bar's larger, bold font, beside
// the title bar's icon and buttons.
void FitCaption(QMessageBox* box)
{
    auto* grid = qobject_cast<QGridLayout*>(box->layout());
    if (!grid)
        return;
    QFont titleFont = box->font();
    titleFont.setBold(true);
    const int caption = QFontMetrics(titleFont).horizontalAdvance(box->windowTitle()) * 3 / 2;
    const int titleBarButtons = 4 * box->style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, box);
    grid->addItem(new QSpacerItem(caption + titleBarButtons, 0, QSizePolicy::Minimum, QSizePolicy::Minimum),
        grid->rowCount(), 0, 1, grid->columnCount());
}

}  // namespace

std::unique_ptr<QMessageBox> MakeReportBox(ReportKind kind, const QString& text, QWidget* owner)
{
    const std::optional<BoxLook> look = LookOf(kind);
    if (!look)
        return nullptr;
    auto box = std::make_unique<QMessageBox>(look->icon, QString::fromUtf8(look->caption), text, QMessageBox::Ok, owner);
    box->setObjectName("ReportBox");
    FitCaption(box.get());
    return box;
}

void MessageBoxReport::Report(ReportKind kind, const std::string& text)
{
    std::unique_ptr<QMessageBox> box = MakeReportBox(kind, QString::fromStdString(text), owner_);
    if (kind == ReportKind::Information && details_)
        box->setDetailedText(details_());
    if (auto* details = box->findChild<QTextEdit*>())
        FitDetailsToText(details);
    box->exec();
}

void MessageBoxReport::ReportOpenFailure(const std::string& text, const OpenFailure& why)
{
    std::unique_ptr<QMessageBox> box = MakeReportBox(ReportKind::Error, QString::fromStdString(text), owner_);
    box->setInformativeText(OpenFailureParagraph(why));
    FitInformativeText(box.get());
    box->exec();
}

}  // namespace tavrin
