/*
 * Runs the device search in a tool window that serves as the SearchHost passed to
 * tavrin::FindDevice. Its AppendLog, ProcessEvents and PortFound overrides log text, run pending
 * events and pass a port name to portChoice_. A search starts after every showing and again on
 * "Повтор". searching_ blocks a nested start, and a close requested during a search is kept in
 * closeRequested_ until the search returns.
 */
#include "TForm5.h"

#include <QCoreApplication>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>

#include "DesignFont.h"
#include "TButton.h"

namespace tavrin {

TForm5::TForm5(SerialPort& port, std::function<void(const std::string&)> portChoice,
    std::function<std::vector<std::string>()> morePorts, QWidget* parent)
    : QDialog(parent, Qt::Tool | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::CustomizeWindowHint),
      port_(port),
      portChoice_(std::move(portChoice)),
      morePorts_(std::move(morePorts))
{
    setObjectName("Form5");
    setWindowTitle(QString::fromUtf8("Поиск устройства"));
    setFont(DialogFont());
    setFixedSize(362, 183);
    move(445, 153);

    Memo1 = new QPlainTextEdit(this);
    Memo1->setObjectName("Memo1");
    Memo1->setGeometry(8, 8, 345, 137);
    Memo1->setReadOnly(true);
    Memo1->setAccessibleName(QString::fromUtf8("Ход поиска"));
    Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);

    Button1 = new TButton(QString::fromUtf8("Закрыть"), this);
    Button1->setObjectName("Button1");
    Button1->setGeometry(280, 152, 75, 25);

    Button2 = new TButton(QString::fromUtf8("Повтор"), this);
    Button2->setObjectName("Button2");
    Button2->setGeometry(200, 152, 75, 25);
    Button2->setEnabled(false);

    setTabOrder(Memo1, Button1);
    setTabOrder(Button1, Button2);
    connect(Button1, &QPushButton::clicked, this, &TForm5::Button1Click);
    connect(Button2, &QPushButton::clicked, this, &TForm5::Button2Click);
}

// Each showing starts a search once the window is up, whether or not the
// platform reports the activation.
void TForm5::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // The zero-delay timer runs FormActivate after the show handling has returned.
    QTimer::singleShot(0, this, &TForm5::FormActivate);
}

void TForm5::FormActivate()
{
    // A window hidden again before the queued call ran starts no search.
    if (isVisible())
        FindDevice();
}

void TForm5::FindDevice()
{
    // Pending events processed during a search can deliver another "Повтор" click or showing;
    // those return here at once.
    if (searching_)
        return;
    searching_ = true;
    Button2->setEnabled(false);
    log_.clear();
    Memo1->clear();
    // An empty result means no port answered, so only then is a retry offered.
    if (tavrin::FindDevice(port_, *this, morePorts_()).empty())
        Button2->setEnabled(true);
    searching_ = false;
    if (closeRequested_) {
        // Cleared first, so a later showing does not close at once.
        closeRequested_ = false;
        QDialog::reject();
    }
}

void TForm5::reject()
{
    // FindDevice is still on the stack, so the close waits until it returns.
    if (searching_)
        closeRequested_ = true;
    else
        QDialog::reject();
}

void TForm5::Button1Click() { reject(); }

void TForm5::Button2Click() { FindDevice(); }

// The memo would turn CR and LF into a line break each, so it is shown LF only.
void TForm5::AppendLog(const std::string& text)
{
    const QString piece = QString::fromStdString(text);
    // For example, "OK\r\n" adds four characters to log_ but three to the memo.
    log_ += piece;
    QTextCursor end = Memo1->textCursor();
    end.movePosition(QTextCursor::End);
    end.insertText(QString(piece).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
    // Moving the cursor to the end and making it visible scrolls the memo to the newest text.
    Memo1->setTextCursor(end);
    Memo1->ensureCursorVisible();
}

void TForm5::ProcessEvents() { QCoreApplication::processEvents(); }

void TForm5::PortFound(const std::string& name) { portChoice_(name); }

}  // namespace tavrin
