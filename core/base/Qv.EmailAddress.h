#pragma once

// E-mail addresses as users type them.

#include <QString>

// Without blanks, and with the domain (after the first "@") in lower case.
QString NormaliseEmailAddress(const QString& S);

// A local part of letters, digits and ! # $ % & ' * + - . / = ? ^ _ ` { | } ~, one "@", and a
// domain of letters, digits, "-" and "." of at least four characters whose first dot has a
// character before it and two after it; no ".." anywhere.
bool IsValidEmailAddress(const QString& S);
