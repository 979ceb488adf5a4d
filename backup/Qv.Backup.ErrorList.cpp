/*
 * Keeps error texts in a list that only grows, so a position returned by AddError stays valid for
 * Errors.
 */
#include "backup/Qv.Backup.ErrorList.h"

QString TQvBackupErrorList::Errors(int aIndex) const
{
    return _items.at(aIndex);
}

int TQvBackupErrorList::AddError(const QString& aError)
{
    _items.append(aError);
    return int(_items.size()) - 1;
}

int TQvBackupErrorList::Count() const
{
    return int(_items.size());
}

bool TQvBackupErrorList::HasErrors() const
{
    return !_items.isEmpty();
}
