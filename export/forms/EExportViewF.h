#pragma once

// The view of a transfer file and its error file in the main window's panel, with their line
// counts, printing and the font of the transfer file's list.

#include "ui/forms/MvPnlFrm.h"

#include <memory>

class QLabel;
class QPlainTextEdit;
class QTabWidget;
class QToolButton;
class TExplorerButton;
class TMvMemoPrinter;

class TfrmExportView : public TfrmPanelClient
{
    Q_OBJECT
public:
    explicit TfrmExportView(QWidget* parent = nullptr);
    ~TfrmExportView() override;

    // Loads the files and shows the form where it is hosted.
    void ExecuteInPanel(const QString& aFileName);
    // Loads the files and shows the form modally.
    void Execute(const QString& aFileName);

    QString FileName() const { return FFileName; }
    bool WordRap() const { return FWordRap; }
    // The printer the memos go to; the choice made in its setup dialog holds for the next print.
    TMvMemoPrinter& MemoPrinter() { return *FMemoPrinter; }

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void LoadFile(const QString& aFileName);
    // The lines of the file into the memo; their number, 0 when the file is not there.
    int LoadMemo(QPlainTextEdit* aMemo, const QString& aPath, const QString& aKind);
    void PrintMemo(QPlainTextEdit* aMemo);
    void ChangeFontClick();

    QString FFileName;
    bool FWordRap = false;
    std::unique_ptr<TMvMemoPrinter> FMemoPrinter;
    QTabWidget* pgcView;
    QPlainTextEdit* mnoExport;
    QPlainTextEdit* memoErrors;
    QLabel* pnlExportCnt;
    TExplorerButton* btnPrint;
    QToolButton* btnFont;
    QToolButton* btnClose;
};
