#include "ui/forms/MvMultiMessageDialogH.h"

#include "core/log/MvCategorisedMessageLoggerI.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QVBoxLayout>

TfrmMultiMessageDialog::TfrmMultiMessageDialog(QWidget* aOwner,
                                               std::shared_ptr<ICategorisedMessageLogger> aMessages,
                                               const QString& aTitle)
    : TfrmMvStayOnTop(aOwner)
    , fMessages(std::move(aMessages))
{
    setObjectName(QStringLiteral("frmMultiMessageDialog"));
    SetTitle(aTitle);
    auto* layout = new QVBoxLayout(this);
    mmoMsg = new QPlainTextEdit(this);
    mmoMsg->setObjectName(QStringLiteral("mmoMsg"));
    mmoMsg->setReadOnly(true);
    mmoMsg->setLineWrapMode(QPlainTextEdit::NoWrap);
    mmoMsg->setFont(QFont(QStringLiteral("Consolas"), 10));
    layout->addWidget(mmoMsg);
    auto* bottom = new QHBoxLayout;
    bottom->addStretch();
    auto* btnPrint = new QPushButton(QStringLiteral("Print"), this);
    btnPrint->setObjectName(QStringLiteral("btnPrint"));
    auto* btnClose = new QPushButton(QStringLiteral("Close"), this);
    btnClose->setObjectName(QStringLiteral("btnClose"));
    bottom->addWidget(btnPrint);
    bottom->addWidget(btnClose);
    layout->addLayout(bottom);
    connect(btnPrint, &QPushButton::clicked, this, [this] { btnPrintClick(); });
    connect(btnClose, &QPushButton::clicked, this, &QDialog::close);
    setMinimumSize(ScaleValue(400), ScaleValue(200));
    resize(ScaleValue(684), ScaleValue(282));
}

void TfrmMultiMessageDialog::SetTitle(const QString& value)
{
    fTitle = value;
    setWindowTitle(value);
}

QString TfrmMultiMessageDialog::MessageText() const
{
    QString text;
    if (!fMessages)
        return text;
    for (int c = 0; c < fMessages->GetCategoryCount(); ++c) {
        const QString category = fMessages->GetCategory(c);
        text += QStringLiteral("\n---== %1 ==---\n\n").arg(category);
        for (int m = 0; m < fMessages->GetMessageCount(category); ++m)
            text += fMessages->GetMessages(category, m) + QLatin1Char('\n');
    }
    return text;
}

void TfrmMultiMessageDialog::showEvent(QShowEvent* event)
{
    TfrmMvStayOnTop::showEvent(event);
    mmoMsg->setPlainText(MessageText());
}

void TfrmMultiMessageDialog::PrintTo(QPrinter& printer) const
{
    QPainter painter(&printer);
    painter.setBrush(Qt::NoBrush);
    const QStringList lines = mmoMsg->toPlainText().split(QLatin1Char('\n'));
    const QFontMetrics metrics = painter.fontMetrics();
    int y = 200;
    if (!mmoMsg->toPlainText().isEmpty()) {
        for (const QString& line : lines) {
            const int height =
                metrics.boundingRect(line.isEmpty() ? QStringLiteral(" ") : line).height();
            painter.drawText(200, y + metrics.ascent(), line);
            y += height;
        }
    }
    const QRect page = printer.pageLayout().paintRectPixels(printer.resolution());
    painter.setPen(Qt::black);
    painter.drawRect(QRect(QPoint(200, 200), QPoint(page.width() - 200, page.height() - 200)));
}

void TfrmMultiMessageDialog::btnPrintClick()
{
    QPrinter printer;
    QPrintDialog dialog(&printer, this);
    if (dialog.exec() != QDialog::Accepted)
        return;
    const int copies = printer.copyCount();
    printer.setCopyCount(1);
    for (int copy = 0; copy < copies; ++copy)
        PrintTo(printer);
}
