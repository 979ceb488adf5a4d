#include "datasets/Qv.Dataset.NewBooks.h"

#include "platform/db/DbDatabase.h"
#include "testing/QvTest.h"

#include <QDir>
#include <gtest/gtest.h>

namespace {

QStringList Entries(const QString& aFolder)
{
    return QDir(aFolder).entryList(
        QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

// A marker that nobody holds stands for books whose making never ended; they are taken away only
// while the folder holds nothing the making does not make.
TEST(NewBooksMaking, OnlyWhatAMakingThatNeverEndedMadeIsTakenAway)
{
    const QString made[] = {NewBooksMarkerFileName, DatasetFileName, DatasetFileName + "-wal",
                            DatasetFileName + "-shm", DatasetFileName + "-opens"};
    struct TCase
    {
        const char* Name;
        bool Marker;
        QStringList More;
        bool HalfMade;
    };
    const TCase cases[] = {
        {"left by a killed making", true, {}, true},
        {"with an image the user added", true, {"Images/farm.jpg"}, false},
        {"with a file of the user's", true, {"notes.txt"}, false},
        {"books without a marker", false, {}, false},
    };
    for (const TCase& c : cases) {
        const QString folder = QvTest::TempPath(QString::fromLatin1(c.Name));
        QDir(folder).mkpath(QStringLiteral("Images"));
        for (const QString& name : made)
            if (c.Marker || name != NewBooksMarkerFileName)
                QvTest::WriteFile(QDir(folder).filePath(name), "x");
        for (const QString& name : c.More)
            QvTest::WriteFile(QDir(folder).filePath(name), "x");
        const QStringList before = Entries(folder);

        EXPECT_EQ(HalfMadeSetOfBooks(folder), c.HalfMade) << c.Name;
        EXPECT_EQ(ClearHalfMadeSetOfBooks(folder), c.HalfMade) << c.Name;
        EXPECT_EQ(Entries(folder), c.HalfMade ? QStringList() : before) << c.Name;
    }
}

TEST(NewBooksMaking, BooksBeingMadeAreLeftAloneAndAFailedMakingTakesAwayWhatItMade)
{
    const QString folder = QvTest::TempPath(QStringLiteral("Farm"));
    QDir().mkpath(folder);
    int released = 0;
    {
        TQvNewBooksMaking making(folder, [&released] { ++released; });
        QvTest::WriteFile(QDir(folder).filePath(DatasetFileName), "x");
        QDir(folder).mkpath(QStringLiteral("Images"));
        EXPECT_EQ(Entries(folder),
                  (QStringList{DatasetFileName, QStringLiteral("Images"), NewBooksMarkerFileName}));
        // Another program finds the making running.
        EXPECT_FALSE(HalfMadeSetOfBooks(folder));
        EXPECT_FALSE(ClearHalfMadeSetOfBooks(folder));
        EXPECT_THROW(TQvNewBooksMaking(folder, nullptr), EMvException) << "one making at a time";
        EXPECT_EQ(released, 0);
    }
    EXPECT_EQ(released, 1);
    EXPECT_EQ(Entries(folder), QStringList());

    {
        TQvNewBooksMaking making(folder, [&released] { ++released; });
        QvTest::WriteFile(QDir(folder).filePath(DatasetFileName), "x");
        making.Done();
    }
    EXPECT_EQ(released, 1);
    EXPECT_EQ(Entries(folder), QStringList{DatasetFileName});
}

} // namespace
