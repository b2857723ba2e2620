/*
 * Chips and the search field share one grid, and new chips go in through placeChip, which moves
 * the search field behind them and applies the limit. m_row and m_column hold the next free cell
 * and so also give the chip count. m_ids is what owners read, while m_chipsById only finds chips
 * placed as mapped. Deleting a chip clears the grid and builds it again from the remaining ids, so
 * no gap stays. A name the user manager lacks is requested and filled in later by onPersonInfo.
 */
#include "ctaskparticipant.h"
#include "ui_ctaskparticipant.h"

#include <core/records/organisationrecords.h>
#include <data/organisation/cusermanager.h>
#include <widgets/datawidgets/avatars/cparticipantitem.h>
#include <widgets/datawidgets/pickers/candidaterows.h>

#include <QAbstractItemView>
#include <QCompleter>
#include <QStandardItemModel>

CTaskParticipant::CTaskParticipant(QWidget *parent)
    : QWidget(parent)
    , ui(std::make_unique<Ui::CTaskParticipant>())
{
    ui->setupUi(this);
    m_model = new QStandardItemModel(this);
    m_completer = new QCompleter(m_model, this);
    m_completer->setCaseSensitivity(Qt::CaseInsensitive);
    m_completer->setCompletionMode(QCompleter::PopupCompletion);
    ui->lineEdit->setCompleter(m_completer);
    connect(m_completer, QOverload<const QString &>::of(&QCompleter::activated), this,
        &CTaskParticipant::insertCompletion);
    connect(CUserManager::instance(), &CUserManager::signal_response_getpersoninfo, this,
        &CTaskParticipant::onPersonInfo);
}

// Defaulted here, where the form's header is included: unique_ptr needs the complete Ui type to
// delete it.
CTaskParticipant::~CTaskParticipant() = default;

void CTaskParticipant::loadCandidates(const QList<PersonBean> &persons)
{
    QList<QStandardItem *> rows;
    rows.reserve(persons.size());
    for (const PersonBean &person : persons)
        rows.append(candidaterows::item(person.displayName(), person.id));
    candidaterows::replace(m_model, rows);
}

void CTaskParticipant::fillFromRecords(const QList<TaskMemberBean> &members)
{
    QList<QStandardItem *> rows;
    rows.reserve(members.size());
    for (const TaskMemberBean &member : members)
        rows.append(candidaterows::item(member.personName, member.resourceId));
    candidaterows::replace(m_model, rows);
}

void CTaskParticipant::addParticipant(const PersonBean &person)
{
    if (m_chipsById.contains(person.id))
        return;
    placeChip(person.displayName(), person.id, true, false);
}

void CTaskParticipant::addParticipantById(qint64 id, const QString &name)
{
    PersonBean person;
    if (CUserManager::instance()->personById(id, person, true)) {
        addParticipant(person);
        return;
    }
    if (id == 0 || m_chipsById.contains(id))
        return;
    // Shown by the name at hand (or the id) until the user manager knows the
    // person: a chip left out would drop the person from the next save.
    placeChip(name.isEmpty() ? QString::number(id) : name, id, true, false);
    // Awaited ids outlive clearChips, so a chip built again while its answer is under way sends no
    // second request, and the answer still names the new chip.
    if (!m_awaitedPersons.contains(id)) {
        m_awaitedPersons.insert(id);
        CUserManager::instance()->GetPersonInfo(id);
    }
}

void CTaskParticipant::onPersonInfo(qlonglong personId)
{
    // The signal comes from the shared user manager, so answers for ids this picker is not waiting
    // for are dropped here. The id leaves the set even if its chip is gone by now.
    if (!m_awaitedPersons.remove(personId))
        return;
    PersonBean person;
    CParticipantItem *chip = m_chipsById.value(personId);
    if (chip && CUserManager::instance()->personById(personId, person, true))
        chip->setName(person.displayName());
}

void CTaskParticipant::addPerson(const TaskMemberBean &member)
{
    if (m_chipsById.contains(member.resourceId))
        return;
    placeChip(member.personName, member.resourceId, true, false);
}

void CTaskParticipant::reset()
{
    clearChips();
    ui->lineEdit->setCompleterOnFocus(true);
}

void CTaskParticipant::setPlaceholder(const QString &text)
{
    ui->lineEdit->setPlaceholderText(text);
}

void CTaskParticipant::setEditable(bool editable)
{
    for (CParticipantItem *chip : qAsConst(m_chipsById))
        chip->hideDeleteButton();
    setEnabled(editable);
    setStyleSheet(editable
            ? QStringLiteral(
                "QWidget#widget_per{border:1px solid #dbdbdb; background-color: rgb(255, 255, 255);}")
            : QStringLiteral(
                "QWidget#widget_per{border:1px solid #ffffff; background-color: rgb(255, 255, 255);}"));
}

// Reads the grid and not m_chipsById, since chips picked from the completer are not in that map.
// The cast drops the search field and the spacers, whose widget() is null.
QList<CParticipantItem *> CTaskParticipant::chips() const
{
    QList<CParticipantItem *> shown;
    for (int i = 0; i < ui->gridLayout->count(); ++i) {
        if (auto *chip = qobject_cast<CParticipantItem *>(ui->gridLayout->itemAt(i)->widget()))
            shown << chip;
    }
    return shown;
}

void CTaskParticipant::insertCompletion(const QString &text)
{
    m_lastCompletion = text;
    // The signal carries only the text, which two people may share, so the id is taken from the
    // row selected in the pop-up.
    const qint64 id = m_completer->popup()->currentIndex().data(candidaterows::kIdRole).toLongLong();
    if (m_ids.contains(id)) {
        ui->lineEdit->clear();
        return;
    }
    placeChip(text, id, false, true);
}

void CTaskParticipant::placeChip(const QString &label, qint64 id, bool mapped, bool heightPerRow)
{
    auto *chip = new CParticipantItem(label, ui->widget_per);
    chip->setUserId(id);
    // The search field and the spacers move behind the new chip.
    ui->gridLayout->removeWidget(ui->lineEdit);
    // removeItem only takes the spacers out without deleting them, so placeSearchField can add the
    // same objects again.
    ui->gridLayout->removeItem(ui->horizontalSpacer);
    ui->gridLayout->removeItem(ui->verticalSpacer);
    ui->gridLayout->addWidget(chip, m_row, m_column);
    // A layout shows a new child of a visible box only from the event loop;
    // a page filled and shown in one go would show the box empty until then.
    chip->show();
    ++m_column;
    connect(chip, &CParticipantItem::signal_deleteItem, this, &CTaskParticipant::onDeleteItem);
    if (mapped)
        m_chipsById.insert(id, chip);
    // While onDeleteItem rebuilds the grid the id is already listed, and must not be entered
    // twice.
    if (!m_ids.contains(id))
        m_ids.append(id);
    if (m_column == kColumns) {
        ++m_row;
        m_column = 0;
    }
    placeSearchField();
    // With three chips in row 0, the fourth moves the search field to row 1, so the height becomes
    // (1 + 1) * 36 = 72.
    if (heightPerRow)
        setMinimumHeight((m_row + 1) * kLineHeight);
    applyMaximum();
    emit signal_addMember(id);
}

void CTaskParticipant::placeSearchField()
{
    ui->gridLayout->addWidget(ui->lineEdit, m_row, m_column);
    ui->gridLayout->addItem(ui->horizontalSpacer, m_row, m_column + 1);
    if (m_column == 0)
        ui->gridLayout->addItem(ui->verticalSpacer, m_row + 1, 0);
}

void CTaskParticipant::applyMaximum()
{
    // Must run after the cell has advanced: with a limit of 1, the first chip makes chipCount() 1,
    // so there is no room and the search field hides; removing it gives 0 and shows the field
    // again.
    const bool room = chipCount() < m_maxCount;
    if (m_maxCount >= 1)
        ui->lineEdit->setVisible(room);
    ui->lineEdit->clear();
    ui->lineEdit->setCompleterOnFocus(room);
}

void CTaskParticipant::onDeleteItem(qint64 id)
{
    m_ids.removeOne(id);
    const QList<qint64> remaining = m_ids;
    clearChips();
    // clearChips has emptied m_ids. It is restored before the loop because each chip placed emits
    // signal_addMember, and a slot reading memberIds() then should see the whole remaining set, in
    // its old order.
    m_ids = remaining;
    for (qint64 kept : remaining)
        addParticipantById(kept, QString());
    applyMaximum();
    emit signal_addMember(0);
}

void CTaskParticipant::on_lineEdit_textChanged(const QString &text)
{
    // The completer writes the chosen name into the field, where it is already a chip. Clearing
    // calls this slot again with an empty text, which takes the other branch; an empty prefix
    // matches every candidate.
    if (!m_lastCompletion.isEmpty() && text == m_lastCompletion)
        ui->lineEdit->clear();
    else if (text.isEmpty())
        ui->lineEdit->updateCompletionPrefix(QString());
}

void CTaskParticipant::clearChips()
{
    while (ui->gridLayout->count() > 0) {
        QLayoutItem *item = ui->gridLayout->takeAt(0);
        QWidget *widget = item->widget();
        if (widget && widget != ui->lineEdit) {
            // The removal may come from the chip's own delete button.
            widget->hide();
            widget->deleteLater();
        }
        // takeAt hands over the layout item. The wrapper of a widget is deleted, the search
        // field's too, but the field itself and both spacers are kept, as placeSearchField puts
        // them back just below.
        if (widget || (item != ui->horizontalSpacer && item != ui->verticalSpacer))
            delete item;
    }
    m_row = 0;
    m_column = 0;
    placeSearchField();
    m_chipsById.clear();
    m_ids.clear();
}
