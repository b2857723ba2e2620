/*
 * Lays out six labels as one table row or as its header. Each label's tooltip holds the whole text
 * and the label itself the cut one, so every change of text, width or visibility ends in
 * relayoutColumns, which cuts again from the tooltip. The static functions give the same texts,
 * colours, font and width unit to code that paints rows without this widget, so they have to stay
 * in step with the style sheets and the layout here.
 */
#include <finance/bookkeeping/czminfoitem.h>

#include <core/formathelpers.h>
#include <finance/bookkeeping/entrykinds.h>

#include <QApplication>
#include <QCheckBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QStyle>

namespace {

// Runs parallel to kHeaderTexts and in column order: index 0 is column 1. The names are also the
// selectors of the style rules, so renaming "jelabel" would lose the amount's colours.
const char *const kColumnNames[] = {"typelabel", "cjzlabel", "sjlabel", "fytypelabel", "jelabel", "cyrlabel"};
const char *const kHeaderTexts[] = {"类型", "创建者", "时间", "分类", "金额", "参与人"};

// One style sheet per row; the amount's colour follows its "kind" property.
const QString kLabelRules
    = QStringLiteral("QLabel{font:14px \"微软雅黑\";color:%1;background:transparent;border:none;}"
                     "QLabel#jelabel[kind=\"1\"]{color:#fc4b45;}QLabel#jelabel[kind=\"2\"]{color:#36c060;}"
                     "QLabel#jelabel[kind=\"0\"],QLabel#jelabel[kind=\"3\"]{color:#409cf2;}");
// Built from kLabelRules while statics are initialised, which follows definition order within one
// source file; kLabelRules must stay above both styles.
const QString kRowStyle
    = QStringLiteral("QWidget#widget{background:#ffffff;border:none;border-bottom:1px solid #ebecf0;}"
                     "QWidget#widget:hover{background:rgba(248,248,248,1);}")
    + kLabelRules.arg(QStringLiteral("#666666"));
const QString kHeaderStyle
    = QStringLiteral("QWidget#widget{background:rgb(249,248,253);border:none;border-top:1px solid #dbdbdb;"
                     "border-bottom:1px solid #d6d6d6;}")
    + kLabelRules.arg(QStringLiteral("#333333"));

} // namespace

CZmInfoItem::CZmInfoItem(QWidget *parent)
    : QWidget(parent)
{
    auto *outer = new QHBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    m_body = new QWidget(this);
    m_body->setObjectName(QStringLiteral("widget"));
    m_body->setAttribute(Qt::WA_StyledBackground);
    m_body->setAttribute(Qt::WA_Hover);
    m_body->setCursor(Qt::PointingHandCursor);
    m_body->setStyleSheet(kRowStyle);
    outer->addWidget(m_body);

    auto *row = new QHBoxLayout(m_body);
    row->setContentsMargins(kLeftMargin, 0, 0, 0);
    row->setSpacing(0);
    m_checkBox = new QCheckBox(m_body);
    m_checkBox->setObjectName(QStringLiteral("checkBox"));
    m_checkBox->setFixedSize(kCheckBoxWidth, 20);
    m_checkBox->hide();
    row->addWidget(m_checkBox);
    // The order of m_labels carries meaning elsewhere: index 4 is the amount, and the last one
    // gets the double width.
    for (int i = 0; i < 6; ++i) {
        auto *label = new QLabel(m_body);
        label->setObjectName(QLatin1String(kColumnNames[i]));
        label->setText(QString::fromUtf8(kHeaderTexts[i]));
        label->setToolTip(label->text());
        row->addWidget(label);
        m_labels.append(label);
    }
    row->addStretch();

    // A press on a label is not handled by it and travels up to the body, where the filter sees
    // it. The check box consumes its own presses, so ticking does not report the entry.
    m_body->installEventFilter(this);
    // clicked, unlike toggled, stays silent on setChecked, which is what keeps setSelected from
    // emitting.
    connect(m_checkBox, &QCheckBox::clicked, this, &CZmInfoItem::signal_checkstatechanged);
}

void CZmInfoItem::setColumnText(int index, const QString &text)
{
    // Columns count from 1 and at() does not accept an index out of range, so only 1 to 6 may be
    // passed.
    QLabel *label = m_labels.at(index - 1);
    label->setToolTip(text);
    label->setText(text);
}

QStringList CZmInfoItem::columnTexts(const AccountRecordBean &entry)
{
    // Each name is followed by a space, the last one included; without participants the text is
    // empty.
    QString names;
    for (const QString &name : entry.participantNameList)
        names += name + QLatin1Char(' ');
    // The order must match the labels, because setData assigns the texts by position.
    return {entrykinds::recordTypeName(entry.recordType), entry.createName,
        serviceDay(entry.accountDate).toString(QStringLiteral("yyyy-MM-dd")),
        entry.consumptionName.isEmpty() ? QStringLiteral("--") : entry.consumptionName,
        formatDouble(entry.accountMoney, 2), names};
}

QColor CZmInfoItem::amountColour(const QString &recordType)
{
    // As the row's sheet colours the amount label by its "kind" property.
    switch (entrykinds::kindOfCode(recordType)) {
    case 1:
        return QColor(0xfc, 0x4b, 0x45);
    case 2:
        return QColor(0x36, 0xc0, 0x60);
    // Painted rows do not go through the sheet, so a colour changed here has to be changed in
    // kLabelRules too.
    default:
        return QColor(0x40, 0x9c, 0xf2);
    }
}

QColor CZmInfoItem::textColour()
{
    // The same grey that kRowStyle passes to kLabelRules.
    return QColor(0x66, 0x66, 0x66);
}

int CZmInfoItem::columnUnit(int rowWidth, bool checkBox, int visibleColumns)
{
    int available = rowWidth - kLeftMargin;
    if (checkBox)
        available -= kCheckBoxWidth;
    // One is added because the participants take two units. A row of 1000 with a check box and six
    // columns gives 940 / 7 = 134, without the box 970 / 7 = 138. A row narrower than its margins
    // gives 0, not a negative width.
    return qMax(0, available) / (visibleColumns + 1);
}

QFont CZmInfoItem::cellFont()
{
    QFont font = QApplication::font();
    font.setFamily(QStringLiteral("微软雅黑"));
    font.setPixelSize(14);
    return font;
}

void CZmInfoItem::setData(const AccountRecordBean &entry)
{
    m_entry = entry;
    const QStringList texts = columnTexts(entry);
    for (int i = 0; i < kColumnCount; ++i)
        setColumnText(i + 1, texts.at(i));
    QLabel *amount = m_labels.at(4);
    const int kind = entrykinds::kindOfCode(entry.recordType);
    // Qt does not re-evaluate property selectors when a property changes, so the label is
    // unpolished and polished, but only for a new kind. The isValid test matters for the first
    // entry: an unset property reads as 0 and would pass for kind 0, leaving the amount
    // uncoloured.
    if (amount->property("kind").toInt() != kind || !amount->property("kind").isValid()) {
        amount->setProperty("kind", kind);
        amount->style()->unpolish(amount);
        amount->style()->polish(amount);
    }
    // Needed after setColumnText, which puts the uncut texts into the labels.
    relayoutColumns();
}

void CZmInfoItem::setHeaderMode()
{
    // Set before the relayout below, which then leaves the titles uncut.
    m_headerMode = true;
    setFixedHeight(54);
    m_body->setStyleSheet(kHeaderStyle);
    m_body->setCursor(Qt::ArrowCursor);
    for (int i = 0; i < 6; ++i)
        setColumnText(i + 1, QString::fromUtf8(kHeaderTexts[i]));
    relayoutColumns();
}

void CZmInfoItem::setCheckBoxVisible(bool visible)
{
    m_checkBox->setVisible(visible);
    // The box takes 30 pixels from the columns, so their widths change with it.
    relayoutColumns();
}

void CZmInfoItem::setClickableCursor(bool clickable)
{
    m_body->setCursor(clickable ? Qt::PointingHandCursor : Qt::ArrowCursor);
}

void CZmInfoItem::setColumnVisible(int column, bool visible)
{
    if (column != 1)
        return;
    QLabel *kind = m_labels.first();
    // Leaves when nothing would change; otherwise hiding the column twice would lower
    // m_visibleLabels twice and make the remaining columns too wide.
    if (kind->isHidden() == !visible)
        return;
    kind->setVisible(visible);
    m_visibleLabels += visible ? 1 : -1;
    relayoutColumns();
}

void CZmInfoItem::relayoutColumns()
{
    // isHidden reflects the explicit setting, so the widths come out right even before the row is
    // on screen, when isVisible would still be false.
    const int unit = columnUnit(width(), !m_checkBox->isHidden(), m_visibleLabels);
    for (QLabel *label : qAsConst(m_labels)) {
        if (label->isHidden())
            continue;
        const int columnWidth = label == m_labels.last() ? 2 * unit : unit;
        label->setFixedWidth(columnWidth);
        // Cutting from the tooltip rather than from the label's current text lets a widened row
        // regain what was cut earlier.
        if (!m_headerMode)
            label->setText(label->fontMetrics().elidedText(label->toolTip(), Qt::ElideRight, columnWidth));
    }
}

void CZmInfoItem::setSelected(bool selected, bool)
{
    m_checkBox->setChecked(selected);
}

bool CZmInfoItem::isSelected()
{
    return m_checkBox->isChecked();
}

bool CZmInfoItem::eventFilter(QObject *watched, QEvent *event)
{
    // Any mouse button counts. The press is only observed: the base class result is returned, so
    // the event goes on to the body.
    if (watched == m_body && event->type() == QEvent::MouseButtonPress && !m_headerMode)
        emit signal_zmxqclicked(m_entry.id);
    return QWidget::eventFilter(watched, event);
}

void CZmInfoItem::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    relayoutColumns();
}
