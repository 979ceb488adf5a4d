// Generated table definitions; edit with care: the order of fields, indices, key fields and
// references is the stored layout of every dataset.

#include "database/schema/dictionary/QvDictionaryTables.h"

// Builds the definitions of the tables that hold budget cells, interest settings, planning data,
// sheets, worktables and the budget log. Each function fills its own local builder with a table
// name, then fields, then indices, and returns the result of Finish(), so no state passes between
// functions. The tables relate only through shared ID columns such as Sheet ID, Planning ID and
// Member ID. No references are declared here, so code that writes or deletes rows must keep those
// IDs consistent itself.
TnxDataDictionaryPtr nxcgBudgetCellData()
{
    TnxDictionaryBuilder b(QStringLiteral("Budget Cell Data"));
    b.Field(QStringLiteral("Category ID"), TDbFieldType::ftInt32, 10, 0, false)
        .Default(QVariant(0));
    b.Field(QStringLiteral("SubCategory ID"), TDbFieldType::ftInt32, 10, 0, false)
        .Default(QVariant(0));
    // Period is the only part of Key1 and Key2 without a default. A row saved with nothing set
    // gets 0 for category, subcategory and account, but no period, so writers must supply one.
    b.Field(QStringLiteral("Period"), TDbFieldType::ftDateTime, 0, 0, false);
    b.Field(QStringLiteral("Account ID"), TDbFieldType::ftInt32, 10, 0, false).Default(QVariant(0));
    // Holds a place in the field order: dropping it would move Amount and every later column up by
    // one.
    b.Field(QStringLiteral("Spare"), TDbFieldType::ftInt32, 10, 0, false);
    b.Field(QStringLiteral("Amount"), TDbFieldType::ftDouble, 0, 0, false);
    b.Field(QStringLiteral("GSTAmount"), TDbFieldType::ftDouble, 0, 0, false);
    b.Field(QStringLiteral("GSTMethod"), TDbFieldType::ftInt8, 3, 0, false);
    // Matches the default Sheet ID in Budget Sheets, so a cell written without a sheet number
    // belongs to sheet 1.
    b.Field(QStringLiteral("Sheet ID"), TDbFieldType::ftInt32, 10, 0, false).Default(QVariant(1));
    b.Field(QStringLiteral("Calculated"), TDbFieldType::ftBoolean, 0, 0, false)
        .Default(QVariant(false));
    // Sheet ID is not part of this key. Cells for the same category, subcategory, period and
    // account on sheets 1 and 2 share one key value, so a reader must expect several rows per
    // match and check the sheet itself.
    b.Index(QStringLiteral("Key1"), TDbIndexDups::idAll)
        .Key(QStringLiteral("Category ID"))
        .Key(QStringLiteral("SubCategory ID"))
        .Key(QStringLiteral("Period"))
        .Key(QStringLiteral("Account ID"));
    // The same four columns as Key1 with Period moved to the front, which lets a range of periods
    // be read across all categories. Key1 suits the opposite case, one category across its
    // periods.
    b.Index(QStringLiteral("Key2"), TDbIndexDups::idAll)
        .Key(QStringLiteral("Period"))
        .Key(QStringLiteral("Category ID"))
        .Key(QStringLiteral("SubCategory ID"))
        .Key(QStringLiteral("Account ID"));
    // Key2 extended by Sheet ID, the only index here that separates sheets. Duplicates are still
    // accepted, so it does not stop two rows for the same cell.
    b.Index(QStringLiteral("Key3"), TDbIndexDups::idAll)
        .Key(QStringLiteral("Period"))
        .Key(QStringLiteral("Category ID"))
        .Key(QStringLiteral("SubCategory ID"))
        .Key(QStringLiteral("Account ID"))
        .Key(QStringLiteral("Sheet ID"));
    return b.Finish();
}

// Holds interest settings for an account, subaccount and sheet. After the shared columns come two
// matching groups of nine columns, Cr and then Dr, in the same order, so a change to one group
// normally needs its twin changed too.
TnxDataDictionaryPtr nxcgBudgetInterest()
{
    TnxDictionaryBuilder b(QStringLiteral("Budget Interest"));
    b.Field(QStringLiteral("Account ID"), TDbFieldType::ftInt32, 10, 0, false).Default(QVariant(0));
    b.Field(QStringLiteral("SubAccount ID"), TDbFieldType::ftInt32, 10, 0, false)
        .Default(QVariant(0));
    b.Field(QStringLiteral("Sheet ID"), TDbFieldType::ftInt32, 10, 0, false).Default(QVariant(1));
    // Enabled flag and start period are stored once per row and so are shared by the Cr and Dr
    // groups. The flag has no default, so a writer should set it explicitly instead of relying on
    // false.
    b.Field(QStringLiteral("Calc Enabled"), TDbFieldType::ftBoolean, 0, 0, false);
    b.Field(QStringLiteral("Calc Start Period"), TDbFieldType::ftDateTime, 0, 0, false);
    b.Field(QStringLiteral("Cr Calc Start Rate"), TDbFieldType::ftDouble, 0, 0, false);
    b.Field(QStringLiteral("Cr Calc Method"), TDbFieldType::ftInt32, 10, 0, false);
    b.Field(QStringLiteral("Cr Post Interval"), TDbFieldType::ftInt32, 10, 0, false);
    b.Field(QStringLiteral("Cr Post First Period"), TDbFieldType::ftDateTime, 0, 0, false);
    // The four posting target IDs have no default, unlike the Account ID and SubAccount ID that
    // identify the row. A target left alone is therefore unset, not 0.
    b.Field(QStringLiteral("Cr Post Account ID"), TDbFieldType::ftInt32, 10, 0, false);
    b.Field(QStringLiteral("Cr Post SubAcct ID"), TDbFieldType::ftInt32, 10, 0, false);
    b.Field(QStringLiteral("Cr Post Categ ID"), TDbFieldType::ftInt32, 10, 0, false);
    b.Field(QStringLiteral("Cr Post SubCateg ID"), TDbFieldType::ftInt32, 10, 0, false);
    b.Field(QStringLiteral("Cr Spare"), TDbFieldType::ftInt32, 10, 0, false);
    b.Field(QStringLiteral("Dr Calc Start Rate"), TDbFieldType::ftDouble, 0, 0, false);
    b.Field(QStringLiteral("Dr Calc Method"), TDbFieldType::ftInt32, 10, 0, false);
    b.Field(QStringLiteral("Dr Post Interval"), TDbFieldType::ftInt32, 10, 0, false);
    b.Field(QStringLiteral("Dr Post First Period"), TDbFieldType::ftDateTime, 0, 0, false);
    b.Field(QStringLiteral("Dr Post Account ID"), TDbFieldType::ftInt32, 10, 0, false);
    b.Field(QStringLiteral("Dr Post SubAcct ID"), TDbFieldType::ftInt32, 10, 0, false);
    b.Field(QStringLiteral("Dr Post Categ ID"), TDbFieldType::ftInt32, 10, 0, false);
    b.Field(QStringLiteral("Dr Post SubCateg ID"), TDbFieldType::ftInt32, 10, 0, false);
    b.Field(QStringLiteral("Dr Spare"), TDbFieldType::ftInt32, 10, 0, false);
    // Finds the settings by account, subaccount and sheet. Because duplicates are accepted,
    // keeping to one settings row per combination is up to the code that writes them.
    b.Index(QStringLiteral("Key1"), TDbIndexDups::idAll)
        .Key(QStringLiteral("Account ID"))
        .Key(QStringLiteral("SubAccount ID"))
        .Key(QStringLiteral("Sheet ID"));
    return b.Finish();
}

// Stores planning figures by plan, member, period and data code, each with a quantity and an
// amount. A row can also point to another plan and member through the two Link columns.
TnxDataDictionaryPtr nxcgBudgetPlanData()
{
    TnxDictionaryBuilder b(QStringLiteral("Budget Plan Data"));
    b.Field(QStringLiteral("Planning ID"), TDbFieldType::ftInt32, 10, 0, false)
        .Default(QVariant(0));
    b.Field(QStringLiteral("Member ID"), TDbFieldType::ftInt32, 10, 0, false).Default(QVariant(0));
    b.Field(QStringLiteral("Period"), TDbFieldType::ftDateTime, 0, 0, false);
    // Part of Key1 but without a default, so it has to be set for a row to be found by the full
    // key. It allows one member to hold several different figures in the same period.
    b.Field(QStringLiteral("Planning Data Code"), TDbFieldType::ftInt32, 10, 0, false);
    b.Field(QStringLiteral("Link Planning ID"), TDbFieldType::ftInt32, 10, 0, false)
        .Default(QVariant(0));
    b.Field(QStringLiteral("Link Member ID"), TDbFieldType::ftInt32, 10, 0, false)
        .Default(QVariant(0));
    b.Field(QStringLiteral("Quantity"), TDbFieldType::ftDouble, 0, 0, false);
    b.Field(QStringLiteral("Amount"), TDbFieldType::ftDouble, 0, 0, false);
    // Sheet ID appears in none of the three indices, so picking out one sheet means filtering rows
    // after they are found by plan, period or link.
    b.Field(QStringLiteral("Sheet ID"), TDbFieldType::ftInt32, 10, 0, false).Default(QVariant(1));
    b.Index(QStringLiteral("Key1"), TDbIndexDups::idAll)
        .Key(QStringLiteral("Planning ID"))
        .Key(QStringLiteral("Member ID"))
        .Key(QStringLiteral("Period"))
        .Key(QStringLiteral("Planning Data Code"));
    // Reverse lookup: finds the rows that point at a given plan and member. Rows without a link
    // keep the defaults and all share the key 0, 0, so this index could not be made unique.
    b.Index(QStringLiteral("Key2"), TDbIndexDups::idAll)
        .Key(QStringLiteral("Link Planning ID"))
        .Key(QStringLiteral("Link Member ID"));
    // Puts Period first, for reading all plans within a range of dates. The data code is left out,
    // so rows that differ only by code compare equal here.
    b.Index(QStringLiteral("Key3"), TDbIndexDups::idAll)
        .Key(QStringLiteral("Period"))
        .Key(QStringLiteral("Planning ID"))
        .Key(QStringLiteral("Member ID"));
    return b.Finish();
}

// Lists the members of each plan. The Member ID generated here is the value that Budget Plan Data
// and Budget Plan Size carry as a plain integer.
TnxDataDictionaryPtr nxcgBudgetPlanMembers()
{
    TnxDictionaryBuilder b(QStringLiteral("Budget Plan Members"));
    // Assigned by the database when the row is inserted. Rows in the other planning tables that
    // need this number can be written only after the member exists.
    b.Field(QStringLiteral("Member ID"), TDbFieldType::ftAutoInc, 10, 0, false);
    b.Field(QStringLiteral("Sheet ID"), TDbFieldType::ftInt32, 10, 0, false).Default(QVariant(1));
    b.Field(QStringLiteral("Planning ID"), TDbFieldType::ftInt32, 10, 0, false)
        .Default(QVariant(0));
    b.Field(QStringLiteral("Member Code"), TDbFieldType::ftInt32, 10, 0, false);
    b.Field(QStringLiteral("Description"), TDbFieldType::ftShortString, 30, 0, false);
    b.Field(QStringLiteral("Category ID 1"), TDbFieldType::ftInt32, 10, 0, false);
    b.Field(QStringLiteral("Category ID 2"), TDbFieldType::ftInt32, 10, 0, false);
    // Spelled with a small c, unlike the SubCategory ID columns of the cell and worktable
    // definitions. Code that looks fields up by name should use the spelling of the table at hand.
    b.Field(QStringLiteral("Subcategory ID 1"), TDbFieldType::ftInt32, 10, 0, false);
    b.Field(QStringLiteral("Subcategory ID 2"), TDbFieldType::ftInt32, 10, 0, false);
    b.Field(QStringLiteral("Animal DSE"), TDbFieldType::ftDouble, 0, 0, false);
    b.Field(QStringLiteral("Account ID"), TDbFieldType::ftInt32, 10, 0, false);
    b.Field(QStringLiteral("SubAccount ID"), TDbFieldType::ftInt32, 10, 0, false);
    b.Index(QStringLiteral("Key1"), TDbIndexDups::idAll).Key(QStringLiteral("Member ID"));
    // Finds a plan's members in code order. Member Code has no default and may repeat within a
    // plan, so a lookup by code can return more than one member.
    b.Index(QStringLiteral("Key2"), TDbIndexDups::idAll)
        .Key(QStringLiteral("Planning ID"))
        .Key(QStringLiteral("Member Code"));
    return b.Finish();
}

// Stores a size per plan, member and period, separately from the quantities in Budget Plan Data.
// The two indices hold the same three columns, one led by plan and the other by period.
TnxDataDictionaryPtr nxcgBudgetPlanSize()
{
    TnxDictionaryBuilder b(QStringLiteral("Budget Plan Size"));
    b.Field(QStringLiteral("Planning ID"), TDbFieldType::ftInt32, 10, 0, false)
        .Default(QVariant(0));
    b.Field(QStringLiteral("Member ID"), TDbFieldType::ftInt32, 10, 0, false).Default(QVariant(0));
    b.Field(QStringLiteral("Period"), TDbFieldType::ftDateTime, 0, 0, false);
    b.Field(QStringLiteral("Size"), TDbFieldType::ftDouble, 0, 0, false);
    b.Field(QStringLiteral("Sheet ID"), TDbFieldType::ftInt32, 10, 0, false).Default(QVariant(1));
    b.Index(QStringLiteral("Key1"), TDbIndexDups::idAll)
        .Key(QStringLiteral("Planning ID"))
        .Key(QStringLiteral("Member ID"))
        .Key(QStringLiteral("Period"));
    b.Index(QStringLiteral("Key2"), TDbIndexDups::idAll)
        .Key(QStringLiteral("Period"))
        .Key(QStringLiteral("Planning ID"))
        .Key(QStringLiteral("Member ID"));
    return b.Finish();
}

// Parent table of the planning group: its generated Planning ID is repeated in the plan data,
// member and size tables. Deleting a row here triggers nothing in those tables, so dependent rows
// must be removed separately.
TnxDataDictionaryPtr nxcgBudgetPlanningID()
{
    TnxDictionaryBuilder b(QStringLiteral("Budget Planning ID"));
    b.Field(QStringLiteral("Planning ID"), TDbFieldType::ftAutoInc, 10, 0, false);
    b.Field(QStringLiteral("Sheet ID"), TDbFieldType::ftInt32, 10, 0, false).Default(QVariant(1));
    b.Field(QStringLiteral("Planning Code"), TDbFieldType::ftInt32, 10, 0, false)
        .Default(QVariant(0));
    b.Field(QStringLiteral("Planning Class"), TDbFieldType::ftInt32, 10, 0, false)
        .Default(QVariant(0));
    b.Field(QStringLiteral("Ent ID"), TDbFieldType::ftInt32, 10, 0, false).Default(QVariant(0));
    b.Field(QStringLiteral("Title"), TDbFieldType::ftShortString, 30, 0, false);
    b.Field(QStringLiteral("Associate ID"), TDbFieldType::ftInt32, 10, 0, false)
        .Default(QVariant(0));
    b.Field(QStringLiteral("Size Units ID"), TDbFieldType::ftInt32, 10, 0, false)
        .Default(QVariant(0));
    b.Field(QStringLiteral("Yield Units ID"), TDbFieldType::ftInt32, 10, 0, false)
        .Default(QVariant(0));
    // A whole number, unlike the floating point Size in Budget Plan Size, so fractions of a unit
    // cannot be kept.
    b.Field(QStringLiteral("Grazing Area"), TDbFieldType::ftInt32, 10, 0, false)
        .Default(QVariant(0));
    b.Field(QStringLiteral("Grazing Units ID"), TDbFieldType::ftInt32, 10, 0, false)
        .Default(QVariant(0));
    // The only index on the planning tables that refuses duplicates, which makes Planning ID a
    // reliable single-row lookup. Planning Code, indexed below, may repeat.
    b.Index(QStringLiteral("Key1"), TDbIndexDups::idNone).Key(QStringLiteral("Planning ID"));
    b.Index(QStringLiteral("Key2"), TDbIndexDups::idAll).Key(QStringLiteral("Planning Code"));
    return b.Finish();
}

// Lists the sheets that the Sheet ID columns of the other budget tables refer to. Unlike Member ID
// and Planning ID, the sheet number is not generated, so the code that adds a sheet must choose a
// free one.
TnxDataDictionaryPtr nxcgBudgetSheets()
{
    TnxDictionaryBuilder b(QStringLiteral("Budget Sheets"));
    b.Field(QStringLiteral("Sheet ID"), TDbFieldType::ftInt32, 10, 0, false,
            QStringLiteral("Identify the sheets in a budget"))
        .Default(QVariant(1));
    b.Field(QStringLiteral("Sheet Name"), TDbFieldType::ftShortString, 50, 0, false,
            QStringLiteral("Name of the sheet"));
    b.Field(QStringLiteral("SheetType"), TDbFieldType::ftInt32, 10, 0, false,
            QStringLiteral("Identify the sheet type; Misc, Total or normal"))
        .Default(QVariant(1));
    // Every new sheet starts at position 1 and Key3 accepts ties, so sheets have a definite order
    // only once distinct positions have been written.
    b.Field(QStringLiteral("SheetOrder"), TDbFieldType::ftInt32, 10, 0, false,
            QStringLiteral("The position of the sheet in the budget"))
        .Default(QVariant(1));
    b.Field(QStringLiteral("Version"), TDbFieldType::ftInt32, 10, 0, false,
            QStringLiteral("MultiSheet Version"))
        .Default(QVariant(1));
    // This flag and the next two default to true, so a sheet created with only an ID and a name
    // has all three switched on.
    b.Field(QStringLiteral("GSTCalc"), TDbFieldType::ftBoolean, 0, 0, false,
            QStringLiteral("Enables the GST Calculations"))
        .Default(QVariant(true));
    b.Field(QStringLiteral("LinkTotal"), TDbFieldType::ftBoolean, 0, 0, false,
            QStringLiteral("The Sheet is linked to the totals page"))
        .Default(QVariant(true));
    b.Field(QStringLiteral("GrossEntry"), TDbFieldType::ftBoolean, 0, 0, false,
            QStringLiteral("The entry is in Goss amounts"))
        .Default(QVariant(true));
    b.Field(QStringLiteral("Ent ID"), TDbFieldType::ftInt32, 10, 0, false,
            QStringLiteral("The enterprise ID for the sheet"))
        .Default(QVariant(0));
    b.Index(QStringLiteral("Key1"), TDbIndexDups::idAll)
        .Key(QStringLiteral("Sheet ID"))
        .Key(QStringLiteral("Sheet Name"), TnxKeyFieldKind::kfText, true);
    // Sheets can be found by name but the name is not unique, so a match may return several
    // sheets; the ID is what identifies one.
    b.Index(QStringLiteral("Key2"), TDbIndexDups::idAll)
        .Key(QStringLiteral("Sheet Name"), TnxKeyFieldKind::kfText, true);
    b.Index(QStringLiteral("Key3"), TDbIndexDups::idAll).Key(QStringLiteral("SheetOrder"));
    // Enforces one row per sheet number. If two sheets are added without setting Sheet ID, both
    // take the default 1 and the second is refused here. Key1 also starts with Sheet ID but
    // accepts duplicates, so it cannot replace this index.
    b.Index(QStringLiteral("Key4"), TDbIndexDups::idNone).Key(QStringLiteral("Sheet ID"));
    return b.Finish();
}

// Holds detail lines behind budget figures, each with a unit value, quantities and an optional
// link to another record. All four indices accept duplicates, so several lines may share the same
// category, period and sheet.
TnxDataDictionaryPtr nxcgBudgetWorktables()
{
    TnxDictionaryBuilder b(QStringLiteral("Budget Worktables"));
    // Has no default here although Budget Cell Data gives its Category ID 0, so a worktable line
    // needs its category set explicitly.
    b.Field(QStringLiteral("Category ID"), TDbFieldType::ftInt32, 10, 0, false);
    b.Field(QStringLiteral("SubCategory ID"), TDbFieldType::ftInt32, 10, 0, false)
        .Default(QVariant(0));
    b.Field(QStringLiteral("Period"), TDbFieldType::ftDateTime, 0, 0, false);
    b.Field(QStringLiteral("Sheet ID"), TDbFieldType::ftInt32, 10, 0, false).Default(QVariant(1));
    b.Field(QStringLiteral("Ent ID"), TDbFieldType::ftInt32, 10, 0, false).Default(QVariant(0));
    b.Field(QStringLiteral("Account ID"), TDbFieldType::ftInt32, 10, 0, false).Default(QVariant(0));
    b.Field(QStringLiteral("SubAccount ID"), TDbFieldType::ftInt32, 10, 0, false)
        .Default(QVariant(0));
    // Link Type has no default while the two link IDs start at 0. The IDs mean something only
    // together with the type, which is why Key4 begins with it.
    b.Field(QStringLiteral("Link Type"), TDbFieldType::ftInt32, 10, 0, false);
    b.Field(QStringLiteral("Link ID"), TDbFieldType::ftInt32, 10, 0, false).Default(QVariant(0));
    b.Field(QStringLiteral("Link Sub ID"), TDbFieldType::ftInt32, 10, 0, false)
        .Default(QVariant(0));
    b.Field(QStringLiteral("Comment"), TDbFieldType::ftShortString, 30, 0, false);
    b.Field(QStringLiteral("Unit Value"), TDbFieldType::ftDouble, 0, 0, false);
    b.Field(QStringLiteral("Source"), TDbFieldType::ftInt32, 10, 0, false);
    b.Field(QStringLiteral("Calculated"), TDbFieldType::ftBoolean, 0, 0, false)
        .Default(QVariant(false));
    // Units are stored both as an ID and as a text of up to 6 characters, once for the quantity
    // and again for the calculated quantity. Whoever changes an ID must update the matching text,
    // as nothing here ties them together.
    b.Field(QStringLiteral("Qty Units ID"), TDbFieldType::ftInt32, 10, 0, false);
    b.Field(QStringLiteral("Qty Units"), TDbFieldType::ftShortString, 6, 0, false);
    b.Field(QStringLiteral("Qty Factor"), TDbFieldType::ftDouble, 0, 0, false);
    b.Field(QStringLiteral("Qty"), TDbFieldType::ftDouble, 0, 0, false);
    b.Field(QStringLiteral("Calc Qty Units ID"), TDbFieldType::ftInt32, 10, 0, false);
    b.Field(QStringLiteral("Calc Qty Units"), TDbFieldType::ftShortString, 6, 0, false);
    b.Field(QStringLiteral("Calc Qty"), TDbFieldType::ftDouble, 0, 0, false);
    b.Field(QStringLiteral("Display Units ID"), TDbFieldType::ftInt32, 10, 0, false);
    b.Index(QStringLiteral("Key1"), TDbIndexDups::idAll)
        .Key(QStringLiteral("Category ID"))
        .Key(QStringLiteral("SubCategory ID"))
        .Key(QStringLiteral("Period"))
        .Key(QStringLiteral("Sheet ID"));
    b.Index(QStringLiteral("Key2"), TDbIndexDups::idAll)
        .Key(QStringLiteral("Period"))
        .Key(QStringLiteral("Category ID"))
        .Key(QStringLiteral("SubCategory ID"))
        .Key(QStringLiteral("Sheet ID"))
        .Key(QStringLiteral("Account ID"));
    // Key1 with Ent ID placed in front, so one enterprise's lines can be read in category order.
    // Lines that leave Ent ID alone gather under 0.
    b.Index(QStringLiteral("Key3"), TDbIndexDups::idAll)
        .Key(QStringLiteral("Ent ID"))
        .Key(QStringLiteral("Category ID"))
        .Key(QStringLiteral("SubCategory ID"))
        .Key(QStringLiteral("Period"))
        .Key(QStringLiteral("Sheet ID"));
    b.Index(QStringLiteral("Key4"), TDbIndexDups::idAll)
        .Key(QStringLiteral("Link Type"))
        .Key(QStringLiteral("Link ID"))
        .Key(QStringLiteral("Link Sub ID"))
        .Key(QStringLiteral("Period"))
        .Key(QStringLiteral("Sheet ID"));
    return b.Finish();
}

// Records budget events with a time, an identifier, a user name and a text. Each of the first
// three has its own index, so the log can be read by any of them; searching the event text needs a
// scan.
TnxDataDictionaryPtr nxcgLog_Budgets()
{
    TnxDictionaryBuilder b(QStringLiteral("Log_Budgets"));
    // The three text columns allow up to 60 + 40 + 255 = 355 characters. Variable records avoid
    // reserving that full width for every short entry.
    b.VariableRecords();
    b.Field(QStringLiteral("EventDateTime"), TDbFieldType::ftDateTime, 0, 0, false);
    b.Field(QStringLiteral("DataIdentifier"), TDbFieldType::ftShortString, 60, 0, false);
    b.Field(QStringLiteral("Username"), TDbFieldType::ftShortString, 40, 0, false);
    b.Field(QStringLiteral("Event"), TDbFieldType::ftShortString, 255, 0, false);
    // Duplicates must be accepted, since two events can carry the same timestamp.
    b.Index(QStringLiteral("keyEventDateTime"), TDbIndexDups::idAll)
        .Key(QStringLiteral("EventDateTime"));
    b.Index(QStringLiteral("keyDataIdentifier"), TDbIndexDups::idAll)
        .Key(QStringLiteral("DataIdentifier"));
    b.Index(QStringLiteral("keyUsername"), TDbIndexDups::idAll).Key(QStringLiteral("Username"));
    return b.Finish();
}
