#pragma once

// Images by scale band, and the program's named images. The named images come from the
// desktop's icon theme with Qt's standard icons behind it; a sized name ("save-32") gives the
// image at that many pixels.

#include "core/base/RtlExcept.h"
#include "ui/forms/Mv.UI.HighDPI.h"

#include <QIcon>
#include <QPixmap>
#include <QString>

class QAbstractButton;
class QLabel;

// A named image that the program does not hold.
class EResNotFound : public ERtlException
{
public:
    using ERtlException::ERtlException;
};

class TDisplayScaling : public TDisplayScale
{
public:
    // One of four lists or images given in increasing size: the second at 150 %, the third at
    // 200 %, the fourth at 250 % or more, else the first.
    template <class T> static T& ChooseForScale(float AScaleFactor, T& a, T& b, T& c, T& d)
    {
        if (Is125Percent(AScaleFactor))
            return a;
        if (Is150Percent(AScaleFactor))
            return b;
        if (Is200Percent(AScaleFactor))
            return c;
        if (Is250PercentOrMore(AScaleFactor))
            return d;
        return a;
    }
    template <class T> static T& ImageListFor16px(float f, T& l16, T& l24, T& l32, T& l40)
    {
        return ChooseForScale(f, l16, l24, l32, l40);
    }
    template <class T> static T& ImageListFor20px(float f, T& l20, T& l32, T& l40, T& l48)
    {
        return ChooseForScale(f, l20, l32, l40, l48);
    }
    template <class T> static T& ImageListFor24px(float f, T& l24, T& l32, T& l48, T& l64)
    {
        return ChooseForScale(f, l24, l32, l48, l64);
    }
    template <class T> static T& ImageListFor32px(float f, T& l32, T& l48, T& l64, T& l80)
    {
        return ChooseForScale(f, l32, l48, l64, l80);
    }
    static const QPixmap& ImageFor24px(float f, const QPixmap& i24, const QPixmap& i32,
                                       const QPixmap& i48, const QPixmap& i64);
    static void LoadImageFor24px(float f, QLabel* targetImage, const QPixmap& i24,
                                 const QPixmap& i32, const QPixmap& i48, const QPixmap& i64);

    // The named image; raises EResNotFound for a name the program does not hold.
    static QPixmap ResourceImage(const QString& resourceName);
    static void LoadImageFromPngResource(QLabel* targetImage, const QString& resourceName);
    static void LoadBitmapFromResource(QPixmap& targetBitmap, const QString& resourceName);
    // Image aImageIndex of the list becomes the button's icon (cleared first).
    static void AssignBmpImage(const QList<QIcon>& aImageList, int aImageIndex,
                               QAbstractButton* target);
    static void AssignImageAsIcon(const QList<QIcon>& aImageList, int aImageIndex, QLabel* aImage);

    // The height of a label that shows that many lines.
    static int SetLabelHeight(int aNumberOfLines, float aScaleFactor);
};

class TLegacyDisplayScaling : public TDisplayScaling
{
public:
    static void LoadImageFromResource(QLabel* targetImage, const QString& resourceName);
    static void LoadImageSizeFromResource(QLabel* targetImage, int imageSize,
                                          const QString& imageBaseName, float aScaleFactor);
    static void LoadBitmapSizeFromResource(QPixmap& targetBitmap, int imageSize,
                                           const QString& imageBaseName, float aScaleFactor);
    static void LoadSpeedButtonGlyphSizeFromResource(QAbstractButton* targetButton, int imageSize,
                                                     const QString& imageBaseName,
                                                     float aScaleFactor);
};

// The program's own icon: the application's window icon, else the program's drawn mark in
// every size the family knows.
QIcon ProgramIcon();
