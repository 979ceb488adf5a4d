#pragma once

// Runs a suite on both engines: SQLite in the test's own folder, and PostgreSQL in a database of
// the test's own when QV_TEST_PG names a server (skipped, saying so, otherwise).

#include "platform/db/QvDb.h"
#include "testing/QvTest.h"

#include <gtest/gtest.h>
#include <memory>
#include <string>

namespace QvTest {

// The test server's login as the engine layer takes it.
inline TDbServerSettings ServerSettings(const TPgServer& aServer)
{
    TDbServerSettings server;
    server.Host = aServer.Host;
    server.Port = aServer.Port;
    server.User = aServer.User;
    server.Password = aServer.Password;
    return server;
}

inline std::string EngineName(const ::testing::TestParamInfo<TDbServerMode>& aInfo)
{
    return aInfo.param == TDbServerMode::smEmbedded ? "SQLite" : "PostgreSQL";
}

// A test on the engine of its parameter; on the server it has a database of its own, FPg.
class TEngineTest : public ::testing::TestWithParam<TDbServerMode>
{
protected:
    void SetUp() override
    {
        if (Remote()) {
            QV_REQUIRE_PG(pg);
            FPg = std::move(pg);
        }
    }

    bool Remote() const { return GetParam() == TDbServerMode::smRemote; }
    TDbServerMode Mode() const { return GetParam(); }

    // The test server's address and login (embedded: the defaults, unused).
    TDbServerSettings Server() const
    {
        return FPg ? ServerSettings(FPg->Server()) : TDbServerSettings();
    }

    std::unique_ptr<TPgTestDatabase> FPg;
};

} // namespace QvTest

#define QV_ON_EACH_ENGINE(Suite)                                                                   \
    INSTANTIATE_TEST_SUITE_P(                                                                      \
        Engines, Suite, ::testing::Values(TDbServerMode::smEmbedded, TDbServerMode::smRemote),     \
        ::QvTest::EngineName)
