#pragma once

// The fixed-width identity files ("Id.qvn", in some folders "Id.qvf") of the family's older
// generations: one record of 512 bytes (256 accepted) of one-byte text fields in the ANSI code
// page, each followed by a separator byte. The program only reads them.

#include "core/base/Qv.Version.Interfaces.h"
#include "core/log/Qv.RuntimeErrors.h"

#include <QDate>
#include <QString>
#include <memory>

class TDataIdentification;

inline const QString LegacyIdFileName = QStringLiteral("Id.qvn");
inline const QString LegacyIdFileNameAlt = QStringLiteral("Id.qvf");

// The archive date as the files write it: day, month and two-digit year ("31/12/99"), read
// alike whatever the user's date settings. A text that is no such date gives a null date and a
// warning in the system log naming `aSource`, so one damaged file cannot break a dataset list.
QDate LegacyArchiveDate(const QString& aText, const QString& aSource);

// The locale a company of that country code takes ("en-AU" for 61); aCurrent for any other.
QString LocaleForCountryCode(int aCode, const QString& aCurrent);

// Fills a whole identity from a legacy file.
class TDataIdentification_D
{
public:
    // Reads the file's first record; one that is missing or unreadable or no regular file raises
    // EFOpenError.
    TDataIdentification_D(TDataIdentification* aID, const QString& aPath);
    static std::unique_ptr<TDataIdentification_D> CreateForRead(TDataIdentification* aID,
                                                                const QString& aPath);

    // Raises EInvalidDataID when the file is neither 512 nor 256 bytes long; the identity is
    // then untouched.
    void LoadFromFile();

    uint32_t CRC() const { return FCRC; }
    bool CRCOK() const { return FCRCOK; }

private:
    TDataIdentification* ID;
    int32_t DataSize = 512;
    uint32_t FCRC = 0;
    bool FCRCOK = true;
    QString FDir;
    QString FPath;
    QByteArray FData;
};

// Version, company name and archive date of a legacy dataset, for the dataset lists.
class TQvLegacyDataId
{
public:
    TQvLegacyDataId();

    // False when the folder (location and alias combined) holds neither file.
    bool Load(const QString& aLocation, const QString& aAlias);

    std::shared_ptr<IQvVersion> Version() const { return fVersion; }
    QString CompanyName() const { return fCompanyName; }
    QDate ArchiveDate() const { return fArchiveDate; }
    bool Archived() const;

private:
    std::shared_ptr<IQvVersion> fVersion;
    QString fCompanyName;
    QDate fArchiveDate;
};
