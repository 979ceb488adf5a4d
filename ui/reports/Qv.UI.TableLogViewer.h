#pragma once

// The activity log of a dataset in a read-only grid, with commands to export it to a workbook
// or a text file and to close. The table log opens it to view its table.

#include "core/startup/Qv.Service.TableLog.h"
#include "database/access/MvNexusDB.h"

#include <QDialog>

#include <functional>
#include <memory>

class QAction;
class QToolBar;
class QToolButton;
class TMvDataSource;
class TMvDBGrid;

class TfrmTableLogView : public QDialog, public ITableLogViewer
{
    Q_OBJECT
public:
    // Asked after an export: title, text, and the captions of the No and Yes buttons; answers a
    // modal result (6 Yes).
    using TQueryExportView =
        std::function<int(const QString& Title, const QString& Text, const QString& NoCaption,
                          const QString& YesCaption)>;

    explicit TfrmTableLogView(QWidget* AOwner = nullptr);
    ~TfrmTableLogView() override;

    // Makes this the viewer the table log opens.
    static void RegisterAsTableLogViewer();

    QString ExportDir() const { return FExportDir; }
    // Kept with a trailing separator.
    void SetExportDir(const QString& Value) override;
    QString ExportFileName() const { return FExportFileName; }
    // Kept without folder and extension.
    void SetExportFileName(const QString& Value) override;
    TQueryExportView OnQueryExportView() const { return FOnQueryExportViewEvent; }
    void SetOnQueryExportView(TQueryExportView Value)
    {
        FOnQueryExportViewEvent = std::move(Value);
    }
    // The table log's question takes the text alone; Yes shows the exported file.
    void SetOnExportQuery(TTableLogExportQueryEvent Handler) override;

    // Shows the log table's rows under the title; returns when the form closes.
    void ViewLog(TMvTable& aLogTable, const QString& ALogTitle) override;
    // The first half of ViewLog: the caption and the rows, without showing the form.
    void OpenLog(TMvTable& aLogTable, const QString& ALogTitle);

    // The exports; each answers the file written.
    QString ExportToXLS();
    QString ExportToText();

private:
    void FormCreate();
    void SetImages();
    void AfterExport(const QString& FileName);
    // The grid's columns and rows as shown: captions first.
    QStringList Captions() const;
    std::vector<QStringList> Rows() const;

    QToolBar* tbarViewLog = nullptr;
    QToolButton* btnExport = nullptr;
    QAction* actDefaultExportToXLS = nullptr;
    QAction* actExportToXLS = nullptr;
    QAction* actExportToText = nullptr;
    QAction* actClose = nullptr;
    TMvDBGrid* cxgrdLog = nullptr;
    TMvDataSource* dsLog = nullptr;
    std::unique_ptr<TMvTable> tblLog;

    QString FExportDir;
    QString FExportFileName;
    TQueryExportView FOnQueryExportViewEvent;
};
