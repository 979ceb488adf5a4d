#pragma once

// Types shared by the one-table access objects and the stored-routine runners.

#include "platform/db/DbTable.h"

#include <QString>
#include <functional>

enum class TReadWrite {
    rwReadOnly = 0,
    rwReadWrite = 1,
    rwExclusiveReadOnly = 2,
    rwExclusiveReadWrite = 3
};

// Called for each record of a walk with the positioned table and the caller's data; answers
// whether the walk goes on.
using TOnIterateDataSet = std::function<bool(TDbTable& aTable, void* aOther)>;

// Field types of parameters and of in-memory fields, as the program's code names them.
enum class TFieldType {
    ftUnknown,
    ftString,
    ftSmallint,
    ftInteger,
    ftWord,
    ftBoolean,
    ftFloat,
    ftCurrency,
    ftDate,
    ftTime,
    ftDateTime,
    ftAutoInc,
    ftBlob,
    ftMemo,
    ftLargeint,
    ftGuid,
    ftWideString,
    ftWideMemo
};

// The type's name as the run time spells it ("WideString", "LargeInt", "Blob" ...).
QString FieldTypeName(TFieldType aType);

enum class TParamType { ptUnknown, ptInput, ptOutput, ptInputOutput, ptResult };
