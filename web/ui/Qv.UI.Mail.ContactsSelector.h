#pragma once

// Lets the user pick addresses from the card file for a message being written.

#include <QString>

class IEmailContactsSelector
{
public:
    virtual ~IEmailContactsSelector() = default;
    // Shows the contacts over the three address lines and moves the chosen addresses into them;
    // false when nothing could be offered.
    virtual bool SelectAddresses(QString& to, QString& cc, QString& bcc) = 0;
};
