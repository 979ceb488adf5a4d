#pragma once

// The version information of a program file, and the process-wide one of the running program.

#include "core/base/Qv.Version.h"

#include <memory>

class TQvVersionInfo : public TQvVersion, public virtual IQvVersionInfo
{
public:
    // aProgramFile is the program whose name decides which member of the family is running;
    // empty means the running program.
    TQvVersionInfo(int32_t aMajor, int32_t aMinor, int32_t aRevision, int32_t aBuild,
                   const QString& aProgramFile = QString());

    QString GetLegalCopyrightString() const override;
    QString GetProductName() const override;
    bool GetIsQuorvel() const override;
    bool GetIsOstrel() const override;
    bool GetIsAnyBudgets() const override;
    // Takes version, product name and copyright from the file's version block; a file without
    // one changes nothing.
    void LoadVersionFromFile(const QString& aFilename) override;

    void SetProductName(const QString& aValue) { fProductName = aValue; }
    // The notice as the file holds it, without the "Copyright ©" that GetLegalCopyrightString
    // puts before it.
    QString LegalCopyright() const { return fLegalCopyright; }
    void SetLegalCopyright(const QString& aValue) { fLegalCopyright = aValue; }

private:
    QString ProgramFileName() const;

    QString fLegalCopyright;
    QString fProductName;
    QString fProgramFile;
};

// The running program's version information, created on first use.
std::shared_ptr<IQvVersionInfo> GetProgramVersionInfo();
// Puts another object in its place (tests pin a version this way); null restores the running
// program's on the next call.
void SetProgramVersionInfo(const std::shared_ptr<IQvVersionInfo>& aVersionInfo);
