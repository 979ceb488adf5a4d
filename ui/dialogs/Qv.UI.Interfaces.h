#pragma once

#include <QString>

class QWidget;

// The about box of the program.
class IQvAbout
{
public:
    virtual ~IQvAbout() = default;
    // Answers the modal result.
    virtual int ShowModal(const QString& aProductName, QWidget* aOwner) = 0;
};
