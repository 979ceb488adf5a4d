/*
 * Lets a dialog run its register look-ups without a service. A test fills Catalogue, passes the
 * object to the dialog and afterwards reads Calls, to which each method adds one line before it
 * looks anything up. The number, order and arguments of the requests can thus be checked,
 * including those that find nothing.
 */
#pragma once

// A register client over a catalogue in memory that records what it was asked.

#include "core/app/Qv.Service.ApvmaI.h"

#include <QStringList>

#include <map>

class TApvmaRegisterDouble : public IApvmaApi
{
public:
    // Tests fill this with brace lists, so the order of the fields matters.
    struct TEntry
    {
        QString Code;
        QString Name;
        QString Type;
        QString Manufacturer;
        QStringList Constituents;
        TApvmaPackSizeList PackSizes;
    };
    std::vector<TEntry> Catalogue;
    QStringList Calls;

    // Finds names that contain the text in any case, so "weed" finds "Weed Away 360". The product
    // code is recorded but does not narrow the result.
    std::unique_ptr<TApvmaProductList> SearchProducts(const QString& aSearchText,
                                                      const QString& aProductCode) override
    {
        Calls << QStringLiteral("search %1|%2").arg(aSearchText, aProductCode);
        auto found = std::make_unique<TApvmaProductList>();
        for (const TEntry& entry : Catalogue) {
            if (!entry.Name.contains(aSearchText, Qt::CaseInsensitive))
                continue;
            auto product = std::make_unique<TApvmaProduct>();
            product->ProductCode = entry.Code;
            product->Name = entry.Name;
            product->ProductType = entry.Type;
            product->Manufacturer = entry.Manufacturer;
            product->PoisonSchedule = QStringLiteral("S5");
            found->push_back(std::move(product));
        }
        return found;
    }

    std::unique_ptr<TApvmaProductConstituentList>
    FetchConstituents(const QString& aProductCode) override
    {
        Calls << QStringLiteral("constituents %1").arg(aProductCode);
        auto list = std::make_unique<TApvmaProductConstituentList>();
        for (const TEntry& entry : Catalogue) {
            // An unknown code ends with an empty list, not null.
            if (entry.Code != aProductCode)
                continue;
            for (const QString& name : entry.Constituents) {
                auto constituent = std::make_unique<TApvmaProductConstituent>();
                constituent->ProductCode = aProductCode;
                // "Glyphosate" gets the code "GLY"; names that share their first three letters
                // share a code.
                constituent->ConstituentCode = name.left(3).toUpper();
                constituent->Name = name;
                constituent->IsActive = true;
                constituent->Amount = 100;
                constituent->Units = QStringLiteral("g/L");
                list->push_back(std::move(constituent));
            }
        }
        return list;
    }

    TApvmaPackSizeList GetProductPackSizes(const QString& aProductCode) override
    {
        Calls << QStringLiteral("packs %1").arg(aProductCode);
        // The first entry with the code wins.
        for (const TEntry& entry : Catalogue) {
            if (entry.Code == aProductCode)
                return entry.PackSizes;
        }
        return {};
    }
};
