#pragma once

// The standard box for an error returned by the maker's web services.

#include <QString>

class EWebException;

class TShowWebExcept
{
public:
    static void ShowUser(const QString& msg, const QString& moreInfo, const QString& rawMessage);
    static void Show(const EWebException& webExcept);
    // Shows nothing for an error whose alert may be suppressed.
    static void Show_AllowingSuppression(const EWebException& webExcept);
};
