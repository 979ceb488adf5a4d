#pragma once

// The access-control pictures, drawn at any size so they stay sharp on every monitor: the hub's
// toolbar and the roles page's side bar take them by name.

#include <QImage>
#include <QString>

// "users-man-woman", "protection-user-group", "user-unknown", "database-padlock",
// "protection-ok" or "report-open-user-group"; a null image for any other name.
QImage UacPicture(const QString& aName, int aSize);
// The picture in greys, for items not in use.
QImage UacGreyed(QImage aImage);
