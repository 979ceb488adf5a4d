#pragma once

// Key files as the tests of the warehouse's keys and forms make them: enciphered under the
// installed file key, with the fields the forms read.

#include "backup/warehouse/Qv.Warehouse.KeyFiles.h"
#include "core/log/tests/RecordingMessages.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>

inline TAccessKeyFiles TestKeyFiles()
{
    return TAccessKeyFiles::FromKeysFile(QStringLiteral(QV_TEST_KEYS_FILE));
}

struct TTestKey
{
    QString Type = QStringLiteral("GUEST");
    QString Version = QStringLiteral("002");
    QString OwnerID;
    QString OldOwnerID1;
    QString Login;
    QString Password;
    QString Filter;
    QString AllowBackup = QStringLiteral("TRUE");
    QString BookSuffix = QStringLiteral("01");
    QString GuestID;
    QString GuestPass;
    QString BookDesc;
};

// Writes the key as aDir/aName (its LongFilename) and answers the path.
inline QString WriteTestKey(const QString& aDir, const QString& aName, const TTestKey& aKey)
{
    TToken token;
    token.SetTokenType(aKey.Type);
    token.SetTokenVersion(aKey.Version);
    token.SetLongFilename(aName);
    token.SetOwnerID(aKey.OwnerID);
    token.SetOldOwnerID1(aKey.OldOwnerID1);
    token.SetLoginID(aKey.Login);
    token.SetLoginPass(aKey.Password);
    token.SetFilter(aKey.Filter);
    token.SetAllowBackup(aKey.AllowBackup);
    token.SetBookSuffix(aKey.BookSuffix);
    token.SetGuestID(aKey.GuestID);
    token.SetGuestPass(aKey.GuestPass);
    token.SetBookDesc(aKey.BookDesc);
    QDir().mkpath(aDir);
    QString path = QDir(aDir).filePath(aName);
    TestKeyFiles().WriteToken(path, token);
    return path;
}

// Every file below the folder whose bytes hold the text; empty when none does.
inline QStringList FilesHolding(const QString& aRoot, const QByteArray& aText)
{
    QStringList found;
    QDirIterator it(aRoot, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        QFile file(it.next());
        if (file.open(QIODevice::ReadOnly) && file.readAll().contains(aText))
            found << file.fileName();
    }
    return found;
}

// A message service that answers every Yes/No question as told and keeps the questions.
class TAnsweringMessages : public TRecordingMessages
{
public:
    bool Answer = true;
    QStringList Questions;
    bool YesNoQuestion(const QString&, const QString& message, const QString&, TQvMsgType,
                       bool) override
    {
        Questions << message;
        return Answer;
    }
};

struct TAnsweringMessagesScope
{
    std::shared_ptr<TAnsweringMessages> Messages = std::make_shared<TAnsweringMessages>();
    TAnsweringMessagesScope() { TQvMessageService::Register(Messages); }
    ~TAnsweringMessagesScope() { TQvMessageService::Register(nullptr); }
};
