#pragma once

// Shared by the tests of this folder: a message service that records what would have been
// shown and answers questions as the test tells it, and datasets on both engines whose tables
// come from the data dictionary.

#include "core/log/Qv.MessageService.h"
#include "database/access/MvDB.h"
#include "database/schema/MvSchemaBuilder.h"
#include "database/schema/dictionary/QvDictionaryTables.h"
#include "database/schema/dictionary/nxDataDictionary.h"
#include "platform/db/tests/DbTestSupport.h"

#include <QCoreApplication>
#include <QStringList>
#include <deque>

// Kept in a namespace of its own: another test helper defines a recorder of this name with
// another layout, and one test program may link both.
namespace QvExportTest {

class TRecordingMessages : public IQvMessageService
{
public:
    void EndAllBusy() override {}
    void ProductTechnicalMsg(const QString& title, const QString&, const QString&, const QString&,
                             TQvMsgType) override
    {
        Shown << title;
    }
    void ProductWarningMsg(const QString& title, const QString&, const QString&,
                           const QString&) override
    {
        Shown << title;
    }
    void ProductWarningLinkMsg(const QString& title, const QString&) override { Shown << title; }
    void ProductInfoMsgEx(const QString& title, const QString&) override { Shown << title; }
    void ShowMessage(const QString& text) override { Shown << text; }
    bool YesNoQuestion(const QString& title, const QString&, const QString&, TQvMsgType,
                       bool defaultYes) override
    {
        Asked << title;
        if (Answers.empty())
            return defaultYes;
        const bool answer = Answers.front();
        Answers.pop_front();
        return answer;
    }

    QStringList Shown;
    QStringList Asked;
    std::deque<bool> Answers;
};

} // namespace QvExportTest
using QvExportTest::TRecordingMessages;

// Registers a recording message service for the test's duration.
class TMessagesScope
{
public:
    TMessagesScope()
        : Messages(std::make_shared<TRecordingMessages>())
    {
        TQvMessageService::Register(Messages);
    }
    ~TMessagesScope() { TQvMessageService::Register(nullptr); }
    std::shared_ptr<TRecordingMessages> Messages;
};

// Books on each engine as the schema build leaves them: every table, the template's rows, no
// account or transaction.
class SchemaBooksTest : public DbEngineTest
{
protected:
    void SetUp() override
    {
        DbEngineTest::SetUp();
        if (IsSkipped())
            return;
        const QString templates = QCoreApplication::applicationDirPath() + "/../app/Template";
        SetSchemaTemplateDir(templates);
        SetDataAccessTemplateDir(templates);
        CreateMissingDictionaryTables(*FDb, nullptr, QString());
    }
    void TearDown() override
    {
        SetSchemaTemplateDir(QString());
        SetDataAccessTemplateDir(QString());
    }
};

inline void CreateDictionaryTable(TDbDatabase& db, TnxDataDictionaryPtr (*builder)())
{
    db.CreateTable(builder()->Table);
}

// Inserts one row with the values given by field name; returns the value of the field asked for
// (an auto-increment id, say) as the row was stored.
inline QVariant InsertRow(TDbDatabase& db, const QString& tableName, const QVariantMap& values,
                          const QString& resultField = QString())
{
    TDbTable t(&db);
    t.SetTableName(tableName);
    t.Open();
    t.Insert();
    for (auto it = values.cbegin(); it != values.cend(); ++it)
        t.FieldByName(it.key()).SetValue(it.value());
    t.Post();
    return resultField.isEmpty() ? QVariant() : t.FieldByName(resultField).Value();
}

inline void AddCategMapRow(TDbDatabase& db, int subCategoryId, const QString& code)
{
    InsertRow(db, QStringLiteral("CategMap"),
              {{QStringLiteral("SubCategory ID"), subCategoryId},
               {QStringLiteral("SubCat Alt Code"), code}});
}

// The table's rows in row-id order, each as its fields' texts joined by "|".
inline QStringList TableRows(TDbDatabase& db, const QString& tableName)
{
    QStringList rows;
    TDbTable t(&db);
    t.SetTableName(tableName);
    t.SetIndexName(SequentialAccessIndexName);
    t.Open();
    for (t.First(); !t.Eof(); t.Next()) {
        QStringList fields;
        for (int i = 0; i < t.FieldCount(); ++i)
            fields << t.Fields(i).AsString();
        rows << fields.join(u'|');
    }
    return rows;
}
