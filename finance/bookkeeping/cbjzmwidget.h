// CBjzmWidget: one bookkeeping entry of a project shown or edited: its
// category (expenditure and income), amount, date, participants, remarks
// and attachments. The new-entry dialog, the details window and the claim
// records embed it and give it the project, the entry and the edit state:
// 0 shows the entry (with edit and delete when allowed), 1 edits an existing
// entry, 2 fills a new one. The editor sends the save and the delete itself
// and reports to its host through signal_clicked once the service accepted
// them: 0 saved, 1 deleted, 2 editing started. A refused save keeps the
// form in editing with the service's message.
//
// Kind: 0 expenditure, 1 income, 2 contract amount (no category).
//
// GUI thread only.
#pragma once

#include <core/records/bookkeepingrecords.h>
#include <core/records/organisationrecords.h>

#include <QList>
#include <QVariant>
#include <QVariantMap>
#include <QWidget>

class CCYLineEdit;
class CDateEdit;
class CFyTypeItem;
class CFyTypeWidget;
class CLimitTextEdit;
class CListWidget;
class CZmfjAssistant;
class QDoubleSpinBox;
class QLabel;
class QPushButton;
class QStackedWidget;

class CBjzmWidget : public QWidget
{
    Q_OBJECT
public:
    explicit CBjzmWidget(QWidget *parent = nullptr);

    void setProjectId(qint64 projectId);
    void setMode(int kind, int editState);
    void setAccountRecord(const TaskAccountBO &entry);
    void setEditAllowed(bool allowed) { m_editAllowed = allowed; }

    int kind() const { return m_kind; }
    int editState() const { return m_editState; }
    qint64 projectId() const { return m_projectId; }
    const TaskAccountBO &accountRecord() const { return m_entry; }
    // The entry's attachments; the attachment assistant adds and removes.
    QList<DocumentRecord> &attachments() { return m_entry.arcSummaryList; }
    CZmfjAssistant *assistant() const { return m_assistant; }

    // The parts tests and hosts look at.
    QDoubleSpinBox *amountEdit() const { return m_amount; }
    CDateEdit *dateEdit() const { return m_date; }
    CFyTypeWidget *categoryPicker() const { return m_picker; }
    CFyTypeItem *categoryView() const { return m_categoryView; }
    CCYLineEdit *participantPicker() const { return m_participants; }
    CLimitTextEdit *remarksEdit() const { return m_remarks; }
    CListWidget *attachmentList() const { return m_attachmentList; }
    QWidget *part(const QString &objectName) const;
    QLabel *amountLabel() const { return m_amountLabel; }
    bool savePending() const { return m_saveSent; }

signals:
    void signal_clicked(qint64 code);

public slots:
    void onBtnEditClicked();
    void onBtnSaveClicked();
    void onBtnDeleteClicked();
    void onDeleteSelected();
    void onBtnLocalFileClicked();
    void onBtnOnlineFileClicked();
    void onCYLineChanged(int height);
    void onResponseGetTdFylxList(qlonglong projectId);

private:
    void buildForm();
    QWidget *buildSaveBar();
    void showRecord();
    void fillValues();
    void showCategory();
    void loadParticipants();
    void loadProjectMembers();
    void fillEntryForSave(double amount);
    void onSaveReply(qint64 entryId, bool ok, const QString &message);
    void onDeleteReply(qint64 entryId, bool ok, const QString &message);

    int m_kind = 1;
    int m_editState = 0;
    qint64 m_projectId = 0;
    TaskAccountBO m_entry;
    QList<TaskMemberBean> m_members;
    bool m_editAllowed = true;
    // A save or delete of this entry waits for the service's answer.
    bool m_saveSent = false;
    bool m_saveWasNew = false;
    bool m_deleteSent = false;

    QStackedWidget *m_typeStack = nullptr;
    CFyTypeWidget *m_picker = nullptr;
    CFyTypeItem *m_categoryView = nullptr;
    QLabel *m_amountLabel = nullptr;
    QLabel *m_dateLabel = nullptr;
    QWidget *m_controls = nullptr;
    QDoubleSpinBox *m_amount = nullptr;
    CDateEdit *m_date = nullptr;
    CCYLineEdit *m_participants = nullptr;
    CLimitTextEdit *m_remarks = nullptr;
    CListWidget *m_attachmentList = nullptr;
    QWidget *m_saveBar = nullptr;
    CZmfjAssistant *m_assistant = nullptr;
};
