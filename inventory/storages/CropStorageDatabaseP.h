#pragma once

// The database a storage module works on: the one its caller gives, else the open dataset's.

class TDbDatabase;

// Raises when no database is given and no dataset is open.
TDbDatabase& StorageDatabase(TDbDatabase* aDatabase);
