#pragma once

// The error texts of one backup, restore or verify run, in the order they were met.

#include "backup/Qv.Backup.Interfaces.h"

#include <QStringList>

class TQvBackupErrorList : public IBackupRestoreErrorList
{
public:
    QString Errors(int aIndex) const override;
    int AddError(const QString& aError) override;
    int Count() const override;
    bool HasErrors() const override;

    const QStringList& Items() const { return _items; }

private:
    QStringList _items;
};
