#pragma once

// A panel drawn with a drop shadow, used as a pop-up help box.

#include <QColor>
#include <QFrame>

class TShadowPanel : public QFrame
{
    Q_OBJECT
public:
    explicit TShadowPanel(QWidget* parent = nullptr);

    QColor ShadowColor() const { return FShadowColor; }
    void SetShadowColor(const QColor& value);
    QColor BackColor() const { return FBackColor; }
    void SetBackColor(const QColor& value);
    QString Caption() const { return FCaption; }
    void SetCaption(const QString& value);
    void SetCaptionAlignment(Qt::Alignment value);
    int BorderWidth() const { return FBorderWidth; }
    // The raised face, over which the caption and the children sit.
    QRect FaceRect() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QColor FShadowColor = QColor(0x80, 0x80, 0x80);
    QColor FBackColor = QColor(0xC0, 0xC0, 0xC0);
    QColor FColor = Qt::white;
    QString FCaption;
    Qt::Alignment FAlignment = Qt::AlignHCenter;
    int FBorderWidth = 4;
};
