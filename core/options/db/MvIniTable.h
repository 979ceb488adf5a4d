#pragma once

// The operations of an ini file over Section/Name/Value rows of a dataset table ("QvStart"
// with its index "PK_SectionName"). Rows are matched on Section and Name, without case; any
// further column (the user column of "QvStart") is neither set nor tested.

#include "database/access/MvNexusDB.h"

#include <QStringList>
#include <functional>

class TMvIniTable : public TMvDataAccess
{
public:
    // Called with each section of an ini file, which it may rename; false skips the section.
    using TOnSection = std::function<bool(QString& section)>;

    // Binds the table and opens it.
    static std::unique_ptr<TMvIniTable> CreateNewAccess(TDbDatabase* aDatabase,
                                                        const QString& aTableName,
                                                        const QString& aFileIndexName,
                                                        TReadWrite aReadWrite);
    TMvIniTable(TDbDatabase* aDatabase, const QString& aTableName, const QString& aFileIndexName,
                TReadWrite aReadWrite);

    QString ReadString(const QString& aSection, const QString& aName, const QString& aDefault);
    void WriteString(const QString& aSection, const QString& aName, const QString& aValue);
    // "0x"/"0X" and at least one digit read as hexadecimal; a text that is no integer gives
    // the default.
    int ReadInteger(const QString& aSection, const QString& aName, int aDefault);
    void WriteInteger(const QString& aSection, const QString& aName, int aValue);
    bool ReadBool(const QString& aSection, const QString& aName, bool aDefault);
    void WriteBool(const QString& aSection, const QString& aName, bool aValue);
    void ReadSection(const QString& aSection, QStringList& aList);
    void ReadSectionValues(const QString& aSection, QStringList& aList);
    bool ValueExists(const QString& aSection, const QString& aName);
    bool SectionExists(const QString& aSection);
    void EraseSection(const QString& aSection);
    // Replaces every row by the sections of the ini file, in one transaction.
    void LoadFromIni(const QString& aIniPath, const TOnSection& aOnSection);

private:
    bool Locate(const QString& aSection, const QString& aName);
    template <class TWork> void InSection(const QString& aSection, TWork work);

    TDbDatabase* FDatabase;
};
