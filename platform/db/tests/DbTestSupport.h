#pragma once

// The engine layer's tests: a dataset of the test's own on the engine of its parameter.

#include "platform/db/QvDb.h"
#include "testing/QvEngineTest.h"

#include <QSqlDriver>
#include <cstring>
#include <gtest/gtest.h>
#include <memory>
#include <sqlite3.h>

class DbEngineTest : public QvTest::TEngineTest
{
protected:
    void SetUp() override
    {
        TEngineTest::SetUp();
        if (IsSkipped())
            return;
        FDb = Connect(300, true);
    }

    // Another connection to the same dataset, as a second user would have; with create, the
    // first one, which makes the dataset.
    std::unique_ptr<TDbDatabase> Connect(int timeOutMs = 300, bool create = false)
    {
        auto session = std::make_shared<TDbSession>();
        session->SetTimeOut(timeOutMs);
        auto db = std::make_unique<TDbDatabase>(session);
        if (Remote()) {
            session->SetServerMode(TDbServerMode::smRemote);
            session->SetServer(Server());
            db->SetAliasPath(FPg->Name());
        } else {
            db->SetAliasPath(QvTest::TempDir());
        }
        create ? db->Create() : db->Open();
        return db;
    }

    std::unique_ptr<TDbDatabase> FDb;
};

inline TDbFieldDef Field(const QString& name, TDbFieldType type, int units = 0,
                         bool required = false)
{
    TDbFieldDef f;
    f.Name = name;
    f.Type = type;
    f.Units = units;
    f.Required = required;
    return f;
}

inline TDbIndexDef Index(const QString& name, TDbIndexDups dups, QList<TDbIndexFieldDef> fields)
{
    TDbIndexDef index;
    index.Name = name;
    index.Dups = dups;
    index.Fields = std::move(fields);
    return index;
}

// People: an auto-increment id, a surname and first name (a case-insensitive key), a group and
// a rank (a composite key, the rank descending in a second index).
inline TDbTableDef PeopleDef()
{
    TDbTableDef def;
    def.TableName = QStringLiteral("People");
    def.Fields = {Field(QStringLiteral("ID"), TDbFieldType::ftAutoInc),
                  Field(QStringLiteral("Name"), TDbFieldType::ftShortString, 20, true),
                  Field(QStringLiteral("Grp"), TDbFieldType::ftInt32),
                  Field(QStringLiteral("Rank"), TDbFieldType::ftInt32),
                  Field(QStringLiteral("Born"), TDbFieldType::ftDate),
                  Field(QStringLiteral("Balance"), TDbFieldType::ftCurrency)};
    def.Indices = {
        Index(QStringLiteral("ByID"), TDbIndexDups::idNone, {{QStringLiteral("ID")}}),
        Index(QStringLiteral("ByName"), TDbIndexDups::idAll,
              {{QStringLiteral("Name"), false, true}}),
        Index(QStringLiteral("ByGrpRank"), TDbIndexDups::idAll,
              {{QStringLiteral("Grp")}, {QStringLiteral("Rank")}}),
        Index(QStringLiteral("ByRankDesc"), TDbIndexDups::idAll, {{QStringLiteral("Rank"), true}})};
    return def;
}

// A dataset of the test's own that holds the People table.
class DbPeopleTest : public DbEngineTest
{
protected:
    void SetUp() override
    {
        DbEngineTest::SetUp();
        if (IsSkipped())
            return;
        FDb->CreateTable(PeopleDef());
    }
};

inline void AddPerson(TDbTable& t, const QString& name, int grp, int rank)
{
    t.Insert();
    t.FieldByName(QStringLiteral("Name")).SetAsString(name);
    t.FieldByName(QStringLiteral("Grp")).SetAsInteger(grp);
    t.FieldByName(QStringLiteral("Rank")).SetAsInteger(rank);
    t.Post();
}

// The names in cursor order from the current position to the end.
inline QStringList Walk(TDbTable& t)
{
    QStringList names;
    for (; !t.Eof(); t.Next())
        names << t.FieldByName(QStringLiteral("Name")).AsString();
    return names;
}

// Counts the statements and triggers an embedded connection runs whose text holds a word.
class TStatementCounter
{
public:
    TStatementCounter(TDbDatabase& db, const char* word)
        : FHandle(*static_cast<sqlite3* const*>(db.Connection().driver()->handle().data()))
        , FWord(word)
    {
        sqlite3_trace_v2(FHandle, SQLITE_TRACE_STMT, &TStatementCounter::Seen, this);
    }
    ~TStatementCounter() { sqlite3_trace_v2(FHandle, 0, nullptr, nullptr); }
    TStatementCounter(const TStatementCounter&) = delete;
    TStatementCounter& operator=(const TStatementCounter&) = delete;

    int Count() const { return FCount; }

private:
    // The text is the statement's, or "-- TRIGGER name" for each trigger the statement runs.
    static int Seen(unsigned, void* self, void*, void* text)
    {
        auto* counter = static_cast<TStatementCounter*>(self);
        const char* sql = static_cast<const char*>(text);
        if (sql && std::strstr(sql, counter->FWord))
            ++counter->FCount;
        return 0;
    }

    sqlite3* FHandle;
    const char* FWord;
    int FCount = 0;
};
