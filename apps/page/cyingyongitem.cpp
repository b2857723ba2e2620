/*
 * Draws one navigation entry as a stack of two faces, a heading and an icon with text, and picks
 * the face by the sub index. Text goes to both faces, while icons and selection colours touch only
 * the second. The selected flag is stored, so icons set later still match the current state. A
 * left press emits the stored index pair and changes no look by itself; that happens when the
 * owner calls setSelected().
 */
#include <apps/page/cyingyongitem.h>

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QStackedWidget>
#include <platform/windowlooks/translucency.h>

namespace {

const QString kHeadingStyle = QStringLiteral("font: 14px \"微软雅黑\"; color: rgb(51, 51, 51);");
const QString kTextStyle = QStringLiteral("font: 14px \"微软雅黑\"; color: rgb(102, 102, 102);");
const QString kSelectedTextStyle = QStringLiteral("font: 14px \"微软雅黑\"; color: #409cf2;");

} // namespace

CYingyongItem::CYingyongItem(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("CYingyongItem"));
    setFixedSize(220, 44);
    translucency::makeTranslucent(this);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    m_faces = new QStackedWidget(this);
    m_faces->setObjectName(QStringLiteral("stackedWidget"));
    column->addWidget(m_faces);

    auto *headingFace = new QWidget(m_faces);
    auto *headingRow = new QHBoxLayout(headingFace);
    headingRow->setContentsMargins(25, 0, 0, 0);
    m_heading = new QLabel(headingFace);
    m_heading->setObjectName(QStringLiteral("label_title"));
    m_heading->setStyleSheet(kHeadingStyle);
    headingRow->addWidget(m_heading);
    m_faces->addWidget(headingFace);

    auto *entryFace = new QWidget(m_faces);
    auto *entryRow = new QHBoxLayout(entryFace);
    entryRow->setContentsMargins(25, 0, 10, 0);
    entryRow->setSpacing(16);
    m_icon = new QLabel(entryFace);
    m_icon->setObjectName(QStringLiteral("label_icon"));
    m_icon->setFixedSize(16, 16);
    m_label = new QLabel(entryFace);
    m_label->setObjectName(QStringLiteral("label_text"));
    m_label->setStyleSheet(kTextStyle);
    // The normal look is kept so that setSelected(false) can restore it after the blue style.
    m_textStyle = m_label->styleSheet();
    // The count badge of the form: no entry has anything to count.
    m_badge = new QLabel(entryFace);
    m_badge->setObjectName(QStringLiteral("label_count"));
    m_badge->setFixedSize(22, 18);
    m_badge->setAlignment(Qt::AlignCenter);
    m_badge->setStyleSheet(
        QStringLiteral("font: 7pt; color: white; background-color: rgb(255, 124, 103); border-radius: 8px;"));
    m_badge->hide();
    entryRow->addWidget(m_icon);
    entryRow->addWidget(m_label, 1);
    entryRow->addWidget(m_badge);
    m_faces->addWidget(entryFace);
    // Face 0 matches the initial m_subIndex of -1, so an entry without setIndex() is a heading.
    m_faces->setCurrentIndex(0);
}

void CYingyongItem::setIndex(int pageIndex, int subIndex)
{
    m_pageIndex = pageIndex;
    m_subIndex = subIndex;
    // Sub index -1 selects the heading face; every other value, 0 included, selects the face with
    // the icon.
    m_faces->setCurrentIndex(subIndex == -1 ? 0 : 1);
}

void CYingyongItem::setText(const QString &text)
{
    // Writing both labels makes the order of setText() and setIndex() irrelevant.
    m_heading->setText(text);
    m_label->setText(text);
}

QString CYingyongItem::text() const
{
    return m_subIndex == -1 ? m_heading->text() : m_label->text();
}

void CYingyongItem::setIcons(const QString &normalStyle, const QString &selectedStyle)
{
    m_normalIcon = normalStyle;
    m_selectedIcon = selectedStyle;
    // Applied at once for the present state, so icons set on a selected entry show the selected
    // picture.
    m_icon->setStyleSheet(m_selected ? m_selectedIcon : m_normalIcon);
}

void CYingyongItem::setSelected(bool selected, bool notify)
{
    Q_UNUSED(notify)
    m_selected = selected;
    // A heading keeps its look; only a sub-entry shows that it is current.
    if (m_subIndex == -1)
        return;
    m_icon->setStyleSheet(selected ? m_selectedIcon : m_normalIcon);
    m_label->setStyleSheet(selected ? kSelectedTextStyle : m_textStyle);
}

void CYingyongItem::mousePressEvent(QMouseEvent *event)
{
    // The base handler leaves the event ignored, so the press also travels on to the parent widget
    // once this handler returns.
    QWidget::mousePressEvent(event);
    if (event->button() == Qt::LeftButton)
        emit signal_itemclicked(m_pageIndex, m_subIndex);
}
