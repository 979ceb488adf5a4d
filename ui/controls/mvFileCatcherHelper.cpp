#include "ui/controls/mvFileCatcherHelper.h"

#include <QDropEvent>
#include <QMimeData>
#include <QUrl>

TmvFileCatcherHelper::TmvFileCatcherHelper(const QDropEvent& aDrop)
    : fDropPoint(aDrop.position().toPoint())
{
    // Only files on this machine can be opened by name; other addresses are left out.
    for (const QUrl& url : aDrop.mimeData()->urls())
        if (url.isLocalFile())
            fFileNames << url.toLocalFile();
}
