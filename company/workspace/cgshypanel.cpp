#include <company/workspace/cgshypanel.h>

#include <data/ccrmmanager.h>

#include <QComboBox>
#include <QHBoxLayout>

#include <algorithm>

namespace {
const QString kIndustryDictionary = QStringLiteral("T00009");
} // namespace

CGsHyPanel::CGsHyPanel(QWidget *parent)
    : QWidget(parent)
    , m_box(new QComboBox(this))
{
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_box);
    m_box->setObjectName(QStringLiteral("industryBox"));
    m_box->setMinimumHeight(38);
    m_box->setStyleSheet(QStringLiteral(
        "QComboBox{background-color: rgb(248, 248, 252); border: 1px solid #dbdbdb; border-radius: 3px; "
        "padding-left: 8px; font: 14px \"微软雅黑\"; color: #666666;}\nQComboBox::drop-down{border: none; "
        "width: "
        "30px;}\nQComboBox::down-arrow{image: url(:/style/blue/signin/drop_down_icon.png);}"));
    connect(CCrmManager::instance(), &CCrmManager::signal_industry, this, &CGsHyPanel::onIndustry);
    onIndustry();
}

QString CGsHyPanel::selectedIndustryCode() const
{
    return m_box->currentData().toString();
}

void CGsHyPanel::onIndustry()
{
    const QString chosen = selectedIndustryCode();
    QList<DictionaryBean> entries = CCrmManager::instance()->dictionaryByType(kIndustryDictionary);
    std::stable_sort(entries.begin(), entries.end(),
        [](const DictionaryBean &a, const DictionaryBean &b) { return a.sort < b.sort; });
    m_box->clear();
    m_box->addItem(QStringLiteral("请选择所属行业"));
    for (const DictionaryBean &entry : qAsConst(entries))
        m_box->addItem(entry.name, entry.code);
    const int again = chosen.isEmpty() ? -1 : m_box->findData(chosen);
    m_box->setCurrentIndex(qMax(0, again));
}
