#pragma once

// The local servers of the web and mail tests are Python scripts that print their ports and
// files as one JSON line once they listen; each runs for the life of the test program.

#include <QJsonObject>
#include <QString>
#include <QStringList>

namespace QvTest {

// Starts the script with a private folder for its files as its last argument and answers the
// JSON object of its first line; empty, failing the test, when the server does not start.
QJsonObject StartTestServerScript(const QString& aName, const QString& aScript,
                                  const QStringList& aArguments = {});

// The web and mail layers check servers against the test authority: the machine-wide setting
// in the current test's QV_HOME.
void TrustTestAuthority(const QString& aAuthorityFile);

} // namespace QvTest
