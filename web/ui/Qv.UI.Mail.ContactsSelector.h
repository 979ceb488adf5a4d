#pragma once

// Picks recipients from the card file's contacts for a message being composed. The mail dialogs
// find it in the container; without one they offer no contact picker.

#include <QString>

class IEmailContactsSelector
{
public:
    virtual ~IEmailContactsSelector() = default;
    // The message's current lines in; the chosen lines out. False when the user cancelled.
    virtual bool SelectAddresses(QString& to, QString& cc, QString& bcc) = 0;
};
