#pragma once

// Offered when the chosen data folder is empty: create a new set of books there or restore a
// backup into it.

#include "ui/forms/MvStayOnTopFormH.h"

class QLabel;
class QPlainTextEdit;
class QPushButton;
class TMvCheckList;

class TfrmNewDataOptions : public TfrmMvStayOnTop
{
    Q_OBJECT
public:
    explicit TfrmNewDataOptions(QWidget* parent = nullptr);

    void SetFolder(const QString& aFolder);
    // Empty books on a database server, named with their server, in place of a folder.
    void SetServerBooks(const QString& aBooks);
    // 1 create a new set of books, 2 restore a backup.
    int GetSelection() const;

protected:
    void FormBaseShow() override;
    void FormBaseAfterMonitorDpiChanged(int OldDPI, int NewDPI) override;

private:
    void LoadItemImages();

    bool fServerBooks = false;
    TMvCheckList* lboxSelection;
    QLabel* showFolder;
    QPlainTextEdit* memSelect;
    QPushButton* btnOK;
    QPushButton* btnCancel;
};
