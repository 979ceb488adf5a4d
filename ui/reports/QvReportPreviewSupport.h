#pragma once

// What both report previews share: the file dialog they save through (replaceable, so that a
// test can answer it), the save filters, the default file name, the question after a save and
// the mail object from the container.

#include "ui/reports/QvReportFiles.h"

#include <QHash>
#include <QIcon>
#include <QString>

#include <functional>
#include <memory>

class IMvEmail;
enum class TEmailType;
class QWidget;

// A report's parameters by name ("paramReportTitle", "paramEmailSubject", ...); names are looked
// up without regard to case.
using TReportParameters = QHash<QString, QString>;
QString ReportParameter(const TReportParameters& Parameters, const QString& Name);

// The save filter in the file-dialog form: description and pattern pairs separated by "|", with
// a trailing "|" ("PDF Document|*.pdf|Rich Text Format|*.rtf|").
QString ReportSaveFilter(bool WithWorkbook);
// The descriptions of such a filter, in order.
QStringList FilterDescriptions(const QString& Filter);

// What the save-file dialog is asked and what it answers.
struct TSaveDialogRequest
{
    QString Title;
    QString Filter;
    // 1-based, as a file dialog counts.
    int FilterIndex = 1;
    QString DefaultExt;
    QString Folder;
    QString FileName;
};
// Shows the dialog; false when it was cancelled. FileName and FilterIndex hold the choice.
using TSaveDialogRunner = std::function<bool(QWidget* Owner, TSaveDialogRequest& Request)>;
bool RunReportSaveDialog(QWidget* Owner, TSaveDialogRequest& Request);
// An empty function restores the file dialog.
void SetReportSaveDialogRunner(TSaveDialogRunner Runner);

// The chosen name's folder, the base name made a valid file name and the type's extension.
QString ReportOutputFileName(const QString& Chosen, TReportFileType Type);

// The name proposed in the save dialogs: the valid form of the given name, or empty when even
// that holds a character not allowed in a name.
QString ProposedFileName(const QString& Name);

// "Show the location of the exported report?"; Yes shows the file in the file manager.
void AskShowExportedFile(const QString& FileName);

// A toolbar image of the shared collection ("zoom-in", "printer"), enabled and grey-scaled for
// disabled; empty when the collection does not hold it.
QIcon ReportToolIcon(const QString& Name, float ScaleFactor);

// The hint of the page count: the paging keys.
QString ReportShortcutHint();

// The mail object registered in the container, or null when none is.
std::shared_ptr<IMvEmail> ResolveEmail();
// How a report preview offers e-mail with the given mail object: not at all without one or while
// the session's e-mail method is none; through the desktop's mail program for that method;
// otherwise the program sends the message itself.
TEmailType ReportEmailType(const IMvEmail* aEmail);
