#include "datasets/Qv.Dataset.ConnectionParams.h"

#include "testing/QvTest.h"

#include <gtest/gtest.h>

TEST(DatasetConnectionParams, RemoteLocationSplitsAtTheLastColon)
{
    struct Case
    {
        const char* Location;
        const char* Server;
        int Port;
    };
    const Case cases[] = {{"srv:16000", "srv", 16000},
                          {"srv", "", 0},
                          {"srv:abc", "srv", 0},
                          {"10.0.0.5:16000", "10.0.0.5", 16000},
                          {"fe80::1:5432", "fe80::1", 5432},
                          {"", "", 0}};
    for (const Case& c : cases) {
        TQvDatasetConnectionParams params;
        params.SetLocation(QString::fromLatin1(c.Location));
        EXPECT_EQ(params.GetSelectedLocation(), QString::fromLatin1(c.Server)) << c.Location;
        EXPECT_EQ(params.GetSelectedPort(), c.Port) << c.Location;
    }
}

TEST(DatasetConnectionParams, FailedPortParseLeavesThePortAlone)
{
    QString location;
    int port = 42;
    EXPECT_FALSE(
        TQvDatasetConnectionParams::ParseRemoteLocation(QStringLiteral("srv:x"), location, port));
    EXPECT_EQ(location, QStringLiteral("srv"));
    EXPECT_EQ(port, 42);
}
