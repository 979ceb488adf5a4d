#include "export/EExportSession.h"
#include "export/tests/ExportTestSupport.h"

#include "core/base/MvWin32.h"
#include "database/schema/MvSchemaBuilder.h"
#include "datasets/Qv.Dataset.ConnectionParams.h"
#include "datasets/Qv.Session.DBUtil.h"
#include "datasets/Qv.Session.GUI.h"
#include "datasets/Qv.Session.h"
#include "testing/QvTest.h"

#include <QCoreApplication>
#include <QDir>

namespace {

// Chooses the dataset it is given, none at first, and makes a new set of books of an empty
// folder.
class TAnsweringGUI : public TQvSessionGUIDefault
{
public:
    bool ShowDataSelect(IQvDatasetConnectionParamsPtr& aParams) override
    {
        ++SelectionAsked;
        // A null selection is still written out, and the false result then reports that nothing
        // was chosen.
        aParams = Selection;
        return Selection != nullptr;
    }
    int ShowNewDataOptions() override { return 1; }
    int SelectionAsked = 0;
    IQvDatasetConnectionParamsPtr Selection;
};

TEST(ExportSession, OpensTheDatasetAsTheExportProgramWithItsDocumentsBesideTheDataset)
{
    QvTest::TempDir();
    const QString folder = QvTest::TempPath(QStringLiteral("Data/Farm"));
    // With no session yet, the folder falls back to the user's documents and opening returns false
    // instead of failing harder.
    EXPECT_EQ(GetOstrelDocsFolder(), TMvWinPath::GetMyDocumentsDir());
    EXPECT_FALSE(OpenExportSession(folder));

    SetSchemaTemplateDir(QCoreApplication::applicationDirPath() + "/../app/Template");
    TMessagesScope messages;
    // The test keeps its own shared pointer so that it can read the counter and swap the selection
    // after handing the GUI over.
    auto gui = std::make_shared<TAnsweringGUI>();
    SetSessionGUI(gui);
    {
        TQuorvelSession::TServices services;
        services.SessionState = std::make_shared<TQvSessionState>();
        // The log takes the session state, so the state has to be created first.
        services.SessionLog = std::make_shared<TQvSessionLog>(services.SessionState);
        services.DbAlias = std::make_shared<TQvDatabaseAlias>();
        TQuorvelSession session(services);

        // No location: the user is asked for a dataset and chooses none.
        EXPECT_FALSE(OpenExportSession(QString()));
        EXPECT_EQ(1, gui->SelectionAsked);
        // The module is set even though the opening failed.
        EXPECT_EQ(TQuorvelModules::qmOstrel, session.ActiveModule());

        // Opening again closes the first dataset, which clears the module: it is set after.
        ASSERT_TRUE(QDir().mkpath(folder));
        auto farm = std::make_shared<TQvDatasetConnectionParams>();
        farm->SetServerMode(TDbServerMode::smEmbedded);
        // Location is the parent folder and the alias its last part: "Data" plus "Farm" gives the
        // same Data/Farm as the folder passed in.
        farm->SetLocation(QvTest::TempPath(QStringLiteral("Data")));
        farm->SetAlias(QStringLiteral("Farm"));
        gui->Selection = farm;
        for (int open = 0; open < 2; ++open) {
            ASSERT_TRUE(OpenExportSession(folder))
                << messages.Messages->Shown.join('|').toStdString();
            EXPECT_EQ(qvsActive, session.State());
            EXPECT_EQ(TQuorvelModules::qmOstrel, session.ActiveModule());
        }
        // One refused question plus two openings: the user is asked even when a folder is passed.
        EXPECT_EQ(3, gui->SelectionAsked);
        EXPECT_EQ(GetOstrelDocsFolder(), session.QuorvelDocsDir() + QStringLiteral("/Ostrel"));
        EXPECT_TRUE(
            GetOstrelDocsFolder().endsWith(QStringLiteral("/Quorvel Documents/Farm/Ostrel")))
            << GetOstrelDocsFolder().toStdString();
        session.CloseSession(false);
    }
    FreeCommsLayer();
    SetSessionGUI(nullptr);
    SetSchemaTemplateDir(QString());
}

} // namespace
