/*
 * Builds the About dialog by hand: a picture label covering the whole client area, four text
 * labels over it and a close button. The constructor lays out the controls, forces the native
 * window into being, and only then calls FormCreate. FormCreate reads the outer size and paints
 * the background into the picture once. Label4 is watched through eventFilter, which underlines it
 * while the pointer is over it and, on a left click released inside it, hands its text on as a web
 * address.
 */
#include "TForm2.h"

#include "DesignFont.h"

#include <QDesktopServices>
#include <QEvent>
#include <QImage>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QStyle>
#include <QUrl>
#include <cmath>

namespace tavrin {
namespace {

// The fixed dialog size, the picture label's geometry and the painted image all use this client
// size, so the three stay equal.
constexpr int kClientWidth = 358;
constexpr int kClientHeight = 185;

// Creates a label at x, y with an Arial face of the given pixel size and sizes it to its text;
// callers may resize it afterwards.
QLabel* AddLabel(QWidget* parent, const char* name, const QString& text, int pixelSize, int x, int y)
{
    auto* label = new QLabel(text, parent);
    label->setObjectName(QString::fromLatin1(name));
    label->setFont(ArialFont(pixelSize));
    // The texts sit on the fixed light-blue picture: a dark palette's light text would vanish.
    QPalette fixed = label->palette();
    fixed.setColor(QPalette::WindowText, Qt::black);
    label->setPalette(fixed);
    label->move(x, y);
    label->adjustSize();
    return label;
}

}  // namespace

TForm2::TForm2(QWidget* parent) : QDialog(parent)
{
    // The customize hint with an explicit list leaves out the maximize button, matching the fixed
    // size.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
        Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
    setObjectName(QStringLiteral("Form2"));
    setWindowTitle(QStringLiteral("О программе"));
    setFont(DialogFont());
    setFixedSize(kClientWidth, kClientHeight);
    move(384, 258);
    BuildControls();
    // The native window must exist for the platform to tell its frame.
    winId();
    // Runs last: it needs Image1 from BuildControls and a frame the platform can report once winId
    // has run.
    FormCreate();
}

void TForm2::BuildControls()
{
    // Created before the labels and the button, so Qt stacks those later siblings above the
    // picture.
    Image1 = new QLabel(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setGeometry(0, 0, kClientWidth, kClientHeight);

    Label1 = AddLabel(
        this, "Label1", QStringLiteral("Программа изменения конфигурации охранного устройства Vorsa."), 16, 48, 8);
    Label1->setWordWrap(true);
    Label1->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    // AddLabel sized this label as one unwrapped line; here it gets 270 pixels of width and the
    // height the wrapped, centred text needs.
    Label1->resize(270, Label1->heightForWidth(270));
    Label2 = AddLabel(this, "Label2", QStringLiteral("v1.00"), 27, 136, 56);
    Label3 = AddLabel(this, "Label3", QStringLiteral(TAVRIN_NOTICE), 16, 32, 112);
    Label4 = AddLabel(this, "Label4", QStringLiteral(TAVRIN_WEB_ADDRESS), 16, 32, 136);
    Label4->setCursor(Qt::PointingHandCursor);
    // Routes the label's enter, leave and release events through eventFilter.
    Label4->installEventFilter(this);

    Button1 = new QPushButton(QStringLiteral("Закрыть"), this);
    Button1->setObjectName(QStringLiteral("Button1"));
    Button1->setGeometry(272, 152, 75, 25);
    connect(Button1, &QPushButton::clicked, this, &TForm2::Button1Click);
}

QSize TForm2::OuterSize() const
{
    const QSize frame = frameGeometry().size();
    if (frame != size())
        return frame;
    // The platform does not know the decorations before the window is first mapped:
    // estimate them from the style's title bar and frame metrics.
    const int border = style()->pixelMetric(QStyle::PM_MdiSubWindowFrameWidth, nullptr, this);
    const int titleBar = style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, this);
    // For example, a border of 4 and a title bar of 18 would give 366 × 211.
    return {width() + 2 * border, height() + titleBar + 2 * border};
}

void TForm2::FormCreate()
{
    outerSize_ = OuterSize();
    const int w = outerSize_.width();
    const int h = outerSize_.height();
    QImage picture(kClientWidth, kClientHeight, QImage::Format_RGB32);
    picture.fill(Qt::white);
    QPainter painter(&picture);
    for (int r = 1; r <= h; ++r) {
        // nearbyint under the default rounding mode sends an exact half to the even neighbour.
        const int v = int(std::nearbyint(double(r) / h * 100.0));
        // v runs from 0 to 100, so c stays within 100..200 and never wraps. Row 0 keeps the white
        // fill. With an outer height of 215, row 184, the last inside the picture, gets v =
        // round(85.58) = 86 and c = 186; rows past 184 and columns past 357 fall outside the
        // image.
        const int c = (v + 100) % 256;
        painter.setPen(QColor(c, c, 255));
        painter.drawLine(0, r, w, r);
    }
    painter.end();
    Image1->setPixmap(QPixmap::fromImage(picture));
}

bool TForm2::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == Label4) {
        if (event->type() == QEvent::Enter)
            Label4MouseEnter();
        else if (event->type() == QEvent::Leave)
            Label4MouseLeave();
        else if (event->type() == QEvent::MouseButtonRelease) {
            const auto* mouse = static_cast<QMouseEvent*>(event);
            // A press that is dragged off the label before release does not count as a click.
            if (mouse->button() == Qt::LeftButton && Label4->rect().contains(mouse->position().toPoint()))
                Label4Click();
        }
    }
    // The event is not consumed here, so the label still gets it.
    return QDialog::eventFilter(watched, event);
}

void TForm2::Label4MouseEnter()
{
    QFont font = Label4->font();
    font.setUnderline(true);
    Label4->setFont(font);
}

void TForm2::Label4MouseLeave()
{
    QFont font = Label4->font();
    font.setUnderline(false);
    Label4->setFont(font);
}

void TForm2::Label4Click()
{
    // Only a web address is handed on: a label text naming a file or program opens nothing.
    const QUrl address(Label4->text());
    // Text without a scheme, such as a bare host name, parses with an empty scheme and is not
    // opened.
    if (address.scheme() == u"http" || address.scheme() == u"https")
        QDesktopServices::openUrl(address);
}

void TForm2::Button1Click() { close(); }

}  // namespace tavrin
