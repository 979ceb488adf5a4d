/*
 * Checks that running an export with a type number just outside the table throws and leaves no
 * output file.
 */
#include "export/writers/tests/WriterTestSupport.h"

namespace {

TEST_P(WriterFixtureTest, AValueOutsideTheTypesTableIsNoExportType)
{
    const TExportInputs in = YearInputs(etSol6, QStringLiteral("SOL_6.TFR"));
    for (const int type : {-1, ExportTypeCount}) {
        try {
            RunExportWriter(type, *FDb, NzFormatSettings(), in);
            ADD_FAILURE() << type;
        } catch (const ENoExportType& e) {
            EXPECT_EQ("No Export Type", e.Message());
        }
    }
    // Both runs share this file name, so one check covers them.
    EXPECT_FALSE(QFile::exists(in.OutputFileName));
}

QV_ON_EACH_ENGINE(WriterFixtureTest);

} // namespace
