#pragma once

// The shared modeless progress dialog: a bar, a message and, when a Cancel handler is given, a
// Cancel button. A status text takes the bar's place until the next progress.

#include "ui/forms/MvStayOnTopFormH.h"

#include <functional>

class QLabel;
class QProgressBar;
class QPushButton;

class TfrmProgress : public TfrmMvStayOnTop
{
    Q_OBJECT
public:
    explicit TfrmProgress(QWidget* parent = nullptr);

    void Execute(const QString& ACaption);
    void ShowProgress(int ACount, int ARecordCount);
    // About fifty updates at most over a long run.
    void ShowOptimisedProgress(int ACount, int ARecordCount);
    // For work whose length is not known in advance.
    void ShowDummyProgress();
    void HideProgress();

    void SetStatus(const QString& value);
    void SetCaption(const QString& value);
    void SetTitle(const QString& value);
    std::function<void(QObject* sender)> OnCancel;

    // The form's width at 96 dpi, taken at creation.
    int Tag() const { return FTag; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    void Refresh();

    QString FCaption;
    int FTag = 0;
    QLabel* showCaption;
    QProgressBar* Meter;
    QLabel* pnlStatus;
    QPushButton* btnCancel;
};
