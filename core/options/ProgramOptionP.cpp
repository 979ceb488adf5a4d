/*
 * Supplies the untyped part of an option, where missing component names and bad indexes give 0 or
 * an empty string instead of an error.
 */
#include "core/options/ProgramOptionP.h"

TProgramOptionBase::TProgramOptionBase(const QString& aName,
                                       std::optional<QStringList> aComponentOptionNames)
    : FName(aName)
    , FComponentOptionNames(std::move(aComponentOptionNames))
{}

TProgramOptionBase::~TProgramOptionBase() = default;

int TProgramOptionBase::ComponentOptionCount() const
{
    // An option made without component names and one made with an empty list both count 0.
    return FComponentOptionNames ? int(FComponentOptionNames->size()) : 0;
}

QString TProgramOptionBase::ComponentOptionName(int aIndex) const
{
    if (!FComponentOptionNames || aIndex < 0 || aIndex >= FComponentOptionNames->size())
        return QString();
    return FComponentOptionNames->at(aIndex);
}

void TProgramOptionBase::Calculate(const QList<TProgramOptionBase*>&) {}
