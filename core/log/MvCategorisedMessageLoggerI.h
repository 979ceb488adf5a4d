#pragma once

// Messages of a long operation collected under named categories, for a dialog that lists them
// by category.

#include <QString>
#include <QStringList>

class ICategorisedMessageLogger
{
public:
    virtual ~ICategorisedMessageLogger() = default;
    virtual bool HasMessages() const = 0;
    virtual int GetCategoryCount() const = 0;
    virtual QString GetCategory(int index) const = 0;
    virtual int GetMessageCount(const QString& category) const = 0;
    virtual QString GetMessages(const QString& category, int index) const = 0;
    virtual void Add(const QString& category, const QString& message) = 0;
    virtual void Add(const QString& message) = 0;
    virtual void Add(const QString& category, const QStringList& messages) = 0;
    virtual void Add(const QStringList& messages) = 0;
    virtual void SetCategory(const QString& category) = 0;
    virtual void Clear() = 0;
};
