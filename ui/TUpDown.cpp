/*
 * Keeps a 16-bit position mirrored in an edit's text. Reads go through ParseText, which rejects
 * text outside the limits, and writes go through SetPosition, which clamps the value and rewrites
 * only text that differs. Arrow presses, Up/Down keys caught by an event filter on the edit, and
 * wheel turns all go through Step. The constructor copies the edit's geometry, so the edit should
 * already be placed.
 */
#include "TUpDown.h"

#include <QKeyEvent>
#include <QWheelEvent>
#include <QLineEdit>
#include <QLocale>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

namespace tavrin {
namespace {

constexpr int kWidth = 16;

QToolButton* MakeArrow(Qt::ArrowType direction, QWidget* parent)
{
    auto* button = new QToolButton(parent);
    button->setArrowType(direction);
    button->setAutoRepeat(true);
    // Keeps the focus in the edit, which TakeWheel requires before it steps.
    button->setFocusPolicy(Qt::NoFocus);
    button->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
    return button;
}

}  // namespace

TUpDown::TUpDown(QLineEdit* associate, const Settings& settings, QWidget* parent)
    : QWidget(parent),
      associate_(associate),
      settings_(settings),
      position_(settings.min),
      up_(MakeArrow(Qt::UpArrow, this)),
      down_(MakeArrow(Qt::DownArrow, this))
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(up_);
    layout->addWidget(down_);
    // A press on an arrow gives the edit the focus, then steps at once (and again while held).
    for (QToolButton* arrow : {up_, down_})
        connect(arrow, &QToolButton::pressed, this, [this] { associate_->setFocus(Qt::MouseFocusReason); });
    connect(up_, &QToolButton::pressed, this, [this] { Step(1); });
    connect(down_, &QToolButton::pressed, this, [this] { Step(-1); });

    const QRect edit = associate->geometry();
    // Sits flush right of the edit: an edit spanning x 10..109 has right() 109, so the arrows
    // start at x 110.
    setGeometry(edit.right() + 1, edit.top(), kWidth, edit.height());
    // Unparsable text leaves the position at settings.min.
    if (const std::optional<int> shown = ParseText())
        position_ = int16_t(*shown);
    associate->installEventFilter(this);
}

std::optional<int> TUpDown::ParseText() const
{
    QString text = associate_->text();
    // Stripping the separator lets "1,234" parse; with thousands off, such text is rejected.
    if (settings_.thousands)
        text.remove(QLocale().groupSeparator());
    const bool negative = text.startsWith(u'-');
    const QStringView digits = QStringView(text).mid(negative ? 1 : 0);
    // A longer run of digits cannot be a position; the bound also keeps int from overflowing.
    if (digits.isEmpty() || digits.size() > 6)
        return std::nullopt;
    int value = 0;
    for (QChar ch : digits) {
        if (ch < u'0' || ch > u'9')
            return std::nullopt;
        value = value * 10 + (ch.unicode() - u'0');
    }
    if (negative)
        value = -value;
    // With limits 0..255, "300" yields nullopt, so Position keeps its last value.
    if (value < settings_.min || value > settings_.max)
        return std::nullopt;
    return value;
}

QString TUpDown::FormatPosition(int value) const
{
    return settings_.thousands ? QLocale().toString(value) : QString::number(value);
}

int16_t TUpDown::Position()
{
    if (const std::optional<int> shown = ParseText())
        position_ = int16_t(*shown);
    return position_;
}

void TUpDown::SetPosition(int16_t value)
{
    position_ = std::clamp(value, settings_.min, settings_.max);
    // Text such as "007" already parses as 7 and is left untouched.
    if (ParseText() != std::optional<int>(position_))
        associate_->setText(FormatPosition(position_));
}

void TUpDown::Step(int increments)
{
    // Position re-reads the text first, so a typed value is the base. The sum is computed in int:
    // at 253 with increment 5 and max 255, 258 is clamped to 255 before narrowing.
    const int target = Position() + increments * settings_.increment;
    SetPosition(int16_t(std::clamp<int>(target, settings_.min, settings_.max)));
}

void TUpDown::NameArrows(const QString& field)
{
    up_->setAccessibleName(field + QString::fromUtf8(": больше"));
    down_->setAccessibleName(field + QString::fromUtf8(": меньше"));
}

bool TUpDown::TakeWheel(QWheelEvent* event)
{
    if (!associate_->hasFocus() || !settings_.arrowKeys || !isEnabled())
        return false;
    constexpr int kNotch = 120;
    wheelTurned_ += event->angleDelta().y();
    const int notches = wheelTurned_ / kNotch;
    // Division truncates toward zero, so the remainder keeps its sign: -130 gives -1 notch and
    // leaves -10. Three deltas of 40 add up to one notch.
    wheelTurned_ -= notches * kNotch;
    if (notches != 0)
        Step(notches);
    // Returns true even without a full notch, so partial turns are consumed rather than passed on.
    return true;
}

void TUpDown::wheelEvent(QWheelEvent* event)
{
    if (!TakeWheel(event))
        event->ignore();
}

bool TUpDown::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == associate_ && event->type() == QEvent::Wheel)
        return TakeWheel(static_cast<QWheelEvent*>(event));
    if (watched == associate_ && event->type() == QEvent::KeyPress && settings_.arrowKeys && isEnabled()) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Up || key == Qt::Key_Down) {
            Step(key == Qt::Key_Up ? 1 : -1);
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

}  // namespace tavrin
