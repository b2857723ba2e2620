/*
 * Shows one person as a tag and reports a click on its button with the person's id. Names pass
 * through showName(), which cuts the label text to a width but keeps the whole name in the tool
 * tip.
 */
#include "ccyitem.h"
#include "ui_ccyitem.h"

#include <core/records/organisationrecords.h>
#include <data/organisation/cusermanager.h>

namespace {

constexpr int kNameWidth = 70;
constexpr int kLockedNameWidth = 60;

} // namespace

CCYItem::CCYItem(QWidget *parent)
    : QWidget(parent)
    , ui(std::make_unique<Ui::CCYItem>())
{
    ui->setupUi(this);
}

CCYItem::~CCYItem() = default;

void CCYItem::setPerson(const PersonBean &person)
{
    m_id = person.id;
    ui->labelIcon->setUserId(person.id);
    showName(person.displayName(), kNameWidth);
}

void CCYItem::setUserId(qint64 id)
{
    PersonBean person;
    if (CUserManager::instance()->personById(id, person, true)) {
        setPerson(person);
        return;
    }
    m_id = id;
    showName(QString::number(id), kNameWidth);
}

void CCYItem::showName(const QString &name, int width)
{
    setToolTip(name);
    // The style sheet's font is applied when the label is polished; measuring earlier could use
    // another font and cut the name at the wrong place.
    ui->label->ensurePolished();
    const QFontMetrics metrics(ui->label->font());
    ui->label->setText(metrics.elidedText(name, Qt::ElideRight, width));
    ui->label->setMinimumWidth(width);
}

void CCYItem::setDeletable(bool deletable)
{
    ui->pushButton->setVisible(deletable);
    // The tool tip is the source because the label may hold a name already cut to 70 pixels. Call
    // this after the person is set, since setPerson() and setUserId() go back to that width.
    if (!deletable)
        showName(toolTip(), kLockedNameWidth);
}

void CCYItem::setBorderShown(bool shown)
{
    setStyleSheet(shown
            ? QStringLiteral(
                "QWidget#widget{background-color: #f8f8f8; border: 1px solid #dbdbdb; border-radius: 3px;}")
            : QStringLiteral(
                "QWidget#widget{background-color: #f8f8f8; border: 1px solid #f8f8f8; border-radius: 3px;}"));
}

QString CCYItem::name() const
{
    return ui->label->text();
}

bool CCYItem::isDeletable() const
{
    // isHidden() reads the button's own state; isVisible() would also be false while a parent is
    // not shown.
    return !ui->pushButton->isHidden();
}

void CCYItem::on_pushButton_clicked()
{
    emit signal_deleteItem(m_id);
}
