#pragma once

// What the data selection needs of the session side: connections of its own to a dataset, the
// connection parameters of a choice, hosted working and support mode, and the engine numbers of
// the conditions met while a dataset is examined.

#include "core/log/Qv.DatabaseErrorCodes.h"
#include "datasets/PLiveD.h"
#include "datasets/Qv.Database.Connection.h"
#include "datasets/Qv.Dataset.ConnectionParams.h"
#include "datasets/Qv.Dataset.Lock.h"
#include "datasets/Qv.SupportMode.h"

#include <QString>
#include <QStringList>
#include <memory>
#include <optional>
