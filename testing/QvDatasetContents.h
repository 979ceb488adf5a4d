#pragma once

// The whole of a dataset as lines of text, for tests that check a dataset came back exactly:
// its catalogue (tables, indices, triggers, functions, counters, stored definitions) and every
// row of every table with its row id, the layer's own tables included.

#include <QStringList>

class TDbDatabase;

QStringList DatasetContents(TDbDatabase& aDb);
// "ok" when the engine finds the dataset sound (embedded: PRAGMA integrity_check).
QString DatasetIntegrity(TDbDatabase& aDb);
