-- The product types of the farm input products. The crop and livestock records treat several by
-- number: 1, 5 and 10 take the register's herbicides, insecticides and fungicides; 2, 30 and 50
-- are also constituents of feed mixes (70); 90 is seed; the others are further crop products.

INSERT INTO "ProdType" ("ProductTypeID", "ProductType") VALUES (1, 'Herbicides');
INSERT INTO "ProdType" ("ProductTypeID", "ProductType") VALUES (2, 'Supplements');
INSERT INTO "ProdType" ("ProductTypeID", "ProductType") VALUES (5, 'Insecticides');
INSERT INTO "ProdType" ("ProductTypeID", "ProductType") VALUES (10, 'Fungicides');
INSERT INTO "ProdType" ("ProductTypeID", "ProductType") VALUES (15, 'Adjuvant');
INSERT INTO "ProdType" ("ProductTypeID", "ProductType") VALUES (20, 'Defoliants');
INSERT INTO "ProdType" ("ProductTypeID", "ProductType") VALUES (25, 'Plant Growth Regulators');
INSERT INTO "ProdType" ("ProductTypeID", "ProductType") VALUES (30, 'Fertilisers');
INSERT INTO "ProdType" ("ProductTypeID", "ProductType") VALUES (50, 'Veterinary');
INSERT INTO "ProdType" ("ProductTypeID", "ProductType") VALUES (70, 'Feed Mix');
INSERT INTO "ProdType" ("ProductTypeID", "ProductType") VALUES (75, 'Rodenticides');
INSERT INTO "ProdType" ("ProductTypeID", "ProductType") VALUES (85, 'Fumigants');
INSERT INTO "ProdType" ("ProductTypeID", "ProductType") VALUES (90, 'Seed');
INSERT INTO "ProdType" ("ProductTypeID", "ProductType") VALUES (99, 'Other');

-- The crop activity types, each opening its own activity form. Every activity record names its
-- type and cannot be written without it, so each type the program records is here.

INSERT INTO "ActType" ("ActivityTypeID", "ActivityType") VALUES (1, 'Open Season');
INSERT INTO "ActType" ("ActivityTypeID", "ActivityType") VALUES (2, 'Close Season');
INSERT INTO "ActType" ("ActivityTypeID", "ActivityType") VALUES (3, 'General');
INSERT INTO "ActType" ("ActivityTypeID", "ActivityType") VALUES (4, 'Water Use Index');
INSERT INTO "ActType" ("ActivityTypeID", "ActivityType") VALUES (10, 'Harvesting');
INSERT INTO "ActType" ("ActivityTypeID", "ActivityType") VALUES (15, 'Planting');
INSERT INTO "ActType" ("ActivityTypeID", "ActivityType") VALUES (20, 'Spraying');
INSERT INTO "ActType" ("ActivityTypeID", "ActivityType") VALUES (25, 'Cultivating');
INSERT INTO "ActType" ("ActivityTypeID", "ActivityType") VALUES (26, 'Fertilising');
INSERT INTO "ActType" ("ActivityTypeID", "ActivityType") VALUES (30, 'Irrigation');
INSERT INTO "ActType" ("ActivityTypeID", "ActivityType") VALUES (50, 'Tests');
INSERT INTO "ActType" ("ActivityTypeID", "ActivityType") VALUES (55, 'Crop Plan');
INSERT INTO "ActType" ("ActivityTypeID", "ActivityType") VALUES (65, 'Monitoring');
INSERT INTO "ActType" ("ActivityTypeID", "ActivityType") VALUES (75, 'Recommendation');
INSERT INTO "ActType" ("ActivityTypeID", "ActivityType") VALUES (85, 'To Do List');
INSERT INTO "ActType" ("ActivityTypeID", "ActivityType") VALUES (99, 'Other');
