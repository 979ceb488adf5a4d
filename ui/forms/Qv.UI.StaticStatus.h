#pragma once

// A small stay-on-top status window with the family's emblem and one line of status text,
// shown while a dataset is opened.

#include "ui/forms/MvStayOnTopFormH.h"

class QLabel;

class TfrmStaticProgress : public TfrmMvStayOnTop
{
    Q_OBJECT
public:
    explicit TfrmStaticProgress(QWidget* parent = nullptr);

    void Execute(const QString& ACaption, const QString& AStatus);
    // From the greyed emblem to the coloured one.
    void NextImage();
    QString Status() const;
    // Sets the text and lets the application paint it while the caller keeps working.
    void SetStatus(const QString& value);
    int ImageIndex() const { return FImageIndex; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    void DrawImage();

    int FImageIndex = 0;
    QLabel* imgStatus;
    QLabel* showStatus;
};
