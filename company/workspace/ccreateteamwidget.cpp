/*
 * Runs the dialog that collects a company's name, region and industry and sends them to
 * CTeamManager. Regions and industries come from CCrmManager's cache; what is missing is
 * requested, and a failed read shows a row with a retry. Choosing a province refills the city box.
 * The confirm button checks the fields in order, submits and closes without waiting for the
 * answer.
 */
#include "ui_ccreateteamwidget.h"
#include <company/workspace/ccreateteamwidget.h>

#include <company/workspace/teamactiontips.h>
#include <core/methodtype.h>
#include <data/business/ccrmmanager.h>
#include <data/organisation/cteammanager.h>
#include <data/requestended.h>
#include <widgets/controls/creadfailurerow.h>
#include <widgets/ctools.h>

#include <algorithm>

namespace {

constexpr int kNameLimit = 30;
const QString kIndustryDictionary = QStringLiteral("T00009");

void appendSortedById(QComboBox *box, QList<ProvinceCityBean> entries, bool provincesOnly)
{
    // The list was passed by value, so sorting does not disturb the caller's data. The code stored
    // with each name is what the checks and the submission read later.
    std::stable_sort(entries.begin(), entries.end(),
        [](const ProvinceCityBean &a, const ProvinceCityBean &b) { return a.id < b.id; });
    for (const ProvinceCityBean &entry : qAsConst(entries)) {
        if (!provincesOnly || entry.parentCode == QLatin1String("0"))
            box->addItem(entry.name, entry.code);
    }
}

} // namespace

CCreateTeamWidget::CCreateTeamWidget(QWidget *parent)
    : CUserDialog(parent)
    , ui(new Ui::CCreateTeamWidget)
{
    ui->setupUi(this);
    setWindowModality(Qt::ApplicationModal);
    setWindowFlags(Qt::FramelessWindowHint);
    setModal(true);
    ui->nameLineEdit->setPlaceholderText(QStringLiteral("请输入公司名称"));
    ui->nameLineEdit->setMaxLength(kNameLimit);
    // The two prompts carry no item data, so an empty code means that nothing is chosen. They are
    // added before the index signal is connected, so they do not trigger the slot.
    ui->comboBox_province->addItem(QStringLiteral("请选择省/市"));
    ui->comboBox_city->addItem(QStringLiteral("请选择市/区"));
    ui->okBtn->setEnabled(false);
    for (QComboBox *box : {ui->comboBox_province, ui->comboBox_city})
        box->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    connect(ui->btnClose, &QPushButton::clicked, this, &QWidget::close);
    connect(ui->cancelBtn, &QPushButton::clicked, this, &QWidget::close);
    connect(ui->okBtn, &QPushButton::clicked, this, &CCreateTeamWidget::onOkBtnClicked);
    connect(ui->comboBox_province, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
        &CCreateTeamWidget::onCurrentIndexChanged);
    connect(ui->nameLineEdit, &CLimitLineEdit::textChanged, this, &CCreateTeamWidget::onNameTextChanged);

    // Beside the buttons: why the regions or industries are missing, and
    // the retry.
    m_failure = new CReadFailureRow(ui->widget_buttons);
    ui->horizontalLayout_5->insertWidget(0, m_failure);
    connect(m_failure, &CReadFailureRow::retryClicked, this, &CCreateTeamWidget::readMissing);

    CCrmManager *crm = CCrmManager::instance();
    // The regions are read once after login; when that read failed the
    // dialog asks again and fills the provinces when they come.
    connect(crm, &CCrmManager::signal_getCity, this, [this] {
        // Filling only while provinces are missing matters: with provinces present, fillRegions()
        // would append cities to the city box a second time.
        if (regionsMissing())
            fillRegions();
        // Both reads share one failure row, so it goes away only when neither is missing.
        if (!regionsMissing() && !industriesMissing())
            m_failure->hide();
    });
    connect(crm, &CCrmManager::signal_industry, this, [this] {
        if (!regionsMissing() && !industriesMissing())
            m_failure->hide();
    });
    datarequest::onRequestEnded(crm, this, [this](int type, const QVariant &tag, const QString &message) {
        // Requests made elsewhere end here too. Dictionary reads share one method type, so the tag
        // tells the industries apart, and a failure is ignored once its data is there.
        if ((type == MethodType_GetCity && regionsMissing())
            || (type == MethodType_GetDictioncry && tag.toString() == kIndustryDictionary
                && industriesMissing()))
            showReadFailure(message);
    });
    crm->requestFindDictionaryListByType(kIndustryDictionary);
    // Industries are requested at each opening, regions only when the cache is empty.
    if (crm->provinceCities().isEmpty())
        crm->requestGetAllCitys();
    fillRegions();
}

bool CCreateTeamWidget::regionsMissing() const
{
    // One item means that only the prompt is there. With 31 provinces the count is 32, then 31
    // once the prompt is removed, so the answer stays false.
    return ui->comboBox_province->count() == 1;
}

bool CCreateTeamWidget::industriesMissing() const
{
    return CCrmManager::instance()->dictionaryByType(kIndustryDictionary).isEmpty();
}

void CCreateTeamWidget::readMissing()
{
    // Hidden first, so that the row shows again only if the new attempt fails as well.
    m_failure->hide();
    CCrmManager *crm = CCrmManager::instance();
    if (industriesMissing())
        crm->requestFindDictionaryListByType(kIndustryDictionary);
    if (regionsMissing())
        crm->requestGetAllCitys();
}

void CCreateTeamWidget::showReadFailure(const QString &message)
{
    m_failure->showReason(message, QStringLiteral("地区或行业读取失败"));
}

QString CCreateTeamWidget::readFailure() const
{
    return m_failure->shownReason();
}

CCreateTeamWidget::~CCreateTeamWidget() = default;

CLimitLineEdit *CCreateTeamWidget::nameEdit() const
{
    return ui->nameLineEdit;
}

QComboBox *CCreateTeamWidget::provinceBox() const
{
    return ui->comboBox_province;
}

QComboBox *CCreateTeamWidget::cityBox() const
{
    return ui->comboBox_city;
}

CGsHyPanel *CCreateTeamWidget::industryPanel() const
{
    return ui->hyWidget;
}

QPushButton *CCreateTeamWidget::okButton() const
{
    return ui->okBtn;
}

void CCreateTeamWidget::fillRegions()
{
    // The province box decides the mode: holding just the prompt, it receives the provinces;
    // otherwise the cities of the selected province are appended, so the caller must empty the
    // city box first.
    if (ui->comboBox_province->count() == 1) {
        appendSortedById(ui->comboBox_province, CCrmManager::instance()->provinceCities(), true);
        return;
    }
    const QString province = ui->comboBox_province->currentData().toString();
    appendSortedById(ui->comboBox_city, CCrmManager::instance()->cityList(province), false);
}

void CCreateTeamWidget::onCurrentIndexChanged(int)
{
    if (ui->comboBox_province->currentData().toString().trimmed().isEmpty())
        return;
    // Removing the prompt moves the selection, say from 3 to 2, which emits the signal and enters
    // this slot again. The inner run finds a code at item 0 and fills the cities; the outer run
    // then clears and fills them once more, so no city appears twice.
    if (ui->comboBox_province->itemData(0).toString().trimmed().isEmpty())
        ui->comboBox_province->removeItem(0);
    ui->comboBox_city->clear();
    fillRegions();
}

void CCreateTeamWidget::onNameTextChanged(const QString &text)
{
    // A name of blanks still enables the button; onOkBtnClicked() stops it after trimming.
    ui->okBtn->setEnabled(!text.isEmpty());
}

void CCreateTeamWidget::onOkBtnClicked()
{
    if (ui->nameLineEdit->text().trimmed().isEmpty()) {
        CTools::showTip(QStringLiteral("公司名称不能为空！"));
        return;
    }
    // An empty city box is accepted, for a province that has no cities listed; an empty city code
    // is then sent.
    if (ui->comboBox_province->currentData().toString().trimmed().isEmpty()
        || (ui->comboBox_city->count() > 0
            && ui->comboBox_city->currentData().toString().trimmed().isEmpty())) {
        CTools::showTip(QStringLiteral("请选择所在地区"));
        return;
    }
    if (ui->hyWidget->selectedIndustryCode().trimmed().isEmpty()) {
        CTools::showTip(QStringLiteral("请选择所在行业"));
        return;
    }
    submitCompany();
    close();
}

void CCreateTeamWidget::submitCompany()
{
    // The success text is registered before the request goes out, so it is in place when the
    // answer comes.
    teamactiontips::expect(CTeamManager::TeamActionCreate, 0, QStringLiteral("新建公司成功"));
    CTeamManager::instance()->CreateTeam(ui->nameLineEdit->text(),
        ui->comboBox_province->currentData().toString().trimmed(),
        ui->comboBox_city->currentData().toString().trimmed(), ui->hyWidget->selectedIndustryCode());
}
