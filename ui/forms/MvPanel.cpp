#include "ui/forms/MvPanel.h"

#include <QPainter>

TShadowPanel::TShadowPanel(QWidget* parent)
    : QFrame(parent)
{
    setFrameShape(QFrame::NoFrame);
    resize(185, 41);
}

void TShadowPanel::SetShadowColor(const QColor& value)
{
    FShadowColor = value;
    update();
}

void TShadowPanel::SetBackColor(const QColor& value)
{
    FBackColor = value;
    update();
}

void TShadowPanel::SetCaption(const QString& value)
{
    FCaption = value;
    update();
}

void TShadowPanel::SetCaptionAlignment(Qt::Alignment value)
{
    FAlignment = value;
    update();
}

QRect TShadowPanel::FaceRect() const
{
    const int half = FBorderWidth / 2;
    const QRect shadow = rect().adjusted(half, half, -half, -half).translated(half, half);
    return shadow.translated(-FBorderWidth, -FBorderWidth);
}

void TShadowPanel::resizeEvent(QResizeEvent* event)
{
    QFrame::resizeEvent(event);
    const QRect face = FaceRect();
    setContentsMargins(face.left(), face.top(), width() - face.right() - 1,
                       height() - face.bottom() - 1);
}

void TShadowPanel::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), FBackColor);
    const QRect face = FaceRect();
    painter.fillRect(face.translated(FBorderWidth, FBorderWidth), FShadowColor);
    painter.fillRect(face, FColor);
    const int letterHeight = fontMetrics().boundingRect(QLatin1Char('W')).height();
    QRect text = face;
    text.setTop(face.top() + (face.height() - letterHeight) / 2);
    text.setHeight(letterHeight);
    painter.setPen(palette().color(QPalette::WindowText));
    painter.drawText(text, int(FAlignment | Qt::AlignVCenter) | Qt::TextExpandTabs,
                     FCaption.left(255));
}
