#pragma once

// The global container filled with the mapping services and the map zoom pinned, for tests of
// the style model.

#include "mapping/layers/Map.Registration.h"
#include "mapping/layers/Map.Utils.h"
#include "mapping/styles/Map.Style.Units.h"
#include "platform/ioc/ServiceLocator.h"

#include <gtest/gtest.h>

class TFixedMapProperties : public IMapProperties
{
public:
    double Zoom() override { return FZoom; }
    TGIS_CSCoordinateSystemPtr CS() override { return {}; }
    double FZoom = 1;
};

class StyleTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ResetGlobalContainer();
        RegisterMappingServices(GlobalContainer());
        GlobalContainer().Build();
        TStyleUnit::SetMapProperties(fProperties);
    }
    void TearDown() override
    {
        TStyleUnit::SetMapProperties(nullptr);
        ResetGlobalContainer();
    }
    void SetZoom(double aZoom) { fProperties->FZoom = aZoom; }

    std::shared_ptr<TFixedMapProperties> fProperties = std::make_shared<TFixedMapProperties>();
};
