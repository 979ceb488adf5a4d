#pragma once

#include "core/log/MvCategorisedMessageLoggerI.h"

#include <QHash>

class TCategorisedMessageLogger : public ICategorisedMessageLogger
{
public:
    bool HasMessages() const override;
    int GetCategoryCount() const override { return int(FCategories.size()); }
    // Raises EListError for an index outside the categories.
    QString GetCategory(int index) const override;
    int GetMessageCount(const QString& category) const override;
    // Raises EListError for an unknown category or an index outside its messages.
    QString GetMessages(const QString& category, int index) const override;
    void Add(const QString& category, const QString& message) override;
    // Adds to the current category; dropped while no category is set.
    void Add(const QString& message) override;
    void Add(const QString& category, const QStringList& messages) override;
    void Add(const QStringList& messages) override;
    void SetCategory(const QString& category) override;
    // Removes every category; the current category's name stays.
    void Clear() override;

private:
    QStringList& Use(const QString& category);

    QHash<QString, QStringList> FMessages;
    QStringList FCategories;
    QString FCurrentCategory;
};
