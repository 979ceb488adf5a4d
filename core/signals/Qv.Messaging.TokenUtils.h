#pragma once

// Reads the elements of the client descriptions that workstations register with the database
// server's message relay: "company code","user name",thread id.

#include <QString>

class TQvMsgTokenUtils
{
public:
    static QString CompanyCodeFromClientDesc(const QString& aClientDesc);
    static QString QvUserNameFromClientDesc(const QString& aClientDesc);
};

// Equal after trimming control characters and blanks from both ends, ignoring case.
bool SameTrimmedText(const QString& a, const QString& b);
