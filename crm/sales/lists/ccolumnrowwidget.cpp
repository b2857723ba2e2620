/*
 * Lays out one row of fixed-width text columns, used for a list's header as well as for its
 * entries. The constructor builds three parallel lists, so one index reaches a column's
 * definition, its label and its full text. Text passes through setColumnText(), which cuts it to
 * the column and keeps the uncut version for columnText(). Looks come from the shared style sheet,
 * driven by properties on the background widget, and mouse presses on that widget are passed to
 * pressed().
 */
#include <crm/sales/lists/ccolumnrowwidget.h>

#include <widgets/controls/celidedlabel.h>

#include <QApplication>
#include <QEvent>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLabel>
#include <QStyle>
#include <QVariant>

namespace {

// Rows change their look through the locked and header properties of glybkwidget and the status of
// gjjl_label; a rule for a changed property takes effect only after a repolish.
const char kListStyle[] = R"(
QWidget#glybkwidget { background-color: white; border-bottom: 1px solid #ebecf0; }
QWidget#glybkwidget:hover { background-color: rgba(248, 248, 248, 1); }
QWidget#glybkwidget[locked="true"] { background-color: rgba(248, 248, 248, 1); }
QWidget#glybkwidget[locked="true"]:hover { background-color: rgba(250, 250, 250, 1); }
QWidget#glybkwidget[header="true"] { background-color: rgba(248, 248, 252, 1); border-bottom: 1px solid #ebecf0; }
QWidget#glybkwidget QLabel { font: 14px "微软雅黑"; color: #666666; background-color: transparent; border: none; }
QWidget#glybkwidget[header="true"] QLabel { color: #333333; }
QWidget#radiowidget, QWidget#widget_khbj { background: transparent; }
QCheckBox#checkBox { spacing: 0px; background: transparent; }
QCheckBox#checkBox::indicator { width: 50px; height: 50px; }
QCheckBox#checkBox::indicator:unchecked { image: url(:/style/blue/yunpan/yunpan_icon_choose_n.png); }
QCheckBox#checkBox::indicator:unchecked:hover { image: url(:/style/blue/yunpan/yunpan_icon_choose_h.png); }
QCheckBox#checkBox::indicator:checked, QCheckBox#checkBox::indicator:pressed { image: url(:/style/blue/yunpan/yunpan_icon_choose_a.png); }
QCheckBox#checkBox::indicator:disabled { image: url(:/style/blue/yunpan/yunpan_icon_choose_disable.png); }
QLabel#gjjl_label[status="header"] { color: #409cf2; }
QLabel#gjjl_label[status="header"]:hover { color: #73bbff; }
QLabel#gjjl_label[status="ygj"] { image: url(:/style/blue/team/khbj_ygj.png); }
QLabel#gjjl_label[status="wgj"] { image: url(:/style/blue/team/khbj_wgj.png); }
)";

// Room kept free at the right of every cell, so that no text meets the
// next column's.
constexpr int kCellGap = 10;

} // namespace

// Family and pixel size have to match the label rule in kListStyle, or text would be measured in
// one font and drawn in another.
QFont CColumnRowWidget::cellFont()
{
    // The list's sheet sets the cells' font; a row is filled before it is
    // in the list and polished, so its labels' own font is not that one yet.
    QFont font = QApplication::font();
    font.setFamily(QStringLiteral("微软雅黑"));
    font.setPixelSize(14);
    return font;
}

QString CColumnRowWidget::fittedText(const QString &text, int width, bool *cut)
{
    // Measured for every cell shown: the metrics of the one font are kept.
    static const QFontMetrics metrics(cellFont());
    // A column 100 wide leaves 90 pixels: text of exactly 90 stays whole, text of 91 is cut.
    // Columns narrower than the gap get a room of 0, not a negative one.
    const int room = qMax(0, width - kCellGap);
    *cut = metrics.horizontalAdvance(text) > room;
    return *cut ? metrics.elidedText(text, Qt::ElideRight, room) : text;
}

QString CColumnRowWidget::listStyleSheet()
{
    return QString::fromUtf8(kListStyle);
}

CColumnRowWidget::CColumnRowWidget(const QList<Column> &columns, QWidget *parent)
    : QWidget(parent)
    , m_columns(columns)
{
    auto *outer = new QHBoxLayout(this);
    outer->setSpacing(0);
    outer->setContentsMargins(0, 0, 0, 0);
    m_background = new QWidget(this);
    m_background->setObjectName(QStringLiteral("glybkwidget"));
    m_background->setAttribute(Qt::WA_StyledBackground);
    outer->addWidget(m_background);
    m_rowLayout = new QHBoxLayout(m_background);
    m_rowLayout->setSpacing(0);
    // These side margins are part of naturalWidth(), which reads them back from the layout.
    m_rowLayout->setContentsMargins(30, 0, 30, 1);
    for (const Column &column : m_columns) {
        QLabel *label = column.elided ? new CElidedLabel(m_background) : new QLabel(m_background);
        label->setObjectName(column.objectName);
        label->setFixedWidth(column.width);
        label->setText(column.caption);
        m_rowLayout->addWidget(label);
        // Appended in column order together with m_texts; setColumnText() relies on equal indexes
        // in both lists and m_columns.
        m_labels.append(label);
        m_texts.append(column.caption);
    }
    m_rowLayout->addStretch();
    m_background->installEventFilter(this);
}

// The index must be a valid column, as the lists are accessed without a range check. The tooltip
// carries the full text when it was cut, and for elided columns in any case.
void CColumnRowWidget::setColumnText(int index, const QString &text)
{
    QLabel *label = m_labels.at(index);
    m_texts[index] = text;
    // The widths are fixed, so the cut is made once, now: a row in view
    // shows its text at once and costs no timer.
    bool cut = false;
    label->setText(fittedText(text, m_columns.at(index).width, &cut));
    label->setToolTip(cut || m_columns.at(index).elided ? text : QString());
}

void CColumnRowWidget::showCaptions()
{
    for (int i = 0; i < m_columns.size(); ++i)
        setColumnText(i, m_columns.at(i).caption);
}

QLabel *CColumnRowWidget::columnLabel(const QString &objectName) const
{
    for (QLabel *label : m_labels) {
        if (label->objectName() == objectName)
            return label;
    }
    return nullptr;
}

// Returns the stored full text, not the label's, which may end in an ellipsis. An unknown name
// gives a null string.
QString CColumnRowWidget::columnText(const QString &objectName) const
{
    for (int i = 0; i < m_labels.size(); ++i) {
        if (m_labels.at(i)->objectName() == objectName)
            return m_texts.at(i);
    }
    return QString();
}

// Adds the side margins and every cell whose minimum and maximum width agree. Two columns of 100
// and 200 give 30 + 30 + 100 + 200 = 360.
int CColumnRowWidget::naturalWidth() const
{
    const QMargins margins = m_rowLayout->contentsMargins();
    int width = margins.left() + margins.right();
    for (int i = 0; i < m_rowLayout->count(); ++i) {
        // Every fixed cell counts, also one hidden for now (the check box).
        const QWidget *cell = m_rowLayout->itemAt(i)->widget();
        // The trailing stretch is a layout item without a widget, so cell is null there and has to
        // be skipped.
        if (cell && cell->minimumWidth() == cell->maximumWidth())
            width += cell->maximumWidth();
    }
    return width;
}

// Returns early for an unchanged value to save the repolish. A property never set reads as false,
// so setting false first does nothing.
void CColumnRowWidget::setBackgroundProperty(const char *name, bool value)
{
    if (m_background->property(name).toBool() == value)
        return;
    m_background->setProperty(name, value);
    m_background->style()->unpolish(m_background);
    m_background->style()->polish(m_background);
}

// Works in one direction only: false leaves the row as it is and does not turn a header back into
// a normal row.
void CColumnRowWidget::setHeaderStyle(bool header)
{
    if (!header)
        return;
    m_header = true;
    setBackgroundProperty("header", true);
}

// Only observes the press: the base class result is returned, so the background still receives the
// event.
bool CColumnRowWidget::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_background && event->type() == QEvent::MouseButtonPress)
        pressed();
    return QWidget::eventFilter(watched, event);
}
