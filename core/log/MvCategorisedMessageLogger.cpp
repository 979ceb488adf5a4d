/*
 * Collects messages under categories: a hash holds each category's messages and a list keeps the
 * categories in order of first use. Additions and SetCategory go through Use, which extends both
 * together, so every category in one is in the other.
 */
#include "core/log/MvCategorisedMessageLogger.h"

#include "core/base/RtlExcept.h"

namespace {

[[noreturn]] void RaiseIndexError(qsizetype index)
{
    throw EListError(QStringLiteral("List index out of bounds (%1)").arg(index));
}

} // namespace

bool TCategorisedMessageLogger::HasMessages() const
{
    // A category may exist with no messages, after SetCategory or an empty list, so counting
    // categories would not do.
    for (const QStringList& messages : FMessages) {
        if (!messages.isEmpty())
            return true;
    }
    return false;
}

QString TCategorisedMessageLogger::GetCategory(int index) const
{
    if (index < 0 || index >= FCategories.size())
        RaiseIndexError(index);
    return FCategories.at(index);
}

int TCategorisedMessageLogger::GetMessageCount(const QString& category) const
{
    // An unknown category counts as 0, while GetMessages raises for it.
    const auto found = FMessages.constFind(category);
    return found == FMessages.constEnd() ? 0 : int(found->size());
}

QString TCategorisedMessageLogger::GetMessages(const QString& category, int index) const
{
    const auto found = FMessages.constFind(category);
    if (found == FMessages.constEnd())
        throw EListError(QStringLiteral("Item not found"));
    if (index < 0 || index >= found->size())
        RaiseIndexError(index);
    return found->at(index);
}

void TCategorisedMessageLogger::Add(const QString& category, const QString& message)
{
    Use(category).append(message);
}

void TCategorisedMessageLogger::Add(const QString& message)
{
    // A blank name counts as no category, and the message is dropped.
    if (!FCurrentCategory.trimmed().isEmpty())
        Add(FCurrentCategory, message);
}

void TCategorisedMessageLogger::Add(const QString& category, const QStringList& messages)
{
    Use(category).append(messages);
}

void TCategorisedMessageLogger::Add(const QStringList& messages)
{
    if (!FCurrentCategory.trimmed().isEmpty())
        Add(FCurrentCategory, messages);
}

void TCategorisedMessageLogger::SetCategory(const QString& category)
{
    FCurrentCategory = category;
    // Lists the category at once, even if no message follows.
    Use(category);
}

void TCategorisedMessageLogger::Clear()
{
    // FCurrentCategory is kept, so the next message without a category brings that category back.
    FMessages.clear();
    FCategories.clear();
}

// The reference points into the hash, so it is good only until the hash next changes.
QStringList& TCategorisedMessageLogger::Use(const QString& category)
{
    auto found = FMessages.find(category);
    if (found == FMessages.end()) {
        FCategories.append(category);
        found = FMessages.insert(category, QStringList());
    }
    return *found;
}
