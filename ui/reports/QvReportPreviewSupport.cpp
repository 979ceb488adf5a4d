/*
 * Carries the save and e-mail steps that the report previews share, as free functions. A save goes
 * from ReportSaveFilter's text through RunReportSaveDialog, which fills the request with the
 * chosen name and type, to ReportOutputFileName, which turns that choice into a path. The dialog
 * step consults one process-wide runner and falls back to a Qt file dialog while that runner is
 * empty. The e-mail part looks up the mail object and maps the session's method number to what a
 * preview may offer.
 */
#include "ui/reports/QvReportPreviewSupport.h"

#include "core/base/MvFiles.h"
#include "core/log/Qv.MessageService.h"
#include "datasets/Qv.Session.h"
#include "platform/ioc/ServiceLocator.h"
#include "ui/forms/MvStayOnTopFormH.h"
#include "ui/forms/Qv.UI.HighDPI.h"
#include "ui/forms/Qv.UI.Images.h"
#include "ui/reports/MvEmailI.h"
#include "ui/reports/MvRPSystem.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>

namespace {

// A static inside the function is constructed at the first call, so a runner can be set at any
// point of start-up. The reference lets SetReportSaveDialogRunner assign to the same object that
// RunReportSaveDialog reads.
TSaveDialogRunner& SaveDialogRunner()
{
    static TSaveDialogRunner runner;
    return runner;
}

// "PDF Document (*.pdf)" and so on, for the file dialog; index 0 is the first pair.
QStringList QtFilters(const QString& Filter)
{
    const QStringList parts = Filter.split(QLatin1Char('|'));
    QStringList filters;
    // The trailing "|" leaves an empty last part: "PDF Document|*.pdf|" splits into three, i = 0
    // makes a pair and i = 2 stops because 3 < 3 is false.
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2)
        filters << QStringLiteral("%1 (%2)").arg(parts[i], parts[i + 1]);
    return filters;
}

// Request is written only after an accepted choice; on cancel it keeps what the caller put in.
bool FileDialog(QWidget* Owner, TSaveDialogRequest& Request)
{
    QFileDialog dialog(Owner, Request.Title, Request.Folder);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    const QStringList filters = QtFilters(Request.Filter);
    dialog.setNameFilters(filters);
    // FilterIndex counts from 1, so 2 selects filters[1]; an index outside the list leaves the
    // dialog on its own first choice.
    if (Request.FilterIndex >= 1 && Request.FilterIndex <= filters.size())
        dialog.selectNameFilter(filters[Request.FilterIndex - 1]);
    dialog.setDefaultSuffix(Request.DefaultExt);
    if (!Request.FileName.isEmpty())
        dialog.selectFile(Request.FileName);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return false;
    Request.FileName = dialog.selectedFiles().constFirst();
    // A filter that is not found gives -1 + 1 = 0, which no valid 1-based index uses.
    Request.FilterIndex = int(filters.indexOf(dialog.selectedNameFilter())) + 1;
    return true;
}

} // namespace

// QHash finds exact keys only, so the entries are scanned to ignore case. Of two keys differing
// only in case, either may answer, as the hash has no fixed order. A missing name gives an empty
// string, like a parameter with an empty value.
QString ReportParameter(const TReportParameters& Parameters, const QString& Name)
{
    for (auto it = Parameters.cbegin(); it != Parameters.cend(); ++it)
        if (it.key().compare(Name, Qt::CaseInsensitive) == 0)
            return it.value();
    return QString();
}

// The pairs stand in the order of TReportFileType, so a 1-based filter index minus one is the
// type: 1 is PDF, 2 rich text, 3 the workbook. Keep both orders in step.
QString ReportSaveFilter(bool WithWorkbook)
{
    QString filter =
        QStringLiteral("PDF Document|*.pdf|") + QStringLiteral("Rich Text Format|*.rtf|");
    if (WithWorkbook)
        filter += QStringLiteral("Microsoft Excel Workbook|*.xlsx|");
    return filter;
}

QStringList FilterDescriptions(const QString& Filter)
{
    const QStringList parts = Filter.split(QLatin1Char('|'));
    QStringList descriptions;
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2)
        descriptions << parts[i];
    return descriptions;
}

bool RunReportSaveDialog(QWidget* Owner, TSaveDialogRequest& Request)
{
    if (SaveDialogRunner())
        return SaveDialogRunner()(Owner, Request);
    return FileDialog(Owner, Request);
}

void SetReportSaveDialogRunner(TSaveDialogRunner Runner)
{
    SaveDialogRunner() = std::move(Runner);
}

// Only the last suffix is dropped: "Sales.2024.pdf" saved as rich text becomes "Sales.2024.rtf".
// An empty result tells the caller that no usable base name was left.
QString ReportOutputFileName(const QString& Chosen, TReportFileType Type)
{
    const QFileInfo info(Chosen);
    const QString name = MakeValidFileName(info.completeBaseName());
    if (name.isEmpty())
        return QString();
    return QDir(info.path()).filePath(name + ReportFileExtension(Type));
}

QString ProposedFileName(const QString& Name)
{
    const QString valid = MakeValidFileName(Name);
    return FindInvalidFileNameChar(valid) == 0 ? valid : QString();
}

void AskShowExportedFile(const QString& FileName)
{
    if (ProductYesNoMsg(mtConfirmation, QStringLiteral("Show the location of the exported report?"),
                        QStringLiteral("Exported file name: ") + QDir::toNativeSeparators(FileName),
                        QStringLiteral("Show in folder"), QStringLiteral("Don't show"),
                        mrYes) == mrYes)
        ShowFolderOfFile(FileName);
}

// The container is asked for the service only once it is built and known to hold one; the order of
// the two tests matters, since the second is skipped when the first fails.
std::shared_ptr<IMvEmail> ResolveEmail()
{
    if (!GlobalContainer().IsBuilt() || !ServiceLocator().HasService<IMvEmail>())
        return nullptr;
    return ServiceLocator().GetService<IMvEmail>();
}

// Without a session a mail object still counts as able to send. With one, methods 1 and below give
// no e-mail, 2 gives the desktop's program, and 3 or more give SMTP or API.
TEmailType ReportEmailType(const IMvEmail* aEmail)
{
    // The stored numbers of the methods "no e-mail" and "the desktop's mail program".
    constexpr int32_t NoEmailMethod = 1;
    constexpr int32_t DesktopMailMethod = 2;
    if (!aEmail)
        return TEmailType::etNoEmail;
    TQuorvelSession* session = QvSession();
    if (!session)
        return TEmailType::etSMTP_or_API;
    const int32_t method = session->EmailMethod();
    if (method <= NoEmailMethod)
        return TEmailType::etNoEmail;
    return method == DesktopMailMethod ? TEmailType::etMAPI : TEmailType::etSMTP_or_API;
}

QString ReportShortcutHint()
{
    return QStringLiteral(
        "Shortcut Keys\rPgUp - up one screen\rPgDn - down one screen\rCtrl+PgUp - previous page\r"
        "Ctrl+PgDn - next page\rHome - top of the current page\rEnd - bottom of the current page\r"
        "Ctrl+Home - top of first page\rCtrl+End - bottom of last page");
}

// Both pictures are needed: if the disabled one is missing, the half-filled icon is dropped and an
// empty one returned.
QIcon ReportToolIcon(const QString& Name, float ScaleFactor)
{
    QIcon icon;
    if (TdmQvImages* images = dmQvImages()) {
        try {
            icon.addPixmap(images->Image24(Name, ScaleFactor), QIcon::Normal);
            icon.addPixmap(images->Image24(Name + DisabledImageSuffix, ScaleFactor),
                           QIcon::Disabled);
        } catch (const EResNotFound&) {
            return QIcon();
        }
    }
    return icon;
}
