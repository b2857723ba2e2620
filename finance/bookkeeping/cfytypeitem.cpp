/*
 * Draws one checkable category button and reports clicks with the id it holds. It starts out as
 * the "more" button with id 0, and setConsumptionType or setCategoryId turns it into a category.
 * The owner decides which button is checked through setChecked, which emits no signal_clicked.
 */
#include <finance/bookkeeping/cfytypeitem.h>

#include <data/business/cexpensemanager.h>
#include <finance/bookkeeping/categoryicons.h>

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// The colon of the resource path is added here, so callers pass paths without it.
QString buttonStyle(const QString &plain, const QString &checked)
{
    return QStringLiteral(
        "QPushButton{background-image:url(:%1);background-position:center; background-repeat:no-repeat; "
        "border:none; }QPushButton::checked{background-image:url(:%2);background-position:center;"
        "background-repeat:no-repeat;border:none;}")
        .arg(plain, checked);
}

} // namespace

CFyTypeItem::CFyTypeItem(QWidget *parent)
    : QWidget(parent)
{
    resize(105, 123);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(10);
    m_button = new QPushButton(this);
    m_button->setObjectName(QStringLiteral("typeButton"));
    m_button->setCheckable(true);
    m_button->setMinimumSize(72, 72);
    m_button->setCursor(Qt::PointingHandCursor);
    m_button->setStyleSheet(buttonStyle(
        QStringLiteral("style/blue/jizhang/more_n.png"), QStringLiteral("style/blue/jizhang/more_a.png")));
    m_name = new QLabel(QStringLiteral("更多分类"), this);
    m_name->setObjectName(QStringLiteral("label_name"));
    m_name->setAlignment(Qt::AlignHCenter | Qt::AlignBottom);
    m_name->setStyleSheet(QStringLiteral("font:14px \"微软雅黑\";color:#666666;"));
    column->addWidget(m_button);
    column->addWidget(m_name);
    connect(m_button, &QPushButton::clicked, this, &CFyTypeItem::onBtnClicked);
}

// The id is stored even if the category isn't cached, so a click already reports it while the old
// picture and name remain.
void CFyTypeItem::setCategoryId(qint64 id)
{
    m_id = id;
    ConsumptionTypeBean category;
    if (CExpenseManager::instance()->consumptionType(id, category))
        setConsumptionType(category);
}

void CFyTypeItem::setConsumptionType(const ConsumptionTypeBean &category)
{
    m_id = category.id;
    m_name->setToolTip(category.name);
    // Names wider than 70 pixels are cut with an ellipsis to fit under the button; the tooltip
    // keeps the full name.
    m_name->setText(m_name->fontMetrics().elidedText(category.name, Qt::ElideRight, 70));
    m_button->setStyleSheet(buttonStyle(
        categoryicons::buttonImage(category.alias, false), categoryicons::buttonImage(category.alias, true)));
}

void CFyTypeItem::setChecked(bool checked)
{
    m_button->setChecked(checked);
}

bool CFyTypeItem::isChecked() const
{
    return m_button->isChecked();
}

// A checkable button has already toggled itself when clicked arrives. Setting the state again
// keeps a category checked on a second click, and leaves the button with id 0 unchecked.
void CFyTypeItem::onBtnClicked()
{
    m_button->setChecked(m_id != 0);
    emit signal_clicked(m_id);
}
