#include "core/base/AVersionInfoP.h"

#include <QCoreApplication>

#include "testing/QvTest.h"

namespace {

TEST(QvVersionInfo, RunningProgramCarriesTheBuildsVersion)
{
    TQvVersionInfo info(0, 0, 0, 0);
    info.LoadVersionFromFile(QCoreApplication::applicationFilePath());
    EXPECT_EQ(info.ToString(3), "11.9.0");
    EXPECT_EQ(info.GetProductName(), "Ostrel");
    EXPECT_TRUE(info.GetLegalCopyrightString().startsWith("Copyright © "));
    EXPECT_GT(info.GetLegalCopyrightString().size(), QString("Copyright © ").size());
}

TEST(QvVersionInfo, FileWithoutVersionBlockChangesNothing)
{
    const QString other = QvTest::TempPath("Other.exe");
    QvTest::WriteFile(other, "MZ");
    TQvVersionInfo info(0, 0, 0, 0);
    info.LoadVersionFromFile(other);
    info.LoadVersionFromFile(QvTest::TempPath("missing"));
    EXPECT_TRUE(info.IsEmpty());
    EXPECT_TRUE(info.GetProductName().isEmpty());
    EXPECT_EQ(info.GetLegalCopyrightString(), "Copyright © ");
}

TEST(QvVersionInfo, TheProgramsNameTellsTheFamilyMember)
{
    struct Case
    {
        const char* Program;
        bool Ostrel;
        bool Budgets;
    };
    const Case cases[] = {
        {"/opt/qv/Ostrel", true, false},     {"C:\\Program Files\\OSTREL.EXE", true, false},
        {"/opt/qv/ostrel.exe", true, false}, {"/opt/qv/Ostrel2", false, false},
        {"/opt/qv/QvBudget", false, true},   {"D:qvbudgetlive.exe", false, true},
    };
    for (const Case& c : cases) {
        const TQvVersionInfo info(11, 0, 0, 0, c.Program);
        EXPECT_EQ(info.GetIsOstrel(), c.Ostrel) << c.Program;
        EXPECT_EQ(info.GetIsQuorvel(), !c.Ostrel) << c.Program;
        EXPECT_EQ(info.GetIsAnyBudgets(), c.Budgets) << c.Program;
    }
}

TEST(QvVersionInfo, ProgramVersionInfoIsOneObjectUntilReplaced)
{
    const auto first = GetProgramVersionInfo();
    EXPECT_EQ(first, GetProgramVersionInfo());
    EXPECT_EQ(first->GetMajor(), 11);
    auto pinned = std::make_shared<TQvVersionInfo>(11, 8, 2, 5);
    SetProgramVersionInfo(pinned);
    EXPECT_EQ(GetProgramVersionInfo()->ToDataVersionString(), "11.8");
    SetProgramVersionInfo(nullptr);
    EXPECT_EQ(GetProgramVersionInfo()->ToString(4), "11.9.0.0");
}

} // namespace
