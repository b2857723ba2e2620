/*
 * Shows one document as a row and turns its two buttons into a signed step. Both clicks run
 * through one signal mapper into a single slot, which adds the row's current place to the step and
 * emits the move. The row does not move itself: its owner reorders the list and calls setIndex,
 * which also decides which button is blanked.
 */
#include "ccombineitemwidget.h"
#include "ui_ccombineitemwidget.h"

#include <core/iconhelpers.h>

#include <QSignalMapper>

namespace {

constexpr int kNameWidth = 300;
constexpr int kBlankButtonWidth = 32;

} // namespace

CCombineItemWidget::CCombineItemWidget(QWidget *parent)
    : QWidget(parent)
    , ui(new Ui::CCombineItemWidget)
{
    ui->setupUi(this);
    auto *mapper = new QSignalMapper(this);
    connect(ui->btnDown, &QPushButton::clicked, mapper, qOverload<>(&QSignalMapper::map));
    connect(ui->btnUp, &QPushButton::clicked, mapper, qOverload<>(&QSignalMapper::map));
    mapper->setMapping(ui->btnDown, 1);
    mapper->setMapping(ui->btnUp, -1);
    connect(mapper, &QSignalMapper::mappedInt, this, &CCombineItemWidget::onMoveClicked);
    // The form's styles are kept because blanking a button wipes its style sheet.
    m_upStyle = ui->btnUp->styleSheet();
    m_downStyle = ui->btnDown->styleSheet();
}

CCombineItemWidget::~CCombineItemWidget() = default;

void CCombineItemWidget::setContent(int fileType, const QString &name)
{
    ui->labelIcon->setStyleSheet(QStringLiteral("QLabel{image: url(:%1);}").arg(fileTypeIcon(fileType)));
    m_name = name;
    ui->labelName->setToolTip(name);
    // Only the label is shortened; m_name keeps the full text for documentName().
    ui->labelName->setText(ui->labelName->fontMetrics().elidedText(name, Qt::ElideRight, kNameWidth));
}

void CCombineItemWidget::setIndex(int position, int total)
{
    m_position = position;
    // The test for place 1 comes first, so a row with place 1 of 1 counts as FirstRow.
    updateMoveButtons(position == 1 ? FirstRow : position == total ? LastRow : MiddleRow);
}

void CCombineItemWidget::updateMoveButtons(int state)
{
    // Both buttons are restored first, since a row that leaves either end must get its blanked
    // button back.
    for (QPushButton *button : {ui->btnUp, ui->btnDown}) {
        button->setStyleSheet(button == ui->btnUp ? m_upStyle : m_downStyle);
        button->setEnabled(true);
        button->setFlat(false);
        button->setMaximumWidth(QWIDGETSIZE_MAX);
    }
    QPushButton *blank = state == FirstRow ? ui->btnUp : state == LastRow ? ui->btnDown : nullptr;
    if (!blank)
        return;
    blank->setStyleSheet(QString());
    blank->setEnabled(false);
    blank->setFlat(true);
    blank->setMaximumWidth(kBlankButtonWidth);
}

void CCombineItemWidget::onMoveClicked(int step)
{
    emit signal_move(m_position, step);
}
