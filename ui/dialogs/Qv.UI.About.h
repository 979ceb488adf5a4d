#pragma once

// Fills and shows the about box.

#include "core/base/Qv.Version.Interfaces.h"
#include "ui/dialogs/Qv.UI.Interfaces.h"

#include <QPoint>
#include <QRect>
#include <QUuid>

#include <functional>
#include <memory>

class TfrmAbout;

class TQvAbout : public IQvAbout
{
public:
    // The id of the open dataset; the all-zero GUID when none is loaded.
    using TDatasetIdSource = std::function<QUuid()>;

    TQvAbout(std::shared_ptr<IQvVersionInfo> aVersionInfo, TDatasetIdSource aDatasetId);

    int ShowModal(const QString& aProductName, QWidget* aOwner) override;

    // Runs the filled form modally; a test reads the form here instead.
    using TRunner = std::function<int(TfrmAbout& form)>;
    void SetRunner(TRunner runner) { fRunner = std::move(runner); }

    // The owner's client origin kept inside the work area.
    static QPoint Position(const QPoint& origin, const QRect& workArea);

private:
    std::shared_ptr<IQvVersionInfo> fVersionInfo;
    TDatasetIdSource fDatasetProvider;
    TRunner fRunner;
};
