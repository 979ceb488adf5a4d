#pragma once

// The shared image module: the family's 24-pixel image collection, from which forms take the
// images of their toolbars, one list for enabled and one for disabled buttons. An image is asked
// for by its name; a name with the suffix "_Disabled" gives the grey-scaled image of the name
// before it. The images come through the program's named images, at the size the scale factor
// asks for.

#include <QIcon>
#include <QList>
#include <QObject>
#include <QPixmap>
#include <QStringList>

inline const QString DisabledImageSuffix = QStringLiteral("_Disabled");

class TdmQvImages : public QObject
{
    Q_OBJECT
public:
    explicit TdmQvImages(QObject* parent = nullptr);

    // Raises EResNotFound for a name the collection does not hold.
    QPixmap Image24(const QString& aName, float aScaleFactor) const;
    // One image per name, in order, for enabled or for disabled buttons.
    QList<QIcon> ImageList24(const QStringList& aNames, bool aDisabled, float aScaleFactor) const;
};

// The process's image module while the program runs, else null.
TdmQvImages* dmQvImages();
void CreateQvImages();
void FreeQvImages();
