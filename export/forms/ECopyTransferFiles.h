#pragma once

// Copies a transfer file to another folder or drive. It proposes the transfer file that the
// last export wrote, else the first type's default file found in the folder of the last target.

#include "ui/forms/MvStayOnTopFormH.h"

class QLineEdit;
class QPushButton;

class TfrmCopyTransferFiles : public TfrmMvStayOnTop
{
    Q_OBJECT
public:
    explicit TfrmCopyTransferFiles(QWidget* parent = nullptr);

    QString Source() const;
    QString Destination() const;
    void SetSource(const QString& aPath);
    void SetDestination(const QString& aPath);

    // Closes with OK only when the file was copied. A destination that names a folder (one that
    // exists, or a name without an extension) takes the file under its own name, the folder made
    // when missing.
    void accept() override;

private:
    void btnSourceClick();
    void btnDestClick();
    // The path of a file as the field shows it, and back: in hosted mode a file of the data
    // folder shows under the dataset's label.
    QString Shown(const QString& aPath) const;
    static bool SameFile(const QString& aOne, const QString& aOther);
    QString Path(const QString& aShown) const;

    QLineEdit* EdtSource;
    QLineEdit* EdtDest;
    QPushButton* btnSource;
    QPushButton* btnDest;
};
