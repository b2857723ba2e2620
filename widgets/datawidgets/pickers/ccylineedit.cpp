#include "ccylineedit.h"
#include "ui_ccylineedit.h"

#include <widgets/datawidgets/pickers/candidaterows.h>
#include <widgets/datawidgets/pickers/ccyitem.h>
#include <widgets/datawidgets/pickers/ccywidget.h>

#include <data/organisation/cusermanager.h>
#include <widgets/inputs/clineedit.h>

#include <QAbstractItemView>
#include <QCompleter>
#include <QMouseEvent>
#include <QStandardItemModel>

CCYLineEdit::CCYLineEdit(QWidget *parent)
    : QWidget(parent)
    , ui(std::make_unique<Ui::CCYLineEdit>())
    , m_placeholder(QStringLiteral("参与人姓名"))
{
    ui->setupUi(this);
    m_model = new QStandardItemModel(this);
    m_completer = new QCompleter(m_model, this);
    m_completer->setCaseSensitivity(Qt::CaseInsensitive);
    m_completer->setCompletionMode(QCompleter::PopupCompletion);
    connect(m_completer, QOverload<const QString &>::of(&QCompleter::activated), this,
        &CCYLineEdit::insertCompletion);
    connect(CUserManager::instance(), &CUserManager::signal_response_getpersoninfo, this,
        &CCYLineEdit::onPersonInfo);
    // The first row; the height is fixed from the first setMembers on.
    auto *row = new CCYWidget(ui->widget_back);
    m_rows.append(row);
    connect(row, &CCYWidget::signal_deleteItem, this, &CCYLineEdit::onDeleteItem);
    ui->verticalLayout_2->insertWidget(0, row);
    attachCompleter();
}

CCYLineEdit::~CCYLineEdit() = default;

void CCYLineEdit::loadCandidates(QList<PersonBean> persons)
{
    m_candidates.clear();
    // The completer's rows are made together, apart from the candidates'
    // records: a keystroke reads every row's text, and rows made between
    // copies of the records lie far apart in memory, which costs each
    // keystroke twice as much at a hundred thousand candidates.
    QList<QStandardItem *> rows;
    rows.reserve(persons.size());
    for (const PersonBean &person : qAsConst(persons))
        rows.append(candidaterows::item(person.displayName(), person.id));
    candidaterows::replace(m_model, rows);
    for (const PersonBean &person : qAsConst(persons))
        m_candidates.insert(person.id, person);
    // The candidates by id are what the user manager merges: no second map.
    CUserManager::instance()->mergePersons(m_candidates, true);
    if (m_excludedId != 0)
        fillCompleter(m_excludedId);
}

void CCYLineEdit::fillCompleter(qint64 excludedId)
{
    if (m_candidates.isEmpty()) {
        m_model->clear();
        m_excludedId = excludedId;
        return;
    }
    QList<QStandardItem *> rows;
    rows.reserve(m_candidates.size());
    for (const PersonBean &person : qAsConst(m_candidates)) {
        if (person.id != excludedId)
            rows.append(candidaterows::item(person.displayName(), person.id));
    }
    candidaterows::replace(m_model, rows);
}

void CCYLineEdit::setMembers(QList<qint64> ids)
{
    clearRows();
    attachCompleter();
    for (qint64 id : qAsConst(ids)) {
        PersonBean person;
        // Kept although not yet known: dropping it here would drop the
        // person from whatever the host saves next.
        if (!CUserManager::instance()->personById(id, person, true))
            askForPerson(id);
        addMemberPerson(id);
    }
}

void CCYLineEdit::addMemberPerson(qint64 id)
{
    if (!m_ids.contains(id))
        m_ids.append(id);
    if (!m_rows.last()->addUserTag(id))
        addRow();
}

void CCYLineEdit::askForPerson(qint64 id)
{
    if (id == 0 || m_askedPersons.contains(id))
        return;
    m_askedPersons.insert(id);
    CUserManager::instance()->GetPersonInfo(id);
}

void CCYLineEdit::onPersonInfo(qlonglong personId)
{
    if (!m_askedPersons.remove(personId))
        return;
    if (m_ids.contains(personId))
        reload();
}

void CCYLineEdit::setEditable(bool editable)
{
    for (CCYWidget *row : qAsConst(m_rows))
        row->setTagsEditable(editable);
    setEnabled(editable);
    m_rows.last()->input()->setVisible(editable);
    ui->widget_back->setStyleSheet(editable
            ? QStringLiteral(
                "QWidget#widget_back{border:1px solid #dbdbdb; background-color: rgb(255, 255, 255);}")
            : QStringLiteral(
                "QWidget#widget_back{border:1px solid #ffffff; background-color: rgb(255, 255, 255);}"));
}

void CCYLineEdit::updateTags()
{
    for (CCYWidget *row : qAsConst(m_rows))
        row->lockTags();
    m_rows.last()->input()->hide();
}

void CCYLineEdit::setFilterText(const QString &text)
{
    if (m_rows.isEmpty())
        return;
    m_placeholder = text;
    m_rows.last()->setPlaceholder(text);
}

void CCYLineEdit::reload()
{
    const QList<qint64> ids = m_ids;
    clearRows();
    attachCompleter();
    setMembers(ids);
}

void CCYLineEdit::insertCompletion(const QString &text)
{
    const qint64 id = m_completer->popup()->currentIndex().data(candidaterows::kIdRole).toLongLong();
    CCYWidget *row = m_rows.last();
    if (m_ids.contains(id)) {
        row->setLastAddedName(text);
        row->clearInput();
        return;
    }
    m_ids.append(id);
    const auto candidate = m_candidates.constFind(id);
    const bool room
        = candidate != m_candidates.constEnd() ? row->addPersonTag(*candidate) : row->addUserTag(id);
    if (!room)
        addRow();
    m_rows.last()->clearInput();
    emit signal_addMember(id);
}

void CCYLineEdit::onDeleteItem(qint64 id)
{
    m_ids.removeOne(id);
    emit signal_addMember(0);
    reload();
}

void CCYLineEdit::mousePressEvent(QMouseEvent *event)
{
    // The framed box looks like one field, while the typing field behind the
    // last tag is only 80 pixels wide: a click anywhere else on the box (a
    // row's free end, the frame, a tag away from its delete button) types
    // there, or what a person types next goes nowhere.
    CLineEdit *field = m_rows.last()->input();
    if (event->button() == Qt::LeftButton && field->isVisible()) {
        field->setFocus(Qt::MouseFocusReason);
        event->accept();
        return;
    }
    QWidget::mousePressEvent(event);
}

void CCYLineEdit::addRow()
{
    // One typing field owns the completer: the last row's.
    if (!m_rows.isEmpty())
        m_rows.last()->setCompleter(nullptr);
    auto *row = new CCYWidget(ui->widget_back);
    m_rows.append(row);
    connect(row, &CCYWidget::signal_deleteItem, this, &CCYLineEdit::onDeleteItem);
    ui->verticalLayout_2->insertWidget(m_rows.size() - 1, row);
    attachCompleter();
    const int height = kRowHeight * m_rows.size();
    setFixedHeight(height);
    // The new row's room is measured on its laid-out width: lay the frame
    // out now, then the rows inside it (a layout skips a row not yet shown).
    row->show();
    layout()->activate();
    ui->verticalLayout_2->activate();
    emit signal_changedHeight(height);
}

void CCYLineEdit::attachCompleter()
{
    CCYWidget *row = m_rows.last();
    row->setPlaceholder(m_placeholder);
    row->setCompleter(m_completer);
}

void CCYLineEdit::clearRows()
{
    for (CCYWidget *row : qAsConst(m_rows)) {
        ui->verticalLayout_2->removeWidget(row);
        row->setCompleter(nullptr);
        row->hide();
        // A removal starts from a tag's own delete button.
        row->deleteLater();
    }
    m_rows.clear();
    m_ids.clear();
    addRow();
}
