/*
 * Raises the exception shared by the record's refused cursor operations.
 */
#include "upgrade/checks/Fin.DataSource.TransactRecord.h"

#include "core/base/MvExcept.h"

void TFinTransactRecord::NoCursor()
{
    throw EMvException(QStringLiteral("A transaction read by a check is no table to move on"));
}
