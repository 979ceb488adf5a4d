#pragma once

// The files of one drop from the desktop: the local files of its URI list, in the order the
// desktop gave them, and where the drop happened.

#include <QPoint>
#include <QStringList>

class QDropEvent;

class TmvFileCatcherHelper
{
public:
    explicit TmvFileCatcherHelper(const QDropEvent& aDrop);

    int FileCount() const { return int(fFileNames.size()); }
    QString GetFileName(int Idx) const { return fFileNames.value(Idx); }
    // In the client coordinates of the widget that took the drop.
    QPoint DropPoint() const { return fDropPoint; }

private:
    QStringList fFileNames;
    QPoint fDropPoint;
};
