// CCYLineEdit: the member picker with tags. The picked people are tags in
// rows (CCYWidget) inside a framed box; behind the last tag of the last row a
// typing field offers the candidates through a completer pop-up. The host
// fills the candidates (loadCandidates) and the stored ids (setMembers),
// reads memberIds() when it saves, follows signal_changedHeight (44 pixels
// per row) and treats signal_addMember as a change of the picked people.
//
// A picked id whose person the user manager does not hold yet stays picked:
// its tag shows the id, the picker asks the user manager for the person and
// rebuilds its tags when the answer arrives. GUI thread only.
#pragma once

#include <core/records/organisationrecords.h>

#include <QList>
#include <QMap>
#include <QSet>
#include <QWidget>

#include <memory>

class CCYWidget;
class QCompleter;
class QStandardItemModel;

namespace Ui {
class CCYLineEdit;
}

class CCYLineEdit : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kRowHeight = 44;

    explicit CCYLineEdit(QWidget *parent = nullptr);
    ~CCYLineEdit() override;

    void loadCandidates(QList<PersonBean> persons);
    // Leaves that person out of the completer, now and after every later
    // loadCandidates.
    void fillCompleter(qint64 excludedId);
    void setMembers(QList<qint64> ids);
    QList<qint64> memberIds() const { return m_ids; }
    void setEditable(bool editable);
    // Locked look: tags without delete buttons, no typing field.
    void updateTags();
    void setFilterText(const QString &text);
    void reload();

    QCompleter *completer() const { return m_completer; }
    QList<CCYWidget *> rows() const { return m_rows; }

signals:
    // The picked id after a pick, 0 after a removal.
    void signal_addMember(qint64 id);
    void signal_changedHeight(int height);

public slots:
    void insertCompletion(const QString &text);
    void onDeleteItem(qint64 id);

protected:
    void mousePressEvent(QMouseEvent *event) override;

private slots:
    void onPersonInfo(qlonglong personId);

private:
    void addRow();
    void attachCompleter();
    void clearRows();
    void addMemberPerson(qint64 id);
    void askForPerson(qint64 id);

    std::unique_ptr<Ui::CCYLineEdit> ui;
    QList<CCYWidget *> m_rows;
    QCompleter *m_completer = nullptr;
    QStandardItemModel *m_model = nullptr;
    QList<qint64> m_ids;
    QString m_placeholder;
    QMap<qint64, PersonBean> m_candidates;
    qint64 m_excludedId = 0;
    QSet<qint64> m_askedPersons;
};
