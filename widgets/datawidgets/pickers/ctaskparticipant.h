// CTaskParticipant: an inline people picker. The chosen people are chips in
// a grid of four columns; a search field after the last chip offers the
// candidates through a pop-up completer (display name, person id under
// role 256). Owners fill the candidates, add the people already chosen, may
// limit the number of chips (the search field hides at the limit) and read
// the chosen ids back with memberIds().
//
// The task pages use it for the executor (at most one person), the customer
// pages for a customer's members. GUI thread only.
#pragma once

#include <QList>
#include <QMap>
#include <QSet>
#include <QWidget>

#include <memory>

class CParticipantItem;
class QCompleter;
class QStandardItemModel;
struct PersonBean;
struct TaskMemberBean;

namespace Ui {
class CTaskParticipant;
}

class CTaskParticipant : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kColumns = 4;
    static constexpr int kLineHeight = 36;

    explicit CTaskParticipant(QWidget *parent = nullptr);
    ~CTaskParticipant() override;

    void loadCandidates(const QList<PersonBean> &persons);
    void fillFromRecords(const QList<TaskMemberBean> &members);
    void addParticipant(const PersonBean &person);
    // A person the user manager may not know yet: the chip shows `name` (or
    // the id) and takes the display name when the person's record arrives.
    void addParticipantById(qint64 id, const QString &name);
    void addPerson(const TaskMemberBean &member);
    // Removes every chip; the search field pops up on focus again.
    void reset();
    QList<qint64> memberIds() const { return m_ids; }
    // 0 or less: no limit. Takes effect at the next chip added or removed.
    void setMaxCount(int count) { m_maxCount = count; }
    void setPlaceholder(const QString &text);
    void setEditable(bool editable);

    QCompleter *completer() const { return m_completer; }
    QList<CParticipantItem *> chips() const;

signals:
    // A chip was added for this id; 0 after a chip was removed.
    void signal_addMember(qint64 id);

public slots:
    void insertCompletion(const QString &text);
    void onDeleteItem(qint64 id);
    void on_lineEdit_textChanged(const QString &text);

private slots:
    void onPersonInfo(qlonglong personId);

private:
    // mapped: the chip enters the chips-by-id map (known people added by the
    // owner); heightPerRow: the picker grows by one line per row of chips.
    void placeChip(const QString &label, qint64 id, bool mapped, bool heightPerRow);
    void placeSearchField();
    void clearChips();
    int chipCount() const { return m_column + kColumns * m_row; }
    void applyMaximum();

    std::unique_ptr<Ui::CTaskParticipant> ui;
    QCompleter *m_completer = nullptr;
    QStandardItemModel *m_model = nullptr;
    QMap<qint64, CParticipantItem *> m_chipsById;
    QList<qint64> m_ids;
    QSet<qint64> m_awaitedPersons;
    QString m_lastCompletion;
    int m_row = 0;
    int m_column = 0;
    int m_maxCount = 99;
};
