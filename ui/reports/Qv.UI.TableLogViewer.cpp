#include "ui/reports/Qv.UI.TableLogViewer.h"

#include "core/base/MvExcept.h"
#include "core/log/Qv.MessageService.h"
#include "core/log/Qv.RuntimeErrors.h"
#include "datasets/Qv.Globals.h"
#include "ui/controls/MvDBGrid.h"
#include "ui/controls/MvDataSource.h"
#include "ui/forms/MvMsgBox.h"
#include "ui/forms/Qv.UI.HighDPI.h"
#include "ui/forms/Qv.UI.Images.h"
#include "ui/reports/QvReportFiles.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QHeaderView>
#include <QMenu>
#include <QSaveFile>
#include <QScopeGuard>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

const QString LogIndexName = QStringLiteral("keyEventDateTime");

// The workbook is written from a page of rows: one text per cell at its column's position.
constexpr double CellWidthMm = 40;
constexpr double RowHeightMm = 5;
constexpr int RowsPerPage = 50;

QAction* MakeAction(QObject* Owner, const char* Name, const QString& Caption, const QString& Hint)
{
    auto* action = new QAction(Caption, Owner);
    action->setObjectName(QLatin1String(Name));
    action->setToolTip(Hint.isEmpty() ? QString(Caption).remove(QLatin1Char('&')) : Hint);
    action->setStatusTip(Hint);
    return action;
}

} // namespace

TfrmTableLogView::TfrmTableLogView(QWidget* AOwner)
    : QDialog(AOwner ? AOwner : QApplication::activeWindow())
    , tblLog(std::make_unique<TMvTable>())
{
    FormCreate();
}

TfrmTableLogView::~TfrmTableLogView()
{
    dsLog->SetDataSet(nullptr);
    tblLog->Close();
}

void TfrmTableLogView::RegisterAsTableLogViewer()
{
    TTableLog::SetViewerFactory([] { return std::make_unique<TfrmTableLogView>(); });
}

void TfrmTableLogView::FormCreate()
{
    setObjectName(QStringLiteral("frmTableLogView"));
    setWindowTitle(QStringLiteral("View Log"));
    resize(784, 562);

    tbarViewLog = new QToolBar(this);
    tbarViewLog->setObjectName(QStringLiteral("tbarViewLog"));
    tbarViewLog->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    actDefaultExportToXLS = MakeAction(this, "actDefaultExportToXLS", QStringLiteral("&Export"),
                                       QStringLiteral("Export as Excel file to Documents folder"));
    actExportToXLS = MakeAction(this, "actExportToXLS", QStringLiteral("&Export to Excel"),
                                QStringLiteral("Export as Excel XLS file"));
    actExportToText = MakeAction(this, "actExportToText", QStringLiteral("E&xport to Text"),
                                 QStringLiteral("Export as a text file"));
    actClose = MakeAction(this, "actClose", QStringLiteral("Close"), QString());
    auto* exportMenu = new QMenu(this);
    exportMenu->setObjectName(QStringLiteral("mnuExport"));
    exportMenu->addAction(actExportToXLS);
    exportMenu->addAction(actExportToText);
    btnExport = new QToolButton(tbarViewLog);
    btnExport->setObjectName(QStringLiteral("btnExport"));
    btnExport->setDefaultAction(actDefaultExportToXLS);
    btnExport->setMenu(exportMenu);
    btnExport->setPopupMode(QToolButton::MenuButtonPopup);
    tbarViewLog->addWidget(btnExport);
    tbarViewLog->addSeparator();
    tbarViewLog->addAction(actClose);

    dsLog = new TMvDataSource(this);
    dsLog->setObjectName(QStringLiteral("dsLog"));
    cxgrdLog = new TMvDBGrid(this);
    cxgrdLog->setObjectName(QStringLiteral("cxgrdLog"));
    cxgrdLog->SetDataSource(dsLog);
    // Read only: no editing, inserting or deleting, whole rows selected, columns fitted.
    cxgrdLog->SetOptions(TMvDBGrid::dgIndicator);
    cxgrdLog->SetKeyOptions({});
    cxgrdLog->setSelectionBehavior(QAbstractItemView::SelectRows);
    cxgrdLog->setEditTriggers(QAbstractItemView::NoEditTriggers);
    cxgrdLog->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(tbarViewLog);
    layout->addWidget(cxgrdLog);

    const auto exporting = [this](QString (TfrmTableLogView::*Export)()) {
        return [this, Export] {
            try {
                (this->*Export)();
            } catch (const std::exception& error) {
                HandleUnhandledException(error);
            }
        };
    };
    connect(actDefaultExportToXLS, &QAction::triggered, this,
            exporting(&TfrmTableLogView::ExportToXLS));
    connect(actExportToXLS, &QAction::triggered, this, exporting(&TfrmTableLogView::ExportToXLS));
    connect(actExportToText, &QAction::triggered, this, exporting(&TfrmTableLogView::ExportToText));
    connect(actClose, &QAction::triggered, this, &QDialog::close);
    SetImages();
}

void TfrmTableLogView::SetImages()
{
    // Small icons unless the display is scaled to 200 % or more.
    const bool large = devicePixelRatioF() >= 2.0;
    tbarViewLog->setIconSize(large ? QSize(24, 24) : QSize(16, 16));
    const TdmQvImages* images = dmQvImages();
    if (!images)
        return;
    const std::pair<QAction*, const char*> named[] = {
        {actDefaultExportToXLS, "table-export"},
        {actExportToXLS, "export-to-excel"},
        {actExportToText, "export-to-text"},
        {actClose, "quorvel-close-black"},
    };
    for (const auto& [action, name] : named) {
        try {
            QIcon icon(images->Image24(QLatin1String(name), 1.0f));
            action->setIcon(icon);
        } catch (const EResNotFound&) {
            // A picture missing from the collection leaves the command as text.
        }
    }
}

void TfrmTableLogView::SetExportDir(const QString& Value)
{
    FExportDir = Value;
    if (!FExportDir.isEmpty() && !FExportDir.endsWith(QLatin1Char('/')))
        FExportDir += QLatin1Char('/');
}

void TfrmTableLogView::SetExportFileName(const QString& Value)
{
    FExportFileName = QFileInfo(Value).completeBaseName();
}

void TfrmTableLogView::SetOnExportQuery(TTableLogExportQueryEvent Handler)
{
    if (!Handler) {
        FOnQueryExportViewEvent = nullptr;
        return;
    }
    FOnQueryExportViewEvent = [Handler](const QString&, const QString& Text, const QString&,
                                        const QString&) {
        QString question = Text;
        return Handler(question) ? 6 : 7;
    };
}

void TfrmTableLogView::OpenLog(TMvTable& aLogTable, const QString& ALogTitle)
{
    setWindowTitle(ALogTitle);
    BeginBusy();
    const auto busy = qScopeGuard([] { EndBusy(); });
    dsLog->SetDataSet(nullptr);
    tblLog->Close();
    tblLog->SetDatabase(aLogTable.Database());
    tblLog->SetTableName(aLogTable.TableName());
    tblLog->SetIndexName(LogIndexName);
    tblLog->SetReadOnly(true);
    tblLog->Open();
    TFormatSettings formats;
    LocaleFormatSettings(formats);
    dsLog->SetFormatSettings(formats);
    // The time to the millisecond after the locale's short date.
    dsLog->SetFieldFormat(QStringLiteral("EventDateTime"),
                          {formats.ShortDateFormat + QStringLiteral(" hh:nn:ss.zzz"), QString()});
    dsLog->SetDataSet(tblLog.get());
    cxgrdLog->SetSelected({QStringLiteral("EventDateTime\t18\tDate & Time\tT"),
                           QStringLiteral("DataIdentifier\t20\tDataset\tT"),
                           QStringLiteral("Username\t15\tUser\tT"),
                           QStringLiteral("Event\t60\tEvent\tT")});
}

void TfrmTableLogView::ViewLog(TMvTable& aLogTable, const QString& ALogTitle)
{
    OpenLog(aLogTable, ALogTitle);
    exec();
}

QStringList TfrmTableLogView::Captions() const
{
    QStringList captions;
    const QAbstractItemModel* model = cxgrdLog->model();
    for (int column = 0; column < model->columnCount(); ++column)
        captions << model->headerData(column, Qt::Horizontal, Qt::DisplayRole).toString();
    return captions;
}

std::vector<QStringList> TfrmTableLogView::Rows() const
{
    std::vector<QStringList> rows;
    const QAbstractItemModel* model = cxgrdLog->model();
    for (int row = 0; row < model->rowCount(); ++row) {
        QStringList cells;
        for (int column = 0; column < model->columnCount(); ++column)
            cells << model->index(row, column).data(Qt::DisplayRole).toString();
        rows.push_back(cells);
    }
    return rows;
}

QString TfrmTableLogView::ExportToText()
{
    QString fileName = FExportDir + FExportFileName + QStringLiteral(".txt");
    {
        BeginBusy();
        const auto busy = qScopeGuard([] { EndBusy(); });
        QSaveFile file(fileName);
        if (!file.open(QIODevice::WriteOnly))
            throw EFCreateError(QStringLiteral("Cannot create file \"%1\". %2")
                                    .arg(QDir::toNativeSeparators(fileName), file.errorString()));
        QByteArray text = Captions().join(QLatin1Char('\t')).toUtf8() + '\n';
        for (const QStringList& row : Rows())
            text += row.join(QLatin1Char('\t')).toUtf8() + '\n';
        if (file.write(text) != text.size() || !file.commit())
            throw EWriteError(file.errorString());
    }
    AfterExport(fileName);
    return fileName;
}

QString TfrmTableLogView::ExportToXLS()
{
    QString fileName = FExportDir + FExportFileName + QStringLiteral(".xlsx");
    {
        BeginBusy();
        const auto busy = qScopeGuard([] { EndBusy(); });
        TPageStore pages;
        TReportPage page;
        int line = 0;
        const auto addRow = [&](const QStringList& Cells) {
            if (line == RowsPerPage) {
                pages.AddPage(page);
                page.Items.clear();
                line = 0;
            }
            for (int column = 0; column < Cells.size(); ++column)
                page.Items.push_back(TPageItem::MakeText(
                    {column * CellWidthMm, line * RowHeightMm, CellWidthMm, RowHeightMm},
                    Cells[column], {}));
            ++line;
        };
        addRow(Captions());
        for (const QStringList& row : Rows())
            addRow(row);
        pages.AddPage(page);
        SaveReportXlsx(pages, fileName, QLocale());
    }
    AfterExport(fileName);
    return fileName;
}

void TfrmTableLogView::AfterExport(const QString& FileName)
{
    if (FOnQueryExportViewEvent) {
        const int answer = FOnQueryExportViewEvent(
            QStringLiteral("Log has been exported..."),
            QDir::toNativeSeparators(FileName) +
                QStringLiteral("\n\nShow the folder location of the exported log?"),
            QStringLiteral("Don't show"), QStringLiteral("Show in folder"));
        if (answer != 6)
            return;
    }
    ShowFolderOfFile(FileName);
}
