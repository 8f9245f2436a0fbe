#include "UiDriver.h"

#include <QApplication>
#include <QTest>
#include <QtTest/qtestspontaneevent.h>
#include <QWheelEvent>
#include <QVBoxLayout>

namespace tavrin::test {

UiHost::UiHost(QWidget* page) : host_(std::make_unique<QWidget>()), elsewhere_(new QLineEdit(host_.get()))
{
    auto* layout = new QVBoxLayout(host_.get());
    layout->addWidget(page);
    layout->addWidget(elsewhere_);
    host_->show();
    host_->activateWindow();
    (void)QTest::qWaitForWindowActive(host_.get());
}

UiHost::~UiHost() = default;

bool UiHost::IsActive() const { return host_->isActiveWindow(); }

void UiHost::Leave(QLineEdit* edit)
{
    edit->setFocus(Qt::MouseFocusReason);
    elsewhere_->setFocus(Qt::MouseFocusReason);
}

void Type(QWidget* widget, const QString& text)
{
    for (QChar ch : text) {
        const bool latin = ch.unicode() < 0x80;
        const Qt::Key key = latin ? Qt::Key(ch.toUpper().unicode()) : Qt::Key_unknown;
        QTest::sendKeyEvent(QTest::Click, widget, key, QString(ch), Qt::NoModifier);
    }
}

void SelectAll(QWidget* widget) { QTest::keyClick(widget, Qt::Key_A, Qt::ControlModifier); }

void Press(QWidget* widget, Qt::Key key) { QTest::keyClick(widget, key); }

void TurnWheel(QWidget* widget, int notches)
{
    const QPoint centre = widget->rect().center();
    QWidget* under = widget->childAt(centre);
    QWidget* target = under ? under : widget;
    const QPoint at = target->mapFrom(widget, centre);
    QWheelEvent wheel(at, target->mapToGlobal(at), QPoint(), QPoint(0, 120 * notches), Qt::NoButton, Qt::NoModifier,
        Qt::NoScrollPhase, false);
    // Delivered as the platform's own: it gives the focus by the focus policies and
    // goes on to the parents while a control ignores it.
    QSpontaneKeyEvent::setSpontaneous(&wheel);
    qApp->notify(target, &wheel);
}

void Click(QWidget* widget) { QTest::mouseClick(widget, Qt::LeftButton, Qt::NoModifier, widget->rect().center()); }

}  // namespace tavrin::test
