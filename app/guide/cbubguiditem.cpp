#include <app/guide/cbubguiditem.h>

#include "ui_cbubguiditem.h"

#include <platform/windowlooks/translucency.h>

#include <QStyle>
#include <QTextDocument>

#include <array>

namespace {

struct SideLook
{
    const char *status;
    QMargins margins; // of the text inside the bubble, clear of the arrow
};

const std::array<SideLook, 4> kSides = {{
    {"left", QMargins(18, 10, 10, 10)},
    {"top", QMargins(10, 25, 10, 10)},
    {"right", QMargins(10, 10, 23, 10)},
    {"bottom", QMargins(10, 10, 10, 25)},
}};

constexpr int kWideTextArea = 250;

} // namespace

CBubGuidItem::CBubGuidItem(QWidget *parent)
    : QWidget(parent)
    , ui(std::make_unique<Ui::CBubGuidItem>())
{
    ui->setupUi(this);
    translucency::makeTranslucent(this);
    setWindowFlags(Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    // A click anywhere over the window moves the guide on, the bubble included.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    connect(ui->label_status, &QTextEdit::textChanged, this, &CBubGuidItem::onTextAreaChanged);
}

CBubGuidItem::~CBubGuidItem() = default;

void CBubGuidItem::setStep(int side, const QString &text)
{
    if (side >= 0 && side < int(kSides.size())) {
        ui->widget->setProperty("status", QString::fromLatin1(kSides[size_t(side)].status));
        ui->verticalLayout_2->setContentsMargins(kSides[size_t(side)].margins);
    }
    if (text.length() > kShortTextLength)
        ui->label_status->setMinimumWidth(kWideTextArea);
    ui->label_status->clear();
    ui->label_status->insertPlainText(text);
    ui->widget->style()->unpolish(ui->widget);
    ui->widget->style()->polish(ui->widget);
}

QString CBubGuidItem::status() const
{
    return ui->widget->property("status").toString();
}

int CBubGuidItem::textAreaMinimumWidth() const
{
    return ui->label_status->minimumWidth();
}

QString CBubGuidItem::text() const
{
    return ui->label_status->toPlainText();
}

void CBubGuidItem::onTextAreaChanged()
{
    if (ui->label_status->toPlainText().isEmpty())
        return;
    // Before the bubble is first laid out the text area has no width of its
    // own yet: its minimum is the width it will get.
    const int areaWidth = qMax(ui->label_status->width(), ui->label_status->minimumWidth());
    QTextDocument *document = ui->label_status->document();
    document->setTextWidth(areaWidth);
    const qreal textHeight = document->size().height();
    const QMargins margins = ui->verticalLayout_2->contentsMargins();
    setFixedHeight(int(textHeight + 10) + margins.top() + margins.bottom());
    setFixedWidth(margins.left() + areaWidth + margins.right());
}
