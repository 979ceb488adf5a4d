#pragma once

// The items of the crop check lists and the data objects of every crop navigation tree node.
// They are QObjects so that the check lists and trees of ui/controls can hold and own them.

#include <QObject>
#include <QString>
#include <cstdint>

enum TOperator : uint8_t { boLow = 0, boHigh = 1, boEqual = 2, boIgnore = 3 };

class TOperatorItem : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;

    QString DisplayText;
    QString Name;
    TOperator Operator = boIgnore;
    bool Included = false;
    bool Selected = false;
    bool MultiSelected = false;
};

class TCropOperatorItem : public TOperatorItem
{
    Q_OBJECT
public:
    using TOperatorItem::TOperatorItem;

    // The key of the record the item stands for.
    int32_t ID = 0;
};

// The stored ordinals of the node kinds: add at the end, never renumber.
enum TCropNavTreeNodeType : uint8_t {
    cntProperty = 0,
    cntPaddock = 1,
    cntSubPaddock = 2,
    cntStorage = 3,
    cntProdType = 4,
    cntProduct = 5,
    cntCropType = 6,
    cntCropVariety = 7,
    cntActivityType = 8,
    cntActivity = 9,
    cntSeason = 10,
    cntDay = 11,
    cntMonth = 12,
    cntYear = 13,
    cntProdLocation = 14,
    cntProdGroup = 15,
    cntMachineType = 16,
    cntMachine = 17,
    cntClientName = 18,
    cntProductBatch = 19,
    cntStorageType = 20
};

class TCropNavTreeNode : public TCropOperatorItem
{
    Q_OBJECT
public:
    using TCropOperatorItem::TCropOperatorItem;

    TCropNavTreeNodeType NodeType = cntProperty;
    QString Caption;
    // The location is closed.
    bool Inactive = false;
};
