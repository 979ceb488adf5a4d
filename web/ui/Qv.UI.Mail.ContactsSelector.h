#pragma once

// Picks recipients from the card file's contacts for a message being composed. The mail dialogs
// find it in the container; without one they offer no contact picker.

#include <QString>

class IEmailContactsSelector
{
public:
    virtual ~IEmailContactsSelector() = default;
    // The message's current lines in; the lines as the user left them out. False when nothing
    // could be offered, and the lines are then as they were.
    virtual bool SelectAddresses(QString& to, QString& cc, QString& bcc) = 0;
};
