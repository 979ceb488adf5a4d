#pragma once

// The access control's part in opening and closing a dataset: the session makes the manager,
// logs the administrator in silently at security level None, and frees the manager on close.

#include "datasets/Qv.Session.h"

class TMvCipherKeys;

void AddUacSessionHooks(TQvSessionOpenHooks& aHooks, const TMvCipherKeys& aKeys);

// Logs the user in with the password, asking nothing; true when the login succeeded.
bool UacSilentLogin(const QString& aUserName, const QString& aPassword);
