// The customer profile dialog: creates a profile of a company or opens one
// to view or change it. One long form in eight collapsible sections
// (enterprise, contacts, registration, assets, shareholders, addresses,
// other, our own contact person); the lists come from CCrmManager's caches
// and the company's cached members. A new profile starts with the short
// form and "填写更多信息"; an existing one loads the full record from the
// service and opens with all but the first section collapsed, read-only for
// members who neither administer the company nor created the profile (and
// whenever the company is not cached). Saving waits for the service: it
// closes with the success tip on acceptance and keeps the input with the
// service's message on a refusal. Stored values are shown whole and saved
// back as they were unless the user changes them (assets without exponent,
// a country other than China, a switchboard without "-").
//
// GUI thread only.
#pragma once

#include <core/records/customerrecords.h>
#include <widgets/dialogs/cuserdialog.h>

#include <QHash>
#include <QList>
#include <QVariantMap>

#include <vector>

class CGDXXItem;
class CLXRItem;
class CTaskParticipant;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QScrollArea;
class QTextEdit;
class QVBoxLayout;

class CTeamCKHZLWidget : public CUserDialog
{
    Q_OBJECT
public:
    static constexpr int kCollapsedHeight = 60;
    static constexpr int kOneContactHeight = 153;
    static constexpr int kContactsHeight = 229;

    explicit CTeamCKHZLWidget(QWidget *parent = nullptr);

    // Prepares the dialog for a new profile of the company.
    void initData(qint64 taskId);
    void setTeamId(qint64 companyId) { initData(companyId); }
    // Opens an existing profile; the full record is asked for.
    void setCustomer(const TaskCustomerBean &customer);
    void setTitle(const QString &title);

    // The request map of the form; false (after the tip) when the form
    // cannot be sent.
    bool buildRequest(QVariantMap &out) const;
    bool isReadOnly() const { return m_readOnly; }
    bool isWaiting() const { return m_ticket != 0; }

    // The form's widgets, by their object names.
    QLineEdit *edit(const char *objectName) const;
    QComboBox *combo(const char *objectName) const;
    QRadioButton *listedButton() const { return m_listed; }
    QRadioButton *notListedButton() const { return m_notListed; }
    QTextEdit *scopeEdit() const { return m_scope; }
    CTaskParticipant *participant() const { return m_participant; }
    QList<CLXRItem *> contactRows() const { return m_contacts; }
    QList<CGDXXItem *> shareholderRows() const { return m_shareholders; }
    QPushButton *sendButton() const { return m_send; }
    QPushButton *cancelButton() const { return m_cancel; }
    QPushButton *moreLink() const { return m_more; }
    // Section i (0 to 7): its box, body and toggle.
    QWidget *sectionBox(int i) const { return m_sections.at(i).box; }
    QWidget *sectionBody(int i) const { return m_sections.at(i).body; }
    QPushButton *sectionToggle(int i) const { return m_sections.at(i).toggle; }

public slots:
    void on_sendBtn_clicked();
    void on_pushButton_clicked();
    void onAddLxr();
    void onDelLxr();
    void onAddGdxx();
    void onDelGdxx();
    void onCurrentIndexChanged(int index);
    void onWorkCurrentIndexChanged(int index);
    void onAddMember(qint64 id);
    void onResponseFindTaskCustomer(const TaskCustomerBean &customer);

private:
    struct Section
    {
        QWidget *box = nullptr;
        QWidget *body = nullptr;
        QPushButton *toggle = nullptr;
        int height = 0;
    };

    void buildForm();
    QWidget *addSection(QVBoxLayout *parent, const QString &icon, const QString &title, int height);
    void setSectionCollapsed(int index, bool collapsed);
    int contactsHeight() const;
    void addFirstRows();
    CLXRItem *appendContact(bool addMode);
    CGDXXItem *appendShareholder(bool addMode);
    void refreshCities();
    void fillCities(QComboBox *province, QComboBox *city, const QString &stored);
    void applyRights();
    void setReadOnly();
    void showMember(qint64 id);
    void onSaveAnswered(const QString &refusal);

    std::vector<Section> m_sections;
    // The form's own edits and boxes by object name (rows and the member
    // picker reuse some of the names).
    QHash<QString, QLineEdit *> m_edits;
    QHash<QString, QComboBox *> m_combos;
    bool m_edit = false;
    bool m_readOnly = false;
    bool m_seatEdited = false;
    qint64 m_taskId = 0;
    qint64 m_ticket = 0;
    TaskCustomerBean m_customer;
    QList<CLXRItem *> m_contacts;
    QList<CGDXXItem *> m_shareholders;
    QLabel *m_title = nullptr;
    QVBoxLayout *m_contactLayout = nullptr;
    QVBoxLayout *m_shareholderLayout = nullptr;
    QWidget *m_moreRow = nullptr;
    QWidget *m_moreSections = nullptr;
    QPushButton *m_more = nullptr;
    QRadioButton *m_listed = nullptr;
    QRadioButton *m_notListed = nullptr;
    QTextEdit *m_scope = nullptr;
    CTaskParticipant *m_participant = nullptr;
    QPushButton *m_send = nullptr;
    QPushButton *m_cancel = nullptr;
    QPushButton *m_close = nullptr;
};
