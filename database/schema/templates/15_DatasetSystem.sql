-- The activity statuses that the crop records show and filter by number: 1 scheduled,
-- 2 completed, 3 in progress.

INSERT INTO "AStat" ("ActivityStatusID", "ActivityStatus") VALUES (1, 'Scheduled');
INSERT INTO "AStat" ("ActivityStatusID", "ActivityStatus") VALUES (2, 'Completed');
INSERT INTO "AStat" ("ActivityStatusID", "ActivityStatus") VALUES (3, 'In Progress');
