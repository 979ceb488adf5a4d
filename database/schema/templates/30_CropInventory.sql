-- The adjustment reasons of storages, numbered as the inventory code knows them (12 "Expired" and
-- 9 "Spoiled" move part of a batch into its bad twin). The flags tell where each is offered:
-- water storages, input inventory, produce storages.

INSERT INTO "AdjTy" ("AdjustmentTypeID", "AdjustmentType", "WaterAdjustment", "InventoryAdjustment", "ProduceAdjustment")
VALUES (1, 'Other', 1, 1, 1);
INSERT INTO "AdjTy" ("AdjustmentTypeID", "AdjustmentType", "WaterAdjustment", "InventoryAdjustment", "ProduceAdjustment")
VALUES (2, 'Miscalculation', 1, 1, 1);
INSERT INTO "AdjTy" ("AdjustmentTypeID", "AdjustmentType", "WaterAdjustment", "InventoryAdjustment", "ProduceAdjustment")
VALUES (3, 'Evaporation', 1, 0, 0);
INSERT INTO "AdjTy" ("AdjustmentTypeID", "AdjustmentType", "WaterAdjustment", "InventoryAdjustment", "ProduceAdjustment")
VALUES (4, 'Rainfall', 1, 0, 0);
INSERT INTO "AdjTy" ("AdjustmentTypeID", "AdjustmentType", "WaterAdjustment", "InventoryAdjustment", "ProduceAdjustment")
VALUES (5, 'Release', 1, 0, 0);
INSERT INTO "AdjTy" ("AdjustmentTypeID", "AdjustmentType", "WaterAdjustment", "InventoryAdjustment", "ProduceAdjustment")
VALUES (6, 'Seepage', 1, 0, 0);
INSERT INTO "AdjTy" ("AdjustmentTypeID", "AdjustmentType", "WaterAdjustment", "InventoryAdjustment", "ProduceAdjustment")
VALUES (7, 'Stolen', 0, 1, 1);
INSERT INTO "AdjTy" ("AdjustmentTypeID", "AdjustmentType", "WaterAdjustment", "InventoryAdjustment", "ProduceAdjustment")
VALUES (8, 'Spilt', 0, 1, 1);
INSERT INTO "AdjTy" ("AdjustmentTypeID", "AdjustmentType", "WaterAdjustment", "InventoryAdjustment", "ProduceAdjustment")
VALUES (9, 'Spoiled', 0, 1, 1);
INSERT INTO "AdjTy" ("AdjustmentTypeID", "AdjustmentType", "WaterAdjustment", "InventoryAdjustment", "ProduceAdjustment")
VALUES (10, 'Lost', 0, 1, 1);
INSERT INTO "AdjTy" ("AdjustmentTypeID", "AdjustmentType", "WaterAdjustment", "InventoryAdjustment", "ProduceAdjustment")
VALUES (11, 'Returned', 0, 1, 0);
INSERT INTO "AdjTy" ("AdjustmentTypeID", "AdjustmentType", "WaterAdjustment", "InventoryAdjustment", "ProduceAdjustment")
VALUES (12, 'Expired', 0, 1, 0);
INSERT INTO "AdjTy" ("AdjustmentTypeID", "AdjustmentType", "WaterAdjustment", "InventoryAdjustment", "ProduceAdjustment")
VALUES (13, 'Disposal', 0, 1, 1);

-- The event types of produce storages, as the produce events menu numbers them.
INSERT INTO "StoEvent" ("EventTypeID", "EventType") VALUES (1, 'Start New Storage');
INSERT INTO "StoEvent" ("EventTypeID", "EventType") VALUES (2, 'Input');
INSERT INTO "StoEvent" ("EventTypeID", "EventType") VALUES (3, 'Output');
INSERT INTO "StoEvent" ("EventTypeID", "EventType") VALUES (4, 'Treatment');
INSERT INTO "StoEvent" ("EventTypeID", "EventType") VALUES (5, 'Adjustment');
INSERT INTO "StoEvent" ("EventTypeID", "EventType") VALUES (6, 'Finish Storage');
INSERT INTO "StoEvent" ("EventTypeID", "EventType") VALUES (7, 'Valuation');

-- The pumping types of water inputs.
INSERT INTO "PumpType" ("PumpingTypeID", "PumpingType") VALUES (0, 'Allocation');
INSERT INTO "PumpType" ("PumpingTypeID", "PumpingType") VALUES (1, 'Flood Harvest');
INSERT INTO "PumpType" ("PumpingTypeID", "PumpingType") VALUES (2, 'Overland Flow');

-- The storage types by the numbers the storage set-up gives them.
INSERT INTO "StorType" ("StorageTypeID", "StorageType") VALUES (1, 'Inventory');
INSERT INTO "StorType" ("StorageTypeID", "StorageType") VALUES (2, 'Produce');
INSERT INTO "StorType" ("StorageTypeID", "StorageType") VALUES (3, 'Water');
INSERT INTO "StorType" ("StorageTypeID", "StorageType") VALUES (4, 'Delivery');
