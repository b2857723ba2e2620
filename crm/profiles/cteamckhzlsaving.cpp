// The two data paths of the customer profile dialog: filling the form from
// the full record of the service, and the request map of a save.
#include <crm/profiles/cteamckhzlwidget.h>

#include <crm/profiles/cprofilerows.h>
#include <crm/profiles/customertexts.h>
#include <data/business/ccrmmanager.h>
#include <data/dataconstants.h>
#include <data/organisation/cdepartmentmanager.h>
#include <widgets/ctools.h>
#include <widgets/datawidgets/pickers/ctaskparticipant.h>

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTextEdit>

namespace {

QString dataText(const QComboBox *box)
{
    // The entry "请选择" carries no data, so choosing it gives an empty string, as does a box with no
    // current entry.
    return box->currentData().toString();
}

void selectData(QComboBox *box, const QString &data)
{
    // An empty or unknown code leaves the box on its present entry; an actual change emits
    // currentIndexChanged, which for the province boxes refills the cities.
    const int index = data.isEmpty() ? -1 : box->findData(data);
    if (index >= 0)
        box->setCurrentIndex(index);
}

} // namespace

void CTeamCKHZLWidget::onResponseFindTaskCustomer(const TaskCustomerBean &customer)
{
    // The manager's signal reaches each dialog connected to it, so answers for other customers are
    // dropped. Contact rows double as the mark that the form is filled: a load leaves at least one
    // row, so a second answer cannot append the lists again or overwrite what the user has typed
    // since.
    if (customer.id != m_customer.id || !m_contacts.isEmpty())
        return;
    // Replaced before the fields are filled, because refreshCities reads the stored regions from
    // m_customer and buildRequest later needs its companySeat.
    m_customer = customer;
    CCrmManager *crm = CCrmManager::instance();
    showWholeText(edit("lineEdit"), customer.enterpriseName);
    selectData(combo("comboBox"), QString::number(customer.industryId));
    if (customer.beListed == 1)
        m_listed->setChecked(true);
    else if (customer.beListed == 0)
        m_notListed->setChecked(true);

    for (const CustomerPartyBean &contact : customer.contactsList)
        appendContact(false)->setData(contact.id, contact.name, contact.tex1);
    if (m_contacts.isEmpty())
        appendContact(true);
    // Rows are appended with the delete button; giving the first one the add button instead keeps
    // at least one row in the list.
    m_contacts.first()->setAddMode(true);
    // A collapsed section keeps its small height; setSectionCollapsed works out the right one when
    // it is opened.
    if (!sectionToggle(1)->isChecked())
        sectionBox(1)->setFixedHeight(contactsHeight());

    showWholeText(edit("lineEdit_2"), customer.legalPerson);
    showWholeText(edit("lineEdit_3"), customer.socialCode);
    showWholeText(edit("lineEdit_4"), customer.capital);
    // A stored country stays chosen even when the box offers only China.
    QComboBox *country = combo("comboBox_2");
    if (!customer.countryId.isEmpty() && country->findData(customer.countryId) < 0) {
        QString name = customer.countryId;
        for (const CountryBean &c : crm->countryList()) {
            if (QString::number(c.id) == customer.countryId)
                name = c.zhName;
        }
        country->addItem(name, customer.countryId);
    }
    selectData(country, customer.countryId);

    showWholeText(edit("lineEdit_5"), customertexts::assetText(customer.asset));
    selectData(combo("comboBox_3"), customer.currency);

    for (const CustomerPartyBean &holder : customer.shareholderList)
        appendShareholder(false)->setData(holder.id, holder.name, holder.tex1);
    if (m_shareholders.isEmpty())
        appendShareholder(true);
    m_shareholders.first()->setAddMode(true);

    QString province;
    QString city;
    customertexts::splitRegion(customer.registerPro, province, city);
    selectData(combo("comboBox_ZcProvince"), province);
    customertexts::splitRegion(customer.workPro, province, city);
    selectData(combo("comboBox_BgProvince"), province);
    // Selecting a province refills the cities only when the index changes, so this call covers a
    // province that was already current.
    refreshCities();
    showWholeText(edit("lineEdit_8"), customer.workAddress);

    QString area;
    QString number;
    if (customertexts::splitSwitchboard(customer.companySeat, area, number)) {
        showWholeText(edit("lineEdit_13"), area);
        showWholeText(edit("lineEdit_14"), number);
    } else {
        // Kept as stored (see buildRequest) and shown as the hint.
        edit("lineEdit_14")->setPlaceholderText(customer.companySeat);
    }
    // Only typing after this point counts as a change of the number.
    m_seatEdited = false;
    showWholeText(edit("lineEdit_9"), customer.parentCompany);
    showWholeText(edit("lineEdit_10"), customer.companyLevel);
    selectData(combo("comboBox_4"), customer.dictionaryId);
    showWholeText(edit("lineEdit_6"), customer.stockCode);
    m_scope->setPlainText(customer.businessScope);

    TaskMemberBean member;
    if (customer.memberId != 0
        && CDepartmentManager::instance()->findTaskMember(m_taskId, customer.memberId, member)) {
        // The picker takes one person and may already hold the current user from initData, so it
        // is reset before the stored contact goes in.
        m_participant->reset();
        m_participant->addPerson(member);
        m_participant->setPlaceholder(QString());
        showMember(member.id);
    }
}

// Collects the values in a local map and hands it to out only when all checks pass; on a refusal
// out is unchanged and the user has seen a tip.
bool CTeamCKHZLWidget::buildRequest(QVariantMap &out) const
{
    QVariantMap map;
    map.insert(kTaskIdKey, QString::number(m_taskId));
    const QString name = edit("lineEdit")->text().trimmed();
    if (name.isEmpty()) {
        CTools::showTip(QStringLiteral("企业名称必填!"));
        return false;
    }
    // Index 0 is "请选择" and -1 means no entry, so a real group starts at 1.
    if (combo("comboBox")->currentIndex() <= 0) {
        CTools::showTip(QStringLiteral("请选择所属分组!"));
        return false;
    }
    map.insert(QStringLiteral("enterpriseName"), name);
    map.insert(QStringLiteral("industryId"), dataText(combo("comboBox")));
    map.insert(QStringLiteral("beListed"),
        m_listed->isChecked()          ? QStringLiteral("1")
            : m_notListed->isChecked() ? QStringLiteral("0")
                                       : QStringLiteral("2"));
    QStringList contacts;
    for (CLXRItem *row : m_contacts) {
        const QString text = row->jsonText();
        // The row has already shown its tip about the phone.
        if (text.isEmpty())
            return false;
        // A row with nothing typed is no contact.
        if (!row->nameEdit()->text().trimmed().isEmpty() || !row->secondEdit()->text().trimmed().isEmpty())
            contacts << text;
    }
    map.insert(QStringLiteral("jsonContacts"), customertexts::listText(contacts));
    const auto trimmed = [this](const char *objectName) { return edit(objectName)->text().trimmed(); };
    map.insert(QStringLiteral("legalPerson"), trimmed("lineEdit_2"));
    map.insert(QStringLiteral("socialCode"), trimmed("lineEdit_3"));
    map.insert(QStringLiteral("capital"), trimmed("lineEdit_4"));
    map.insert(QStringLiteral("countryId"), dataText(combo("comboBox_2")));
    map.insert(QStringLiteral("asset"), trimmed("lineEdit_5"));
    map.insert(QStringLiteral("currency"), dataText(combo("comboBox_3")));
    QStringList holders;
    // Unlike a contact, an incomplete shareholder does not stop the save; its text is simply
    // empty.
    for (CGDXXItem *row : m_shareholders)
        holders << row->jsonText();
    map.insert(QStringLiteral("jsonShareholder"), customertexts::listText(holders));
    map.insert(QStringLiteral("registerPro"),
        customertexts::regionText(
            dataText(combo("comboBox_ZcProvince")), dataText(combo("comboBox_ZcCity"))));
    map.insert(QStringLiteral("workPro"),
        customertexts::regionText(
            dataText(combo("comboBox_BgProvince")), dataText(combo("comboBox_BgCity"))));
    map.insert(QStringLiteral("workAddress"), trimmed("lineEdit_8"));
    QString seat;
    if (!customertexts::switchboardText(trimmed("lineEdit_13"), trimmed("lineEdit_14"), seat)) {
        CTools::showTip(QStringLiteral("请填写正确的公司总机号!"));
        return false;
    }
    // A stored number without a dash may be on show only as a hint. With both edits empty and
    // untouched, "12345" is therefore sent back as stored; after any typing in them, an emptied
    // number is sent as empty.
    if (seat.isEmpty() && !m_seatEdited && m_edit && !m_customer.companySeat.contains(QLatin1Char('-')))
        seat = m_customer.companySeat;
    map.insert(QStringLiteral("companySeat"), seat);
    map.insert(QStringLiteral("parentCompany"), trimmed("lineEdit_9"));
    map.insert(QStringLiteral("companyLevel"), trimmed("lineEdit_10"));
    map.insert(QStringLiteral("dictionaryId"), dataText(combo("comboBox_4")));
    map.insert(QStringLiteral("stockCode"), trimmed("lineEdit_6"));
    map.insert(QStringLiteral("businessScope"), m_scope->toPlainText().trimmed());
    const QList<qint64> picked = m_participant->memberIds();
    TaskMemberBean member;
    // Without a known team member the key memberId is left out rather than sent empty.
    if (!picked.isEmpty() && CDepartmentManager::instance()->findTaskMember(m_taskId, picked.first(), member))
        map.insert(QStringLiteral("memberId"), QString::number(member.id));
    if (m_edit)
        map.insert(QStringLiteral("id"), QString::number(m_customer.id));
    out = map;
    return true;
}

void CTeamCKHZLWidget::on_sendBtn_clicked()
{
    // A ticket other than 0 marks a save still waiting for its answer, so a second click cannot
    // create the customer twice.
    if (m_readOnly || m_ticket != 0)
        return;
    QVariantMap map;
    if (!buildRequest(map))
        return;
    CCrmManager *crm = CCrmManager::instance();
    m_ticket = m_edit ? crm->requestUpdateCustomer(map) : crm->requestAddCustomer(map);
    m_send->setEnabled(false);
}

void CTeamCKHZLWidget::onSaveAnswered(const QString &refusal)
{
    // Cleared first, since on_sendBtn_clicked ignores clicks while a ticket is set; after a
    // refusal the form keeps its content and can be sent again.
    m_ticket = 0;
    if (!refusal.isEmpty()) {
        m_send->setEnabled(true);
        CTools::showTip(refusal);
        return;
    }
    CTools::showTip(m_edit ? QStringLiteral("修改客户资料成功") : QStringLiteral("新建客户资料成功"));
    close();
}
