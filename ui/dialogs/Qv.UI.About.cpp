/*
 * Fills an about box from the version info, the application font and the dataset id, places it
 * near the owner's client origin and runs it modally. The version info is used without a null
 * check, so it must be set; the dataset source and the runner may be empty.
 */
#include "ui/dialogs/Qv.UI.About.h"

#include "ui/dialogs/MvAbout.h"

#include <QApplication>
#include <QScreen>

TQvAbout::TQvAbout(std::shared_ptr<IQvVersionInfo> aVersionInfo, TDatasetIdSource aDatasetId)
    : fVersionInfo(std::move(aVersionInfo))
    , fDatasetProvider(std::move(aDatasetId))
{}

QPoint TQvAbout::Position(const QPoint& origin, const QRect& workArea)
{
    const int right = workArea.x() + workArea.width();
    const int bottom = workArea.y() + workArea.height();
    int x = origin.x();
    int y = origin.y();
    // With a work area of 0 to 1920, x = -5 becomes 10, 1910 becomes 1720, and 1500 stays.
    if (x < workArea.x())
        x = workArea.x() + 10;
    else if (x > right - 20)
        x = right - 200;
    if (y < workArea.y())
        y = workArea.y() + 10;
    else if (y > bottom - 20)
        y = bottom - 200;
    return {x, y};
}

int TQvAbout::ShowModal(const QString& aProductName, QWidget* aOwner)
{
    const QPoint origin = aOwner ? aOwner->mapToGlobal(QPoint(0, 0)) : QPoint();
    const QScreen* screen = aOwner ? aOwner->screen() : QGuiApplication::primaryScreen();
    const QRect workArea = screen ? screen->availableGeometry() : QRect();

    TfrmAbout form(aOwner);
    form.move(Position(origin, workArea));
    form.setAutoFillBackground(true);
    QPalette p = form.palette();
    p.setColor(QPalette::Window, QColor(248, 248, 248));
    form.setPalette(p);
    form.SetApplicationTitle(aProductName);
    form.SetCopyrightNotice(fVersionInfo->GetLegalCopyrightString());
    form.SetVersion(fVersionInfo->ToString(4, true));
    form.SetSecondaryVersion(fVersionInfo->ToString(4, false));
    form.SetExtendedWidth(false);
    form.HideDatasetEmailAndWarehouse();
    const QFont font = QApplication::font();
    form.AddFontDetails(
        QStringLiteral("%1pt %2").arg(qRound(font.pointSizeF())).arg(font.family()));
    const QUuid datasetId = fDatasetProvider ? fDatasetProvider() : QUuid();
    // A null id leaves the dataset id unset on the form.
    if (!datasetId.isNull())
        form.SetDatasetId(datasetId);
    // The form is local to this call, so a runner must not keep the reference after it returns.
    return fRunner ? fRunner(form) : form.exec();
}
