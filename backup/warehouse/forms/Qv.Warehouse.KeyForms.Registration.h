#pragma once

// Hands the access-key forms to the warehouse's entry points, and the key files' reader to the
// lookup of the master key.

class TContainer;
class TMvCipherKeys;

// The key files are read and written under the installation's key-file key; the logins of the
// keys are bound in the container for the backup form's warehouse channel.
void RegisterWarehouseKeyForms(TContainer& aContainer, const TMvCipherKeys& aKeys);
