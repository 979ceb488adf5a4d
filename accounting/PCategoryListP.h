#pragma once

// Lists of category and sub-category value objects, searchable by code. They live in a
// namespace of their own: the older in-memory category list has the same name.

#include "accounting/PCategoryInterfacedP.h"

#include <QList>

template <class T> class TCodedList : public QList<std::shared_ptr<T>>
{
public:
    // The first item with the code, in list order; null when none has it.
    template <class TCode> std::shared_ptr<T> GetByCode(TCode aCode) const
    {
        for (const auto& item : *this)
            if (item->Code() == aCode)
                return item;
        return nullptr;
    }
};

namespace PCategoryListP {
using TCategoryList = TCodedList<ICategory>;
using TSubCategoryList = TCodedList<ISubCategory>;
} // namespace PCategoryListP
