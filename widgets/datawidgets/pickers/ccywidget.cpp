/*
 * Builds one row of tags and tells the picker, through the return value of the add methods, when
 * the next person needs a new row. A tag's delete request is only passed upwards; the row removes
 * nothing itself. The last added name links adding a tag to the text field, which drops that name
 * when it turns up as typed text.
 */
#include "ccywidget.h"
#include "ui_ccywidget.h"

#include <widgets/datawidgets/pickers/ccyitem.h>
#include <widgets/logcategories.h>

#include <core/records/organisationrecords.h>
#include <data/organisation/cusermanager.h>

CCYWidget::CCYWidget(QWidget *parent)
    : QWidget(parent)
    , ui(std::make_unique<Ui::CCYWidget>())
{
    ui->setupUi(this);
}

CCYWidget::~CCYWidget() = default;

bool CCYWidget::addPersonTag(const PersonBean &person)
{
    // The caller's record is used as it is, without asking the user manager, unlike addUserTag().
    m_lastAddedName = person.displayName();
    auto *tag = new CCYItem(ui->widget_bak);
    tag->setPerson(person);
    return appendTag(tag);
}

bool CCYWidget::addUserTag(qint64 id)
{
    PersonBean person;
    if (CUserManager::instance()->personById(id, person, true))
        m_lastAddedName = person.displayName();
    qCDebug(lcPickers) << "insertItem" << ui->horizontalLayout_2->count();
    auto *tag = new CCYItem(ui->widget_bak);
    tag->setUserId(id);
    return appendTag(tag);
}

bool CCYWidget::appendTag(CCYItem *tag)
{
    connect(tag, &CCYItem::signal_deleteItem, this, &CCYWidget::onDeleteItem);
    ui->horizontalLayout_2->addWidget(tag);
    tag->show();
    // The new tag is counted already and the division drops the remainder: a row 610 pixels wide
    // gives 6, so the call that brings the layout to 6 items returns false and hides the typing
    // field.
    const bool room = ui->horizontalLayout_2->count() < width() / kTagRoom;
    ui->lineEdit->setVisible(room);
    m_tags.insert(tag->userId(), tag);
    ui->lineEdit->clear();
    return room;
}

void CCYWidget::setTagsEditable(bool editable)
{
    for (CCYItem *tag : qAsConst(m_tags)) {
        tag->setDeletable(editable);
        tag->setBorderShown(editable);
    }
    update();
}

void CCYWidget::lockTags()
{
    // Unlike setTagsEditable(false), this leaves the tags' borders as they are.
    for (CCYItem *tag : qAsConst(m_tags))
        tag->setDeletable(false);
    update();
}

void CCYWidget::setPlaceholder(const QString &text)
{
    ui->lineEdit->setStyleSheet(QStringLiteral("border: 0px; font: 10pt \"微软雅黑\";padding: 1px; "));
    ui->lineEdit->setPlaceholderText(text);
}

void CCYWidget::setCompleter(QCompleter *completer)
{
    ui->lineEdit->setCompleter(completer);
}

void CCYWidget::clearInput()
{
    ui->lineEdit->clear();
}

CLineEdit *CCYWidget::input() const
{
    return ui->lineEdit;
}

QList<CCYItem *> CCYWidget::tags() const
{
    // Read from the layout to give the tags in display order; m_tags is sorted by id.
    QList<CCYItem *> shown;
    for (int i = 0; i < ui->horizontalLayout_2->count(); ++i) {
        if (auto *tag = qobject_cast<CCYItem *>(ui->horizontalLayout_2->itemAt(i)->widget()))
            shown << tag;
    }
    return shown;
}

void CCYWidget::onDeleteItem(qint64 id)
{
    emit signal_deleteItem(id);
}

void CCYWidget::on_lineEdit_textChanged(const QString &text)
{
    qCDebug(lcPickers) << "on_lineEdit_textChanged" << text << m_lastAddedName;
    // The completer writes the picked name into the field although the person is now a tag, so
    // that text is wiped. clear() enters this slot again with empty text, and that second pass
    // resets the completion prefix.
    if (!text.isEmpty() && text == m_lastAddedName) {
        qCDebug(lcPickers) << "clearInput";
        ui->lineEdit->clear();
    } else if (text.isEmpty()) {
        ui->lineEdit->updateCompletionPrefix(QString());
    }
}
