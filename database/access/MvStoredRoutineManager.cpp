/*
 * Holds a table of the dataset's stored routines with their parameters, and uses it to turn a
 * routine name and a plain list of values into a ready parameterised function or procedure object.
 * RegisterAllStoredRoutines copies the table into the one manager, under lower-case names, and has
 * to run before a routine is asked for. A request then looks the name up, creates the object with
 * the current temporary alias and gives each parameter the value at its position in the list. The
 * routines and the alias are shared state behind one mutex; database work happens outside that
 * lock.
 */
#include "database/access/MvStoredRoutineManager.h"

#include "database/access/ADatabaseProvider.h"
#include "platform/db/DbTypes.h"

namespace {

using enum TFieldType;
// The three short names stand as the second element of each row in the table below, so that a row
// with few parameters fits on one line.
constexpr TStoredRoutineKind F = TStoredRoutineKind::srkFunction;
constexpr TStoredRoutineKind P = TStoredRoutineKind::srkProcedure;
constexpr TStoredRoutineKind S = TStoredRoutineKind::srkScalar;

// Declares a parameter whose value the caller supplies. The name is read as Latin-1, so a
// character outside that set in the literal would come out as different characters.
TStoredRoutineParamDecl In(const char* aName, TFieldType aType)
{
    return {QString::fromLatin1(aName), aType, TParamType::ptInput};
}

// Declares a parameter that the routine fills. It still takes up a position in the caller's value
// list, because Get counts it like an input.
TStoredRoutineParamDecl Out(const char* aName, TFieldType aType)
{
    return {QString::fromLatin1(aName), aType, TParamType::ptOutput};
}

// The routines of the dataset, grouped by the prefix of their names. The kind says how the
// program runs each one; for a routine that nothing in the program runs yet it follows the
// routine's shape (output parameters or a writing verb make a procedure).
QList<TStoredRoutineInfo> BuildCatalogue()
{
    // The order of the parameters in a row is part of the contract with callers, since values are
    // matched by position and not by name. Swapping two parameters here hands each the other's
    // value without an error. An output in front counts too: UAC_Role_Clone begins with aRoleID,
    // so a caller must put a placeholder there and aRoleName comes second. Names must differ by
    // more than upper and lower case, or AddRoutine throws during registration. The order of the
    // rows themselves has no effect on lookup.
    return {
        // General: measurement units, options, properties, currency format, unit conversion, crops,
        // weather, dates.
        {"A_MeasUnit_GetAll", F, {}},
        {"Opt_Get", F, {In("aSection", ftString), In("aName", ftString)}},
        {"Opt_Write", P, {In("aSection", ftString), In("aName", ftString), In("aValue", ftString)}},
        {"Common_GetPropertyIDForPaddockID",
         P,
         {In("aPaddockID", ftInteger), Out("aPropertyID", ftInteger)}},
        {"Company_CurrencyFormat_Get", F, {In("aID", ftInteger)}},
        {"Company_CurrencyFormat_Update",
         P,
         {In("aID", ftInteger), In("aCurrencyString", ftWideString),
          In("aCurrencyFormat", ftInteger), In("aCurrencyDecimals", ftInteger),
          In("aThousandSeparator", ftWideString), In("aDecimalSeparator", ftWideString),
          In("aNegCurrFormat", ftInteger)}},
        {"Units_Convert",
         P,
         {In("aSourceValue", ftFloat), In("aSourceUnitID", ftInteger), In("aDestUnitID", ftInteger),
          Out("aDestValue", ftFloat)}},
        {"Crop_MoveActivitiesToSubPaddocks", P, {In("paddock_id", ftInteger)}},
        {"Crop_Plant_UpdateSeasonVariety",
         P,
         {In("aSeasonID", ftInteger), In("aPaddocks", ftString)}},
        {"Weather_MonthlyRainfall",
         F,
         {In("date_from", ftDateTime), In("date_to", ftDateTime), In("paddock_ids", ftString)}},
        {"DateTimeAdd", S, {In("dateval", ftDateTime), In("addval", ftFloat)}},
        // Permitted companies (guest access).
        {"CoPermitted_Exists", F, {In("code_str", ftString)}},
        {"CoPermitted_GetAll", F, {}},
        {"CoPermitted_Delete", P, {In("a_code", ftString)}},
        {"CoPermitted_Insert", P, {In("a_code", ftString)}},
        {"CoPermitted_Update", P, {In("a_id", ftInteger), In("a_code", ftString)}},
        // Dataset semaphores.
        {"Semaphore_Exists",
         F,
         {In("s_type", ftSmallint), In("s_str", ftString), In("s_acct_id", ftWord),
          In("s_subacct_id", ftWord), In("s_slot", ftWord), In("s_group", ftWord),
          In("s_instance_id", ftGuid)}},
        {"Semaphore_Insert",
         P,
         {In("s_type", ftSmallint), In("s_str", ftString), In("s_acct_id", ftWord),
          In("s_subacct_id", ftWord), In("s_slot", ftWord), In("s_group", ftWord),
          In("s_instance_id", ftGuid), Out("sem_id", ftInteger)}},
        {"Semaphore_Prep",
         P,
         {In("s_type", ftSmallint), In("s_str", ftString), In("s_acct_id", ftWord),
          In("s_subacct_id", ftWord), In("s_slot", ftWord), In("s_group", ftWord),
          In("s_instance_id", ftGuid), Out("sem_id", ftInteger)}},
        {"SemaphoreUser_Set", P, {In("sem_id", ftInteger), In("user_id", ftInteger)}},
        {"Semaphore_Delete", P, {In("sem_id", ftInteger)}},
        // User access control.
        {"UAC_AccessItemDataFunction_ForAccessItemID", F, {In("aAccessItemID", ftInteger)}},
        {"UAC_AccessItemDataList_ForAccessItemID", F, {In("aAccessItemID", ftInteger)}},
        {"UAC_AccessItemProxyItems_GetAll", F, {}},
        {"UAC_AccessItemSet_GetAll", F, {}},
        {"UAC_AccessItemSet_GetSetID", F, {In("aSetName", ftString)}},
        {"UAC_AccessItem_AllOrdered", F, {}},
        {"UAC_AccessItem_Get", F, {In("aAccessItemID", ftInteger)}},
        {"UAC_AccessItem_GetAccessItemID", F, {In("aAccessItemName", ftString)}},
        {"UAC_AccessItem_GetForSetID", F, {In("aSetID", ftInteger)}},
        {"UAC_GetAllRoles", F, {}},
        {"UAC_GetDataValues_MappingProjects", F, {}},
        {"UAC_PermissionData_ForPermission",
         F,
         {In("aRoleID", ftInteger), In("aAccessItemID", ftInteger)}},
        {"UAC_Permission_Get", F, {In("aRoleID", ftInteger), In("aAccessItemID", ftInteger)}},
        {"UAC_Role_Get", F, {In("aRoleID", ftInteger)}},
        {"UAC_Role_GetRoleID", F, {In("aRoleName", ftString)}},
        {"UAC_UACConfig_Get", F, {}},
        {"UAC_UserRole_GetForRole", F, {In("aRoleID", ftInteger)}},
        {"UAC_UserRole_GetForUser", F, {In("aUserID", ftInteger)}},
        {"UAC_AccessItemData_Delete", P, {In("aAccessItemID", ftInteger)}},
        {"UAC_AccessItemSetLink_DeleteForAccessItem", P, {In("aAccessItemID", ftInteger)}},
        {"UAC_AccessItemSetLink_Insert",
         P,
         {In("aAccessItemID", ftInteger), In("aSetID", ftInteger)}},
        {"UAC_AccessItemSet_Add",
         P,
         {Out("aSetID", ftInteger), In("aSetName", ftString), In("aModuleID", ftInteger),
          In("aRank", ftInteger)}},
        {"UAC_AccessItemSet_Delete", P, {In("aSetID", ftInteger)}},
        {"UAC_AccessItemSet_Insert",
         P,
         {In("aSetName", ftString), In("aModuleID", ftInteger), In("aRank", ftInteger)}},
        {"UAC_AccessItemSet_Update",
         P,
         {In("aSetID", ftInteger), In("aSetName", ftString), In("aModuleID", ftInteger),
          In("aRank", ftInteger)}},
        {"UAC_AccessItem_Add",
         P,
         {Out("aAccessItemID", ftInteger), In("aAccessItemName", ftString),
          In("aAccessItemType", ftInteger), In("aRelevantAccessTypes", ftLargeint),
          In("aRank", ftInteger), In("aAccessItemSetID", ftInteger)}},
        {"UAC_AccessItem_Delete", P, {In("aAccessItemID", ftInteger)}},
        {"UAC_AccessItem_Insert",
         P,
         {In("aAccessItemName", ftString), In("aAccessItemType", ftInteger),
          In("aRelevantAccessTypes", ftLargeint), In("aRank", ftInteger)}},
        {"UAC_AccessItem_Remove", P, {In("aAccessItemID", ftInteger)}},
        {"UAC_AccessItem_Update",
         P,
         {In("aAccessItemID", ftInteger), In("aAccessItemName", ftString),
          In("aAccessItemType", ftInteger), In("aRelevantAccessTypes", ftLargeint),
          In("aRank", ftInteger)}},
        {"UAC_PermissionData_Delete",
         P,
         {In("aRoleID", ftInteger), In("aAccessItemID", ftInteger), In("aDataValueID", ftInteger)}},
        {"UAC_PermissionData_DeleteForAccessItem", P, {In("aAccessItemID", ftInteger)}},
        {"UAC_PermissionData_DeleteForRole", P, {In("aRoleID", ftInteger)}},
        {"UAC_PermissionData_DeleteFromAllRoles",
         P,
         {In("aAccessItemID", ftInteger), In("aDataValueID", ftInteger)}},
        {"UAC_PermissionData_Insert",
         P,
         {In("aRoleID", ftInteger), In("aAccessItemID", ftInteger), In("aDataValueID", ftInteger),
          In("aAccessTypes", ftLargeint)}},
        {"UAC_PermissionData_Update",
         P,
         {In("aRoleID", ftInteger), In("aAccessItemID", ftInteger), In("aDataValueID", ftInteger),
          In("aAccessTypes", ftLargeint)}},
        {"UAC_Permission_CloneRole",
         P,
         {In("aNewRoleID", ftInteger), In("aExistingRoleID", ftInteger)}},
        {"UAC_Permission_DeleteForAccessItem", P, {In("aAccessItemID", ftInteger)}},
        {"UAC_Permission_DeleteForRole", P, {In("aRoleID", ftInteger)}},
        {"UAC_Permission_Insert",
         P,
         {In("aRoleID", ftInteger), In("aAccessItemID", ftInteger),
          In("aAccessTypes", ftLargeint)}},
        {"UAC_Permission_Update",
         P,
         {In("aRoleID", ftInteger), In("aAccessItemID", ftInteger),
          In("aAccessTypes", ftLargeint)}},
        {"UAC_Permission_Write",
         P,
         {In("aRoleID", ftInteger), In("aAccessItemID", ftInteger),
          In("aAccessTypes", ftLargeint)}},
        {"UAC_QvModule_GetAll", P, {}},
        {"UAC_Role_Clone",
         P,
         {Out("aRoleID", ftInteger), In("aRoleName", ftString), In("aRoleDescription", ftString),
          In("aRoleRank", ftInteger), In("aTemplateRoleID", ftInteger),
          In("aIsTemplateRole", ftBoolean)}},
        {"UAC_Role_Delete", P, {In("aRoleID", ftInteger)}},
        {"UAC_Role_Insert",
         P,
         {In("aRoleName", ftString), In("aRoleDescription", ftString), In("aIsEnabled", ftBoolean),
          In("aIsTemplate", ftBoolean), In("aFlags", ftInteger), In("aRank", ftInteger)}},
        {"UAC_Role_Remove", P, {In("aRoleID", ftInteger)}},
        {"UAC_UACConfig_SetProperty",
         P,
         {In("aPropName", ftString), In("aPropValue", ftString), Out("aResultMsg", ftString)}},
        {"UAC_UpdateRole",
         P,
         {In("aRoleID", ftInteger), In("aRoleName", ftString), In("aRoleDescription", ftString),
          In("aIsEnabled", ftBoolean), In("aIsTemplate", ftBoolean), In("aFlags", ftInteger)}},
        {"UAC_UserRole_DeleteForUser", P, {In("aUserID", ftInteger)}},
        {"UAC_UserRole_Insert", P, {In("aUserID", ftInteger), In("aRoleID", ftInteger)}},
        // Inventory and storages.
        {"Inv_Produce_QuantityAtDate",
         P,
         {In("aStorageID", ftInteger), In("aAtDate", ftDateTime), Out("aQuantity", ftFloat)}},
        {"Inv_StrgH_EventQuantityForInterval",
         F,
         {In("aStorageID", ftInteger), In("aEventID", ftInteger), In("aStartDate", ftDateTime),
          In("aEndDate", ftDateTime)}},
        {"Inv_StrgH_GetLatestEventForInterval",
         P,
         {In("aStorageID", ftInteger), In("aEventTypeID", ftInteger), In("aFromDate", ftDateTime),
          In("aToDate", ftDateTime), Out("aEventDate", ftDateTime), Out("aQuantity", ftFloat)}},
        {"StoragesInventory_Get", F, {In("aPropertyID", ftInteger)}},
        // Notes and note tags.
        {"PNoteTag_Insert",
         P,
         {In("a_name", ftWideString), In("a_module", ftInteger), Out("tag_id", ftInteger)}},
        {"PNoteTag_Update",
         P,
         {In("a_id", ftInteger), In("a_name", ftWideString), In("a_module", ftInteger)}},
        {"PNoteTag_Delete", P, {In("a_id", ftInteger)}},
        {"PNoteTags_GetAll", F, {}},
        {"PNoteTags_GetByNoteID", F, {In("a_noteid", ftInteger)}},
        {"PNotesText_Insert",
         P,
         {In("a_title", ftWideString), In("a_data", ftWideMemo), In("a_uid_create", ftInteger),
          In("a_tagid", ftInteger), Out("a_noteid", ftInteger), Out("created", ftDateTime)}},
        {"PNotesText_Update",
         P,
         {In("a_note_id", ftWideString), In("a_title", ftWideString), In("a_data", ftWideMemo),
          In("a_uid_modify", ftInteger), Out("last_updated", ftDateTime)}},
        {"PNotesText_Delete", P, {In("a_id", ftInteger)}},
        {"PNotesText_Get", F, {In("a_noteid", ftInteger)}},
        {"PNotesText_GetAll", F, {}},
        {"PNotesTag_Get", F, {In("a_id", ftInteger)}},
        // Object identifiers.
        {"ObjectID_Delete", P, {In("aObjectID", ftInteger)}},
        {"ObjectID_GetID",
         P,
         {In("aObjectName", ftString), In("aObjectType", ftInteger), Out("aObjectID", ftInteger)}},
        {"ObjectID_Insert",
         P,
         {In("aObjectName", ftString), In("aObjectType", ftInteger), Out("aObjectID", ftInteger)}},
        {"ObjectID_RenameObject", P, {In("aObjectID", ftInteger), In("aNewObjectName", ftString)}},
        // Mapping.
        {"QvMap_CloneAttachments", P, {In("aSourcePath", ftString), In("aDestPath", ftString)}},
        {"QvMap_UpdateAttachments", P, {In("aSourcePath", ftString), In("aDestPath", ftString)}},
        {"Map_GetAllWebLayers", F, {}},
        {"Map_GetAllWebLayerLocations", F, {}},
        // Livestock.
        {"Lstk_Mobs_LocationsFromDate",
         F,
         {In("animal_id", ftInteger), In("event_id", ftInteger), In("at_date", ftDateTime)}},
        {"Lstk_Mobs_LocationsFromDate_With_Paddocks",
         F,
         {In("animal_id", ftInteger), In("event_id", ftInteger), In("at_date", ftDateTime)}},
        {"Lstk_Mobs_ValidateFutureLocations",
         F,
         {In("animal_id", ftInteger), In("event_id", ftInteger), In("event_date", ftDateTime),
          In("prev_event_date", ftDateTime)}},
        {"Lstk_Mobs_FeedDemand_Events",
         F,
         {In("date_from", ftDateTime), In("date_to", ftDateTime), In("class_ids", ftString),
          In("paddock_ids", ftString)}},
        {"Lstk_Mobs_AnimalClassHistory",
         F,
         {In("from_date", ftDateTime), In("to_date", ftDateTime)}},
        {"Lstk_Mobs_FeedDemand_Classes_Events",
         F,
         {In("date_from", ftDateTime), In("date_to", ftDateTime), In("class_ids", ftString),
          In("paddock_ids", ftString)}},
        {"Lstk_Indiv_FeedDemandEvents",
         F,
         {In("date_from", ftDateTime), In("date_to", ftDateTime), In("class_ids", ftString),
          In("paddock_ids", ftString)}},
        {"Lstk_Indiv_AnimalClassHistory",
         F,
         {In("from_date", ftDateTime), In("to_date", ftDateTime)}},
        {"Lstk_Indiv_AnimalClassNumbersHistory",
         F,
         {In("from_date", ftDateTime), In("to_date", ftDateTime)}},
        {"Lstk_Indiv_PaddockHistory", F, {In("from_date", ftDateTime), In("to_date", ftDateTime)}},
        {"Lstk_Indiv_PaddockNumbersHistory",
         F,
         {In("from_date", ftDateTime), In("to_date", ftDateTime)}},
        {"Lstk_Indiv_AnimalClassClosingNumbers",
         F,
         {In("at_date", ftDateTime), In("createHistTable", ftBoolean)}},
        {"Lstk_Indiv_NumbersHistory", F, {In("date_from", ftDateTime), In("date_to", ftDateTime)}},
        {"Lstk_Indiv_PaddockAsAtDate",
         F,
         {In("as_at_date", ftDateTime), In("animal_id", ftInteger)}},
        // Dashboard gadgets: their values begin at position 1 of the value list.
        {"gadget_GetAnimalsMobs", F, {In("at_date", ftDateTime)}, 1},
        {"gadget_Property_GetMobAnimalCount",
         F,
         {In("aPropertyId", ftInteger), In("at_date", ftDateTime)},
         1},
        {"gadget_Paddock_GetMobAnimalCount",
         F,
         {In("aPaddockId", ftInteger), In("at_date", ftDateTime)},
         1},
        // Financial.
        {"Fin_Account_Get", F, {In("aAccountID", ftInteger)}},
        {"Fin_Account_GetSubAccounts", F, {In("aAccountID", ftInteger)}},
        {"Fin_Account_CreateAccOptForSub",
         P,
         {In("aAccountID", ftInteger), In("aSubAccountID", ftInteger)}},
        {"Fin_Cat_GetAll", F, {}},
        {"Fin_Cat_GetSubs", F, {In("aCatID", ftInteger)}},
        {"Fin_Cat_Insert",
         P,
         {In("aCode", ftInteger), In("aGroupCode", ftInteger), In("aType", ftInteger),
          In("aName", ftString), In("aGSTRateID", ftInteger), Out("aCatID", ftInteger),
          Out("aSubCatID", ftInteger)}},
        {"Fin_Ent_LinkedCodeForSubCat",
         P,
         {In("aSubCategoryID", ftInteger), Out("aEntCode", ftInteger)}},
        {"Fin_Ent_LinkedIDForSubCat",
         P,
         {In("aSubCategoryID", ftInteger), Out("aEntID", ftInteger)}},
        {"Fin_SubAccount_Get", F, {In("aSubAccountID", ftInteger)}},
        {"Fin_Trans_GetInvoice",
         F,
         {In("aAccountID", ftInteger), In("aSubAccountID", ftInteger), In("aPeriod", ftDateTime),
          In("aTransNum", ftInteger)}},
        {"Fin_AccountOutstandingInvoices",
         F,
         {In("aAccountID", ftInteger), In("aPeriod", ftDateTime)}},
        {"Fin_AccountOutstandingAndCurrentInvoices",
         F,
         {In("aAccountID", ftInteger), In("aPeriod", ftDateTime)}},
        {"Fin_AccountAllInvoices", F, {In("aAccountID", ftInteger), In("aPeriod", ftDateTime)}},
        {"Fin_Trans_WriteLinkedAccountPayment",
         P,
         {In("aAccountID", ftInteger), In("aSubAccountID", ftInteger), In("aPeriod", ftDateTime),
          In("aSourceAccountID", ftInteger), In("aSourceTransType", ftInteger),
          In("aAmount", ftFloat), In("aDate", ftDateTime), In("aCategoryID", ftInteger),
          In("aSubCategoryID", ftInteger), In("aEnterpriseID", ftInteger), In("aRef", ftString),
          In("aDissectComment", ftString), In("aTransComment", ftString),
          In("aTaxRateID", ftInteger), In("aTaxClaimable", ftFloat), Out("aTransNum", ftInteger),
          Out("aSourceTransNum", ftInteger)}},
        {"Fin_Trans_WriteInvoiceWithDissection",
         P,
         {In("aAccountID", ftInteger), In("aSubAccountID", ftInteger), In("aPeriod", ftDateTime),
          In("aAmount", ftFloat), In("aDate", ftDateTime), In("aDueDate", ftDateTime),
          In("aReference", ftString), In("aTransComment", ftString),
          In("aDissectComment", ftString), In("aCategoryID", ftInteger),
          In("aSubCategoryID", ftInteger), In("aEnterpriseID", ftInteger),
          In("aTaxRateID", ftInteger), In("aTaxClaimable", ftFloat), Out("aTransNum", ftInteger)}},
        {"Fin_Trans_WriteWithDissection",
         P,
         {In("aAccountID", ftInteger), In("aSubAccountID", ftInteger), In("aPeriod", ftDateTime),
          In("aAmount", ftFloat), In("aDate", ftDateTime), In("aDueDate", ftDateTime),
          In("aTransComment", ftString), In("aTransType", ftInteger), In("aReference", ftString),
          In("aSource", ftInteger), In("aDissectComment", ftString), In("aCategoryID", ftInteger),
          In("aSubCategoryID", ftInteger), In("aEnterpriseID", ftInteger),
          In("aTaxRateID", ftInteger), In("aTaxClaimable", ftFloat), Out("aTransNum", ftInteger)}},
        {"Fin_Trans_WriteTransferWithDissections",
         P,
         {In("aAccountID", ftInteger),     In("aSubAccountID", ftInteger),
          In("aPeriod", ftDateTime),       In("aTransType", ftInteger),
          In("aAmount", ftFloat),          In("aDate", ftDateTime),
          In("aDueDate", ftDateTime),      In("aReference", ftString),
          In("aTransComment", ftString),   In("aDissectComment", ftString),
          In("aCategoryID", ftInteger),    In("aSubCategoryID", ftInteger),
          In("aEnterpriseID", ftInteger),  In("aTaxRateID", ftInteger),
          In("aTaxClaimable", ftFloat),    In("aLinkAcctID", ftInteger),
          In("aLinkSubAcctID", ftInteger), In("aLinkTransType", ftInteger),
          In("aLinkComment", ftString),    In("aLinkDueDate", ftDateTime),
          Out("aTransNum", ftInteger),     Out("aLinkTransNum", ftInteger)}},
        {"Fin_Trans_TransPaymentsApplied",
         F,
         {In("aAccountID", ftInteger), In("aSubAccountID", ftInteger), In("aPeriod", ftDateTime),
          In("aTransNum", ftInteger)}},
        {"Fin_Trans_TaxPeriodCleared",
         F,
         {In("aAccountID", ftInteger), In("aSubAccountID", ftInteger), In("aPeriod", ftDateTime),
          In("aTransNum", ftInteger)}},
        {"Fin_Trans_DissectionsForUnpaidAndCurrentInvoice",
         F,
         {In("accountid", ftInteger), In("subacctid", ftInteger), In("per", ftDateTime)}},
        {"Fin_Trans_DissectionsForInvoice",
         F,
         {In("accountid", ftInteger), In("subacctid", ftInteger), In("per", ftDateTime),
          In("transnum", ftInteger)}},
        {"Fin_Trans_DissectionsForInvoice_WithPaymentTotals",
         F,
         {In("accountid", ftInteger), In("subacctid", ftInteger), In("per", ftDateTime),
          In("transnum", ftInteger)}},
        {"Fin_Trans_UnappliedTransPaymentsForSubAcct",
         F,
         {In("accountid", ftInteger), In("subacctid", ftInteger), In("aperiod", ftDateTime)}},
        {"Fin_Trans_UnappliedAndCurrentTransPaymentsForSubAcct",
         F,
         {In("accountid", ftInteger), In("subacctid", ftInteger), In("aperiod", ftDateTime)}},
        {"Fin_Trans_OpenForSubAcct",
         F,
         {In("accountid", ftInteger), In("subacctid", ftInteger), In("aper", ftDateTime)}},
        {"Fin_Trans_OpenOrPaidForSubAcct",
         F,
         {In("accountid", ftInteger), In("subacctid", ftInteger), In("aper", ftDateTime)}},
        {"Fin_Trans_PaidDissectionsForInvoice",
         F,
         {In("accountid", ftInteger), In("subacctid", ftInteger), In("per", ftDateTime),
          In("transnum", ftInteger)}},
        {"Fin_Trans_PaymentsToInvoice",
         F,
         {In("accountid", ftInteger), In("subacctid", ftInteger), In("per", ftDateTime),
          In("transnum", ftInteger)}},
        {"Fin_Trans_PaymentsToInvoiceDistinct",
         F,
         {In("accountid", ftInteger), In("subacctid", ftInteger), In("per", ftDateTime),
          In("transnum", ftInteger)}},
        {"Fin_Trans_AppliedFromPayment",
         F,
         {In("accountid", ftInteger), In("subacctid", ftInteger), In("per", ftDateTime),
          In("transnum", ftInteger)}},
        {"Fin_Trans_UnappliedPaymentsForSubacct",
         F,
         {In("accountid", ftInteger), In("subacctid", ftInteger)}},
        {"Fin_Trans_UnappliedPaymentCalculatedForTrans",
         S,
         {In("accountID", ftInteger), In("subacctid", ftInteger), In("per", ftDateTime),
          In("transnum", ftInteger)}},
        {"Fin_Trans_GrossedUpPayment",
         S,
         {In("accountID", ftInteger), In("subacctid", ftInteger), In("period", ftDateTime),
          In("transnum", ftInteger), In("payment", ftFloat)}},
        {"Fin_Trans_WriteUnappliedPayment",
         P,
         {In("accountid", ftInteger), In("subacctid", ftInteger), In("per", ftDateTime),
          In("transnum", ftInteger), In("amount", ftFloat)}},
        {"Fin_Trans_WriteUnappliedPaymentCalculated",
         P,
         {In("accountid", ftInteger), In("subacctid", ftInteger), In("per", ftDateTime),
          In("transnum", ftInteger)}},
        {"Fin_Trans_WritePayment",
         P,
         {In("accountID", ftInteger), In("subacctid", ftInteger), In("per", ftDateTime),
          In("transnum", ftInteger), In("to_period", ftDateTime), In("to_transnum", ftInteger),
          In("payment", ftFloat), Out("remainder", ftFloat), Out("debug_val", ftFloat)}},
        {"Fin_Trans_WriteOnePaymentRecord",
         P,
         {In("accountID", ftInteger), In("subacctid", ftInteger), In("per", ftDateTime),
          In("transnum", ftInteger), In("to_period", ftDateTime), In("to_transnum", ftInteger),
          In("to_dissectcount", ftInteger), In("amount", ftFloat)}},
        {"Fin_Trans_WriteClosedCalculated",
         P,
         {In("accountid", ftInteger), In("subacctid", ftInteger), In("per", ftDateTime),
          In("transnum", ftInteger)}},
        {"Fin_Trans_WriteClosedCalculatedTransPayment",
         P,
         {In("accountid", ftInteger), In("subacctid", ftInteger), In("per", ftDateTime),
          In("transnum", ftInteger)}},
        {"Fin_Trans_DeletePayment",
         P,
         {In("accountid", ftInteger), In("subacctid", ftInteger), In("per", ftDateTime),
          In("transnum", ftInteger)}},
        {"Fin_Trans_DeletePaymentToInvoice",
         P,
         {In("aAccountID", ftInteger), In("aSubAccountID", ftInteger),
          In("aInvoicePeriod", ftDateTime), In("aPaymentPeriod", ftDateTime),
          In("aInvoiceTransNum", ftInteger), In("aPaymentTransNum", ftInteger)}},
        {"Fin_Trans_DeletePaymentsToInvoice",
         P,
         {In("accountid", ftInteger), In("subacctid", ftInteger), In("per", ftDateTime),
          In("transnum", ftInteger)}},
        {"Fin_Trans_DeletePaymentsToInvoiceDissection",
         P,
         {In("accountid", ftInteger), In("subacctid", ftInteger), In("per", ftDateTime),
          In("transnum", ftInteger), In("dissectcount", ftInteger)}},
        {"Fin_Trans_AgedBalances",
         F,
         {In("accountID", ftInteger), In("subAcctID", ftInteger), In("agedDate", ftDateTime),
          In("terms", ftInteger), In("futurePeriod", ftBoolean)}},
        {"Fin_Trans_AgedBalances_For_Account",
         F,
         {In("accountID", ftInteger), In("agedDate", ftDateTime), In("futurePeriod", ftBoolean)}},
        {"Fin_Trans_TotalUnappliedPaymentsForSubAcct",
         F,
         {In("accountID", ftInteger), In("subAcctID", ftInteger), In("currentPeriod", ftDateTime)}},
        {"Fin_Trans_TotalOpenForSubAcct",
         F,
         {In("accountid", ftInteger), In("subacctid", ftInteger), In("aper", ftDateTime)}},
        {"Fin_Trans_HasUnappliedWithOpenForAccount",
         F,
         {In("accountID", ftInteger), In("currentPeriod", ftDateTime)}},
        {"Fin_Trans_UnfinalisedSubAccts", F, {In("accountid", ftInteger)}},
        {"Fin_Trans_OIStatus",
         F,
         {In("accountID", ftInteger), In("subacctID", ftInteger), In("per", ftDateTime),
          In("transnum", ftInteger)}},
        {"Fin_Trans_OIStatusAsAtDate",
         F,
         {In("accountID", ftInteger), In("subacctID", ftInteger), In("per", ftDateTime),
          In("transnum", ftInteger), In("closingDate", ftDateTime)}},
        {"Fin_Trans_UnClearedOpeningBalance",
         F,
         {In("accountid", ftInteger), In("subacctid", ftInteger), In("per", ftDateTime)}},
        {"Fin_Trans_CurrentPeriodForOIAcct", F, {In("accountid", ftInteger)}},
        {"Fin_Trans_InvoiceToPaymentsSimple",
         F,
         {In("accountID", ftInteger), In("subacctID", ftInteger), In("per", ftDateTime),
          In("transnum", ftInteger)}},
        {"Fin_Trans_PaymentsToInvoiceSimple",
         F,
         {In("accountID", ftInteger), In("subacctID", ftInteger), In("per", ftDateTime),
          In("transnum", ftInteger)}},
        {"Fin_Account_CloneAgedToOI",
         P,
         {In("accountid", ftInteger), In("nameprefix", ftWideString), Out("newacctid", ftInteger)}},
        {"Fin_SubAccount_CloneAgedToOI",
         P,
         {In("accountid", ftInteger), In("subacctid", ftInteger), In("toacctid", ftInteger),
          Out("newsubacctid", ftInteger)}},
        {"Fin_Account_FirstOIPeriod", F, {}},
        {"Fin_Trans_BalTransForPeriodBeforeDate",
         F,
         {In("aAccountID", ftInteger), In("aSubAccountID", ftInteger), In("aPeriod", ftDateTime),
          In("aRepDate", ftDateTime)}},
        {"Fin_Ratio_InitRecords", P, {In("acctType", ftInteger)}},
        {"Fin_Ratio_MovementRecords",
         F,
         {In("acctID", ftInteger), In("subacctID", ftInteger), In("aStart", ftDateTime),
          In("aFinish", ftDateTime)}},
        {"Fin_Ratio_BankAccounts", F, {In("acctIDs", ftString)}},
        {"Fin_Ratio_SubAccounts", F, {In("acctTypes", ftString)}},
        {"Fin_Ratio_AssetLiabilitiesBal",
         F,
         {In("acctTypes", ftString), In("assetType", ftDateTime), In("finDate", ftDateTime),
          In("openRec", ftBoolean)}},
        {"Fin_Ratio_OtherIncome",
         F,
         {In("aCMC", ftString), In("aStartDate", ftDateTime), In("aFinDate", ftDateTime),
          In("aGST", ftInteger)}},
        {"Fin_Ratio_AllRatios", F, {}},
        {"Fin_Ratio_ProfitRatio", F, {}},
        {"Fin_Ratio_InsertProfitRatio",
         P,
         {In("aParentID", ftString), In("aID", ftString), In("aComment", ftString)}},
        {"Fin_Ratio_DeleteProfitRatio", P, {}},
        {"Fin_GetPhysTransForPeriod",
         F,
         {In("aIDs", ftString), In("aStartDate", ftDateTime), In("aFinDate", ftDateTime)}},
    };
}

// Kept apart from the lookup, and marked as not returning, so that Routine needs no result for the
// path on which the name is missing. The message does not carry the name that was asked for.
[[noreturn]] void RaiseNoSuchRoutine()
{
    // Callers that want to tell the user which routine was missing have to add the name themselves
    // when they catch this.
    throw EMvException(QStringLiteral("No such stored routine"));
}

// The value list's element as a parameter value. A pointer or an object cannot be bound to a
// parameter; the ordinals are those the run time gives the two kinds.
QVariant GetVariant(const QVariant& aValue)
{
    // The decision rests on the type stored in the variant, not on its content. An empty variant
    // has no type flags and an unknown type id, so it passes both pointer tests and leaves through
    // the default case unchanged, which lets a caller pass an empty value for a parameter.
    const QMetaType type = aValue.metaType();
    if (type.flags() & QMetaType::PointerToQObject)
        throw EMvException(QStringLiteral("GetVariant: Unhandled variant type %1").arg(7));
    // This test has to come after the one for QObject pointers: such a pointer is a pointer as
    // well, and would be reported here with number 5 instead of 7. The void pointer is also
    // checked by its type id.
    if ((type.flags() & QMetaType::IsPointer) || type.id() == QMetaType::VoidStar)
        throw EMvException(QStringLiteral("GetVariant: Unhandled variant type %1").arg(5));
    // Only single characters and single-precision numbers change type here. Strings, integers,
    // dates and the rest go through as they came; the declared field type plays no part in this
    // step.
    switch (type.id()) {
    // A QChar becomes a string of length one, so that a text parameter receives text and not a
    // separate character type.
    case QMetaType::QChar:
        return QString(aValue.toChar());
    // The three 8-bit types hold a number as far as the variant is concerned, so they need an
    // explicit step to become text.
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::UChar:
        // The number is taken as a Latin-1 code: 65 gives the string "A", and an unsigned 233
        // gives "é". On a platform where char is signed the cast makes 233 negative, but
        // fromLatin1 reads it back as an unsigned byte, so the character is the same. A caller who
        // means a small number must therefore pass an int, not a char type.
        return QString(QChar::fromLatin1(char(aValue.toInt())));
    // Widening to double keeps the value that the float really held and adds no precision: 0.5f
    // stays 0.5, while 0.1f arrives as about 0.100000001, not as 0.1. Callers for whom that
    // matters should pass a double.
    case QMetaType::Float:
        return aValue.toDouble();
    // The value is returned with its type intact, including types that have no match among the
    // field types; no conversion or check is made for those here.
    default:
        return aValue;
    }
}

} // namespace

// Gives access to the table itself, independent of the manager: clearing the manager's routines or
// adding to them does not alter this list.
const QList<TStoredRoutineInfo>& StoredRoutineCatalogue()
{
    // Built on the first call and once only, as the language guarantees for a local static even
    // when several threads arrive together. The reference returned stays valid until the program's
    // static objects are destroyed.
    static const QList<TStoredRoutineInfo> catalogue = BuildCatalogue();
    return catalogue;
}

// The single manager is created on first use, so code that runs during static initialisation can
// reach it too. It starts without the catalogue's routines; creating it does not register them.
TMvStoredRoutineManager& TMvStoredRoutineManager::Instance()
{
    static TMvStoredRoutineManager instance;
    return instance;
}

// The count is right at the moment of the call only, because the lock is released on return.
// RegisterAllStoredRoutines uses it to see whether there is anything in the manager yet.
int TMvStoredRoutineManager::RoutineCount() const
{
    std::lock_guard lock(fMutex);
    // The container's size type is wider than int, hence the explicit cast.
    return int(fStoredRoutines.size());
}

// Stores a copy of the description, so the caller's object may be changed or destroyed afterwards.
// Names are compared without regard to case, and a second routine with the same name is refused
// instead of replacing the first.
void TMvStoredRoutineManager::AddRoutine(const TStoredRoutineInfo& aRoutine)
{
    std::lock_guard lock(fMutex);
    // The lower-case form serves as the key only; the description keeps the original spelling.
    // "Opt_Get" is stored under "opt_get", and a later request for "OPT_GET" finds it and gets the
    // name back as "Opt_Get".
    const QString key = aRoutine.RoutineName.toLower();
    // Without this test the insert would silently overwrite the earlier description, and callers
    // would have their values matched to another parameter list. The throw leaves the container as
    // it was, and the guard releases the mutex on the way out.
    if (fStoredRoutines.contains(key))
        throw EMvException(QStringLiteral("Duplicate stored routine %1").arg(aRoutine.RoutineName));
    fStoredRoutines.insert(key, aRoutine);
}

// Removes the routines but leaves the temporary alias alone. Until something is registered again,
// each lookup throws. Descriptions already handed out are copies and remain usable.
void TMvStoredRoutineManager::ClearAllRoutines()
{
    std::lock_guard lock(fMutex);
    // With the count back at zero, the next call to RegisterAllStoredRoutines fills the manager
    // from the catalogue again.
    fStoredRoutines.clear();
}

// Returns a copy and not a reference, since another thread may clear the routines as soon as the
// lock is gone and a reference would then point at a removed entry.
TStoredRoutineInfo TMvStoredRoutineManager::Routine(const QString& aRoutineName) const
{
    std::lock_guard lock(fMutex);
    // The name must be folded in the same way as in AddRoutine, otherwise a routine that is
    // present would not be found.
    const auto it = fStoredRoutines.constFind(aRoutineName.toLower());
    // An unknown name is an error and not an empty description; Get relies on this and does not
    // test the result.
    if (it == fStoredRoutines.constEnd())
        RaiseNoSuchRoutine();
    // The copy is made before the guard is destroyed, so the entry cannot change or vanish while
    // it is being read.
    return it.value();
}

// Returned by value under the lock, so the caller holds its own string even if another thread sets
// a new alias straight afterwards.
QString TMvStoredRoutineManager::TempAlias() const
{
    std::lock_guard lock(fMutex);
    return fTempAliasName;
}

// The alias applies to functions, procedures and queries created from now on. Objects that exist
// already were given the alias of their own time and are not updated. There is one alias for the
// whole manager, so a change is seen by all threads that use it.
void TMvStoredRoutineManager::SetTempAlias(const QString& aAliasName)
{
    std::lock_guard lock(fMutex);
    fTempAliasName = aAliasName;
}

// Clearing means setting a null string; there is no separate flag for "no alias".
void TMvStoredRoutineManager::ClearTempAlias()
{
    // The lock is taken inside SetTempAlias. Taking it here as well would lock the same mutex
    // twice on one thread, which a plain mutex does not permit.
    SetTempAlias(QString());
}

// Fills an existing function or procedure object with the name and parameters of a routine, which
// is the common part of GetFunction and GetProcedure. The routine's kind is not looked at here, so
// choosing the class that fits the routine is up to the caller.
void TMvStoredRoutineManager::Get(TMvNexusStoredRoutineBase& aSR, const QString& aRoutineName,
                                  const TMvRoutineValues& aValues) const
{
    // The lookup comes before anything is changed: for an unknown name it throws, and the object
    // keeps what it had. The local copy also means that the mutex is no longer held while
    // parameters are added.
    const TStoredRoutineInfo routine = Routine(aRoutineName);
    // The object may have served another routine before; parameters left from it would mix with
    // the new ones.
    aSR.Clear();
    // Uses the spelling from the description, so the object ends up with the registered name
    // whatever case the caller typed.
    aSR.SetRoutineName(routine.RoutineName);
    // A first position above zero skips the front of the caller's list. For
    // gadget_Property_GetMobAnimalCount it is 1, so in a list of three values the first is
    // ignored, aPropertyId takes the second and at_date the third.
    int position = routine.FirstValue;
    // Each parameter moves the position on by one, outputs included. With a first position of 0,
    // Units_Convert and the values 10.0, 3, 5 give aSourceValue 10.0, aSourceUnitID 3 and
    // aDestUnitID 5; aDestValue looks at position 3, which is past the end, and is added without a
    // value. Surplus values at the end of the list are ignored without an error, so a miscounted
    // list does not show up here.
    for (const TStoredRoutineParamDecl& param : routine.Params)
        AddParamWithValue(aSR, param.Name, param.FieldType, param.ParamType, aValues, position++);
}

// Returns a new function object that the caller owns, with its parameters filled from the list.
// The call neither opens it nor fetches anything explicitly; that is left to the caller. An
// unknown routine name throws.
std::unique_ptr<TMvNexusStoredFunction>
TMvStoredRoutineManager::GetFunction(TDbDatabase& aDB, const QString& aRoutineName,
                                     const TMvRoutineValues& aValues) const
{
    // The constructor gets the name as the caller typed it; Get then replaces it with the
    // registered spelling. TempAlias takes and releases the lock on its own, before Get locks
    // again for the lookup, so the two never hold it together.
    auto function = std::make_unique<TMvNexusStoredFunction>(&aDB, aRoutineName, TempAlias());
    // If this throws, the unique pointer destroys the half-prepared object, so nothing is left for
    // the caller to free.
    Get(*function, aRoutineName, aValues);
    return function;
}

// The counterpart of GetFunction for routines that are run for their effect or their output
// parameters. The procedure comes back prepared but not run. Use this instead of DoProcedure when
// outputs are needed, because the caller then still has the object to read them from after running
// it.
std::unique_ptr<TMvNexusStoredProcedure>
TMvStoredRoutineManager::GetProcedure(TDbDatabase& aDB, const QString& aRoutineName,
                                      const TMvRoutineValues& aValues) const
{
    auto procedure = std::make_unique<TMvNexusStoredProcedure>(&aDB, aRoutineName, TempAlias());
    Get(*procedure, aRoutineName, aValues);
    return procedure;
}

// Prepares, runs and discards a procedure in one step. The object is destroyed on return, whether
// normally or by an exception, so its output parameters are out of reach: fit for
// Semaphore_Delete, but not for Semaphore_Insert if the new sem_id is wanted.
void TMvStoredRoutineManager::DoProcedure(TDbDatabase& aDB, const QString& aRoutineName,
                                          const TMvRoutineValues& aValues, int aTimeout) const
{
    const auto procedure = GetProcedure(aDB, aRoutineName, aValues);
    // Zero or a negative number means "no particular timeout": the procedure then keeps whatever
    // it was created with. The setting has to be made before Run to have an effect on it.
    if (aTimeout > 0)
        procedure->SetTimeout(aTimeout);
    procedure->Run();
}

// A free query has no routine name and no parameters from the catalogue, so this works even when
// nothing is registered. It shares only the temporary alias with the routine objects.
std::unique_ptr<TMvNexusQuery> TMvStoredRoutineManager::GetQuery(TDbDatabase& aDB) const
{
    return std::make_unique<TMvNexusQuery>(&aDB, TempAlias());
}

// This and the following overloads without a database fetch the default one anew on each call, so
// they follow a change of database and throw if there is none. In that case the exception comes
// before the routine name is even looked up.
std::unique_ptr<TMvNexusStoredFunction>
TMvStoredRoutineManager::GetFunction(const QString& aRoutineName,
                                     const TMvRoutineValues& aValues) const
{
    return GetFunction(DefaultDatabase(), aRoutineName, aValues);
}

std::unique_ptr<TMvNexusStoredProcedure>
TMvStoredRoutineManager::GetProcedure(const QString& aRoutineName,
                                      const TMvRoutineValues& aValues) const
{
    return GetProcedure(DefaultDatabase(), aRoutineName, aValues);
}

// Passes the timeout on unchanged, so the rule that only a positive number counts holds here as
// well.
void TMvStoredRoutineManager::DoProcedure(const QString& aRoutineName,
                                          const TMvRoutineValues& aValues, int aTimeout) const
{
    DoProcedure(DefaultDatabase(), aRoutineName, aValues, aTimeout);
}

std::unique_ptr<TMvNexusQuery> TMvStoredRoutineManager::GetQuery() const
{
    return GetQuery(DefaultDatabase());
}

// Turns the provider's pointer into a reference, so that the overloads above need no null test of
// their own.
TDbDatabase& TMvStoredRoutineManager::DefaultDatabase()
{
    // The provider is a temporary and is gone at the end of this statement, while the database is
    // used after it. The database must therefore belong to something that lives longer than the
    // provider object.
    TDbDatabase* database = TDatabaseProvider().Database();
    // Without this test the return below would dereference a null pointer; the exception gives
    // callers a clear reason instead.
    if (!database)
        throw EMvException(QStringLiteral("No database for stored routines"));
    return *database;
}

// Asks the separate registry and not this manager's own routines. The two can differ: a routine
// listed in the catalogue may give false here, and GetFunction will still prepare an object for
// it. A true result likewise does not promise that Routine knows the name.
bool TMvStoredRoutineManager::FunctionExists(const QString& aStoredFuncName) const
{
    return TMvStoredRoutineRegistry::Instance().Contains(aStoredFuncName);
}

// Adds one parameter and picks its value by index. A list that is too short is accepted, which is
// what allows callers to leave out trailing output parameters; a forgotten trailing input is
// treated in the same way and goes in without a value.
void TMvStoredRoutineManager::AddParamWithValue(TMvNexusStoredRoutineBase& aSR,
                                                const QString& aParamName,
                                                TFieldType aParamFieldType, TParamType aParamType,
                                                const TMvRoutineValues& aValues, int aParamIdx)
{
    // The range is tested before the element is read, because at() must not be called with an
    // index outside the list. For a list of two values, indexes 0 and 1 are read, while -1 and 2
    // give an empty variant. An element that is a pointer makes GetVariant throw, and the
    // parameter is then not added.
    const QVariant value = aParamIdx >= 0 && aParamIdx < aValues.size()
                               ? GetVariant(aValues.at(aParamIdx))
                               : QVariant();
    // The parameter is added even when it has no value, so that the object declares the routine's
    // full parameter list, in the order of the catalogue.
    aSR.Add(aParamName, aParamFieldType, aParamType, value);
}

// Fills the manager from the catalogue. It may be called again later without harm, as a filled
// manager is left as it is.
void RegisterAllStoredRoutines()
{
    TMvStoredRoutineManager& manager = TMvStoredRoutineManager::Instance();
    // A second pass over the catalogue would throw at its first routine, since AddRoutine refuses
    // duplicates. The test is on the count alone, not on which routines are there: a single
    // routine added by hand beforehand is enough to keep the catalogue out, so additions of one's
    // own belong after this call.
    if (manager.RoutineCount() > 0)
        return;
    // Each AddRoutine takes the lock for itself, so another thread can see a partly filled manager
    // while this loop runs. Registration should be finished before other threads begin to ask for
    // routines.
    for (const TStoredRoutineInfo& routine : StoredRoutineCatalogue())
        manager.AddRoutine(routine);
}
