/*
 * Draws the program's pictures as vector shapes on a 16-unit square, so one drawing serves every
 * pixel size. Render and RenderIcon each make a transparent square pixmap, turn on antialiasing
 * and scale the painter by size / 16 before drawing. Draw picks the shapes for a Picture. The
 * public functions only choose a size, 16 or 21, and for the tool bar's resting picture pass the
 * result through Quieten.
 */
#include "Pictures.h"

#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace tavrin {

namespace {

// Every picture is drawn on a 16-unit square and scaled to the size asked for.
constexpr qreal kUnits = 16.0;

void DrawFolder(QPainter& p)
{
    p.setPen(QPen(QColor(120, 84, 10), 0.8));
    p.setBrush(QColor(232, 180, 60));
    // The back of the folder is drawn first, so the lighter front flap painted next covers its
    // lower part.
    p.drawPolygon(QPolygonF({{1.5, 3.5}, {6, 3.5}, {7.5, 5}, {13.5, 5}, {13.5, 13.5}, {1.5, 13.5}}));
    p.setBrush(QColor(252, 218, 110));
    // The flap's top edge reaches 15.2, past the back's right edge at 13.5, and slants in to 13.5
    // at the bottom.
    p.drawPolygon(QPolygonF({{3.5, 7.5}, {15.2, 7.5}, {13.5, 13.5}, {1.5, 13.5}}));
}

void DrawFloppy(QPainter& p)
{
    p.setPen(QPen(QColor(20, 40, 90), 0.8));
    p.setBrush(QColor(50, 90, 180));
    p.drawPolygon(QPolygonF({{1.5, 1.5}, {12.5, 1.5}, {14.5, 3.5}, {14.5, 14.5}, {1.5, 14.5}}));
    p.setBrush(QColor(240, 240, 240));
    // The white shutter is drawn before the blue slot on it and the pale label below; reordering
    // would hide the slot.
    p.drawRect(QRectF(4, 1.5, 7.5, 5));
    p.setBrush(QColor(50, 90, 180));
    p.drawRect(QRectF(8.5, 2.5, 2, 3));
    p.setBrush(QColor(220, 225, 235));
    p.drawRect(QRectF(3.5, 9, 9, 5.5));
}

// The alarm unit: a grey box with a green lamp and a short aerial.
void DrawDevice(QPainter& p, QRectF box)
{
    p.setPen(QPen(QColor(60, 60, 60), 0.8));
    p.setBrush(QColor(200, 200, 205));
    p.drawRoundedRect(box, 1.2, 1.2);
    p.setBrush(QColor(40, 190, 60));
    p.drawEllipse(QPointF(box.left() + 2.2, box.top() + 2.2), 1.0, 1.0);
    // The aerial rises 3 units above the box. With the box top at 7.5 in both uses, it ends at y
    // 4.5, inside the square.
    p.drawLine(QPointF(box.right() - 2, box.top()), QPointF(box.right() - 2, box.top() - 3));
}

void DrawArrow(QPainter& p, QPointF from, QPointF to, QColor colour)
{
    p.setPen(QPen(colour, 2.0, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawLine(from, to);
    // A unit vector along the arrow. From (9, 10) to (15, 2.5) the length is about 9.6, so d is
    // about (0.62, -0.78).
    const QPointF d = (to - from) / std::hypot(to.x() - from.x(), to.y() - from.y());
    // The normal is d turned a quarter turn. Each wing of the head ends 3 units back along the
    // shaft and 2.5 units to one side.
    const QPointF n(-d.y(), d.x());
    p.drawPolyline(QPolygonF({to - 3 * d + 2.5 * n, to, to - 3 * d - 2.5 * n}));
}

void DrawPage(QPainter& p, QRectF page, QColor fill)
{
    p.setPen(QPen(QColor(70, 70, 70), 0.8));
    p.setBrush(fill);
    p.drawRect(page);
    p.setPen(QPen(QColor(150, 150, 150), 0.7));
    // The rules are 2 units apart, from 2 below the top, stopping over a unit above the bottom. A
    // page from 1.5 to 10.5 gets rules at 3.5, 5.5 and 7.5.
    for (qreal y = page.top() + 2; y < page.bottom() - 1; y += 2)
        p.drawLine(QPointF(page.left() + 1.5, y), QPointF(page.right() - 1.5, y));
}

void DrawCompare(QPainter& p)
{
    DrawPage(p, QRectF(0.5, 1.5, 6.5, 9), QColor(255, 255, 255));
    DrawPage(p, QRectF(9, 5.5, 6.5, 9), QColor(255, 255, 255));
    p.setPen(QPen(QColor(30, 110, 200), 1.4));
    // An equals sign in blue, below the first page and left of the second.
    p.drawLine(QPointF(4, 12.5), QPointF(7.5, 12.5));
    p.drawLine(QPointF(4, 14.5), QPointF(7.5, 14.5));
}

// A circular arrow back to the start: the factory settings.
void DrawDefaults(QPainter& p)
{
    const QColor green(30, 140, 60);
    p.setPen(QPen(green, 2.0, Qt::SolidLine, Qt::RoundCap));
    p.setBrush(Qt::NoBrush);
    // Qt measures arcs in sixteenths of a degree, counter-clockwise from three o'clock. Starting
    // at 100° and spanning 290° ends at 30°, leaving the top right open for the arrowhead.
    p.drawArc(QRectF(2.5, 2.5, 11, 11), 100 * 16, 290 * 16);
    // With no pen, the head is a plain filled triangle without the shaft's round outline.
    p.setPen(Qt::NoPen);
    p.setBrush(green);
    p.drawPolygon(QPolygonF({{4.5, 0.5}, {9.5, 3.3}, {4.5, 6.5}}));
}

void Draw(Picture picture, QPainter& p)
{
    // There is no default: a value outside the enumerators draws nothing and leaves the pixmap
    // transparent.
    switch (picture) {
    case Picture::OpenFile:
        DrawFolder(p);
        break;
    case Picture::SaveFile:
        DrawFloppy(p);
        break;
    case Picture::ReadDevice:
        DrawDevice(p, QRectF(0.5, 7.5, 9, 8));
        DrawArrow(p, QPointF(9, 10), QPointF(15, 2.5), QColor(30, 140, 60));
        break;
    case Picture::ProgramDevice:
        DrawDevice(p, QRectF(0.5, 7.5, 9, 8));
        DrawArrow(p, QPointF(15, 2.5), QPointF(9.5, 9.5), QColor(200, 50, 40));
        break;
    case Picture::Compare:
        DrawCompare(p);
        break;
    case Picture::Defaults:
        DrawDefaults(p);
        break;
    }
}

QPixmap Render(Picture picture, int size)
{
    QPixmap pixmap(size, size);
    // The fill comes before painting, since a new QPixmap's pixels are not initialised.
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    // At 21 pixels the factor is 1.3125, so the 16-unit square fills the pixmap.
    p.scale(size / kUnits, size / kUnits);
    Draw(picture, p);
    return pixmap;
}

// Halfway to grey, keeping the alpha of each pixel.
QPixmap Quieten(const QPixmap& pixmap)
{
    // In ARGB32 each scan line can be walked as QRgb values, with straight, not premultiplied,
    // alpha.
    QImage image = pixmap.toImage().convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < image.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            const QRgb c = line[x];
            const int grey = qGray(c);
            // Pure red (255, 0, 0) has a qGray of 87, so it becomes (171, 43, 43).
            line[x] = qRgba((qRed(c) + grey) / 2, (qGreen(c) + grey) / 2, (qBlue(c) + grey) / 2, qAlpha(c));
        }
    }
    return QPixmap::fromImage(image);
}

QPixmap RenderIcon(int size)
{
    QPixmap pixmap(size, size);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.scale(size / kUnits, size / kUnits);
    QPainterPath shield;
    // Four curves, mirror images about x = 8, run from the top point to the right shoulder, down
    // to the bottom point, and back up by the left.
    shield.moveTo(8, 0.7);
    shield.cubicTo(10.5, 2, 13, 2.3, 15, 2.3);
    shield.cubicTo(15, 9, 12.5, 13, 8, 15.3);
    shield.cubicTo(3.5, 13, 1, 9, 1, 2.3);
    shield.cubicTo(3, 2.3, 5.5, 2, 8, 0.7);
    p.setPen(QPen(QColor(20, 40, 110), 0.9));
    p.setBrush(QColor(40, 90, 200));
    p.drawPath(shield);
    p.setPen(QPen(Qt::white, 1.3, Qt::SolidLine, Qt::RoundCap));
    p.setBrush(Qt::NoBrush);
    p.drawPoint(QPointF(8, 9));
    // Both arcs are centred on the dot at (8, 9) and span 30° to 150°, so they stand as rising
    // waves above it.
    p.drawArc(QRectF(5.5, 6.5, 5, 5), 30 * 16, 120 * 16);
    p.drawArc(QRectF(3.5, 4.5, 9, 9), 30 * 16, 120 * 16);
    return pixmap;
}

}  // namespace

QPixmap MenuPicture(Picture picture) { return Render(picture, 16); }

QPixmap ToolBarPicture(Picture picture) { return Quieten(Render(picture, 16)); }

QIcon ToolBarIcon(Picture picture)
{
    QIcon icon;
    icon.addPixmap(ToolBarPicture(picture), QIcon::Normal);
    // QIcon uses Active while the mouse is over the button, giving the full-colour picture only
    // then.
    icon.addPixmap(MenuPicture(picture), QIcon::Active);
    return icon;
}

QPixmap ButtonPicture(Picture picture) { return Render(picture, 21); }

QIcon ApplicationIcon()
{
    QIcon icon;
    // QIcon picks among the added sizes by the size it is asked for.
    icon.addPixmap(RenderIcon(16));
    icon.addPixmap(RenderIcon(32));
    return icon;
}

QPixmap ApplicationIconPicture(int size) { return RenderIcon(size); }

}  // namespace tavrin
