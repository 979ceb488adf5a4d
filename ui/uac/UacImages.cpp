#include "ui/uac/UacImages.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>

namespace {

const QColor Green(0x2E, 0x9D, 0x3A);
const QColor Blue(0x2F, 0x6D, 0xB5);
const QColor Rose(0xC2, 0x4B, 0x7A);
const QColor Slate(0x5A, 0x67, 0x78);
const QColor Gold(0xD9, 0xA4, 0x1E);

// A head and shoulders standing in the box (x, y, width, height) of a picture of side s.
void Person(QPainter& aPainter, const QRectF& aBox, const QColor& aColour)
{
    aPainter.setPen(Qt::NoPen);
    aPainter.setBrush(aColour);
    const qreal head = aBox.width() * 0.5;
    aPainter.drawEllipse(QRectF(aBox.center().x() - head / 2, aBox.top(), head, head));
    QPainterPath body;
    const qreal top = aBox.top() + head * 1.1;
    body.moveTo(aBox.left(), aBox.bottom());
    body.cubicTo(aBox.left(), top, aBox.right(), top, aBox.right(), aBox.bottom());
    body.closeSubpath();
    aPainter.drawPath(body);
}

void Shield(QPainter& aPainter, const QRectF& aBox, bool aTick)
{
    const qreal x = aBox.left(), y = aBox.top(), w = aBox.width(), h = aBox.height();
    QPainterPath shield;
    shield.moveTo(x + w / 2, y + h * 0.06);
    shield.lineTo(x + w * 0.88, y + h * 0.2);
    shield.cubicTo(x + w * 0.88, y + h * 0.6, x + w * 0.7, y + h * 0.82, x + w / 2, y + h * 0.96);
    shield.cubicTo(x + w * 0.3, y + h * 0.82, x + w * 0.12, y + h * 0.6, x + w * 0.12, y + h * 0.2);
    shield.closeSubpath();
    aPainter.fillPath(shield, Green);
    if (!aTick)
        return;
    aPainter.setPen(
        QPen(Qt::white, std::max(1.5, w / 9), Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    aPainter.drawPolyline(QPolygonF{
        {x + w * 0.32, y + h * 0.5}, {x + w * 0.46, y + h * 0.64}, {x + w * 0.7, y + h * 0.36}});
}

void Padlock(QPainter& aPainter, const QRectF& aBox)
{
    const qreal w = aBox.width();
    aPainter.setBrush(Qt::NoBrush);
    aPainter.setPen(QPen(Slate, std::max(1.0, w / 8)));
    aPainter.drawArc(QRectF(aBox.left() + w * 0.2, aBox.top(), w * 0.6, aBox.height() * 0.8), 0,
                     180 * 16);
    aPainter.setPen(Qt::NoPen);
    aPainter.setBrush(Gold);
    aPainter.drawRoundedRect(
        QRectF(aBox.left(), aBox.top() + aBox.height() * 0.4, w, aBox.height() * 0.6), w / 8,
        w / 8);
}

void Database(QPainter& aPainter, const QRectF& aBox)
{
    const qreal rim = aBox.height() * 0.22;
    aPainter.setPen(QPen(Blue.darker(130), 1));
    aPainter.setBrush(Blue);
    aPainter.drawRect(QRectF(aBox.left(), aBox.top() + rim / 2, aBox.width(), aBox.height() - rim));
    aPainter.drawEllipse(QRectF(aBox.left(), aBox.bottom() - rim, aBox.width(), rim));
    aPainter.setBrush(Blue.lighter(140));
    aPainter.drawEllipse(QRectF(aBox.left(), aBox.top(), aBox.width(), rim));
}

void Page(QPainter& aPainter, const QRectF& aBox)
{
    aPainter.setPen(QPen(Slate, 1));
    aPainter.setBrush(Qt::white);
    aPainter.drawRect(aBox);
    const qreal step = aBox.height() / 6;
    for (int line = 1; line <= 4; ++line)
        aPainter.drawLine(QPointF(aBox.left() + aBox.width() * 0.15, aBox.top() + line * step),
                          QPointF(aBox.right() - aBox.width() * 0.15, aBox.top() + line * step));
}

} // namespace

QImage UacPicture(const QString& aName, int aSize)
{
    QImage image(aSize, aSize, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    const qreal s = aSize;
    if (aName == QLatin1String("protection-ok")) {
        Shield(painter, QRectF(0, 0, s, s), true);
    } else if (aName == QLatin1String("users-man-woman")) {
        Person(painter, QRectF(s * 0.04, s * 0.2, s * 0.46, s * 0.76), Blue);
        Person(painter, QRectF(s * 0.5, s * 0.28, s * 0.44, s * 0.68), Rose);
    } else if (aName == QLatin1String("protection-user-group")) {
        Shield(painter, QRectF(0, 0, s * 0.7, s * 0.8), false);
        Person(painter, QRectF(s * 0.42, s * 0.36, s * 0.3, s * 0.6), Blue);
        Person(painter, QRectF(s * 0.66, s * 0.4, s * 0.3, s * 0.56), Slate);
    } else if (aName == QLatin1String("user-unknown")) {
        Person(painter, QRectF(s * 0.12, s * 0.12, s * 0.76, s * 0.84), Slate);
        QFont mark = painter.font();
        mark.setPixelSize(std::max(6, aSize / 3));
        mark.setBold(true);
        painter.setFont(mark);
        painter.setPen(Qt::white);
        painter.drawText(QRectF(s * 0.12, s * 0.55, s * 0.76, s * 0.4), Qt::AlignCenter,
                         QStringLiteral("?"));
    } else if (aName == QLatin1String("database-padlock")) {
        Database(painter, QRectF(s * 0.06, s * 0.06, s * 0.6, s * 0.84));
        Padlock(painter, QRectF(s * 0.54, s * 0.46, s * 0.4, s * 0.5));
    } else if (aName == QLatin1String("report-open-user-group")) {
        Page(painter, QRectF(s * 0.08, s * 0.04, s * 0.62, s * 0.86));
        Person(painter, QRectF(s * 0.5, s * 0.44, s * 0.26, s * 0.52), Blue);
        Person(painter, QRectF(s * 0.72, s * 0.5, s * 0.24, s * 0.46), Rose);
    } else {
        return QImage();
    }
    return image;
}

QImage UacGreyed(QImage aImage)
{
    for (int y = 0; y < aImage.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(aImage.scanLine(y));
        for (int x = 0; x < aImage.width(); ++x) {
            const int grey = qGray(line[x]);
            line[x] = qRgba(grey, grey, grey, qAlpha(line[x]));
        }
    }
    return aImage;
}
