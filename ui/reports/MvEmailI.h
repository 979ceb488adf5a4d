#pragma once

// One e-mail message to compose and send, as the report previews use it. The mail facade that
// picks a transport registers its implementation in the container; a preview resolves it from
// there and, when none is registered, tells the user that e-mail is not available.

#include <QString>
#include <QStringList>

// The three address lines of a message, each one text that may hold several addresses
// separated by ";".
class IMvEmailAddresses
{
public:
    virtual ~IMvEmailAddresses() = default;
    virtual void SetEmailTo(const QString& Value) = 0;
    virtual QString GetEmailTo() const = 0;
    virtual QString GetEmailCc() const = 0;
    virtual void SetEmailCc(const QString& Value) = 0;
    virtual QString GetEmailBcc() const = 0;
    virtual void SetEmailBcc(const QString& Value) = 0;
};

class IMvEmail : public IMvEmailAddresses
{
public:
    virtual void SetSubject(const QString& Value) = 0;
    virtual QString GetSubject() const = 0;
    // The full paths of the attached files.
    virtual QStringList GetAttPathNames() const = 0;
    // Appends a line to the body, emptying the body first when asked.
    virtual void AddBodyTextLine(const QString& aStr, bool aClearBeforeAdd) = 0;
    // Attaches a file; false when the file was not taken.
    virtual bool AddFileAttachment(const QString& AFilePath) = 0;
    // Shows the compose dialog; answers its modal result.
    virtual int ShowModal() = 0;
};
