/*
 * Nests two page stacks in one dialog and moves between them as signals arrive. The outer stack
 * holds the records page and a claim page; the claim page carries the path bar and the inner
 * stack, which holds the claim's details and the entry view. A press on a claim or an entry sets
 * the path, turns the stacks and asks for the data, and an entry's data comes back later through
 * the shared CExpenseManager. m_entryId ties such a reply to the entry wanted last.
 */
#include <finance/claims/cbxjlwidget.h>

#include <data/business/cexpensemanager.h>
#include <finance/bookkeeping/cbjzmwidget.h>
#include <finance/bookkeeping/entrykinds.h>
#include <finance/bookkeeping/financeframe.h>
#include <finance/claims/cbxjlpage.h>
#include <finance/claims/cbxmxwidget.h>
#include <widgets/controls/cdirnavigatewidget.h>
#include <widgets/dialogs/dialogframe.h>

#include <QStackedWidget>
#include <QVBoxLayout>

namespace {

const QString kRecords = QStringLiteral("报销记录");
const QString kClaim = QStringLiteral("报销明细");

} // namespace

CBxjlWidget::CBxjlWidget(QWidget *parent)
    : CUserDialog(parent)
{
    setObjectName(QStringLiteral("CBxjlWidget"));
    setFixedSize(720, 740);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    financeframe::addTitleBar(this, this, kRecords);

    m_outer = new QStackedWidget(this);
    m_outer->setObjectName(QStringLiteral("bxjlStackedWidget"));
    m_records = new CBxjlPage(m_outer);
    m_outer->addWidget(m_records);
    auto *claimPage = new QWidget(m_outer);
    claimPage->setObjectName(QStringLiteral("bxmxpage"));
    auto *claimLayout = new QVBoxLayout(claimPage);
    claimLayout->setContentsMargins(0, 0, 0, 0);
    claimLayout->setSpacing(0);
    m_path = new CDirNavigateWidget(claimPage);
    m_path->setObjectName(QStringLiteral("navwidget"));
    m_path->setFixedHeight(45);
    claimLayout->addWidget(m_path);
    m_inner = new QStackedWidget(claimPage);
    m_inner->setObjectName(QStringLiteral("bxmxStackedWidget"));
    m_details = new CBxmxWidget(m_inner);
    // Plain widget flags keep the details a child page of the stack; a widget with a window type
    // would open as a window of its own.
    m_details->setWindowFlags(Qt::Widget);
    m_inner->addWidget(m_details);
    auto *entryPage = new QWidget(m_inner);
    entryPage->setObjectName(QStringLiteral("zmxqpage"));
    entryPage->setAttribute(Qt::WA_StyledBackground);
    entryPage->setStyleSheet(QStringLiteral("QWidget#zmxqpage{background:#f8f8f8;}"));
    auto *entryLayout = new QVBoxLayout(entryPage);
    entryLayout->setContentsMargins(30, 0, 30, 30);
    auto *frame = new QWidget(entryPage);
    frame->setObjectName(QStringLiteral("zmxqframe"));
    frame->setAttribute(Qt::WA_StyledBackground);
    frame->setStyleSheet(QStringLiteral("QWidget#zmxqframe{background:#ffffff;border:1px solid #e1e4ea;}"));
    auto *frameLayout = new QVBoxLayout(frame);
    // One pixel on each side keeps the entry view from covering the frame's border.
    frameLayout->setContentsMargins(1, 1, 1, 1);
    m_entry = new CBjzmWidget(frame);
    frameLayout->addWidget(m_entry);
    entryLayout->addWidget(frame);
    m_inner->addWidget(entryPage);
    claimLayout->addWidget(m_inner, 1);
    m_outer->addWidget(claimPage);
    layout->addWidget(m_outer, 1);

    dialogframe::makeModalFrameless(this);
    m_outer->setCurrentIndex(0);
    m_details->setEmbedded();
    m_entry->setMode(0, 0);
    // Id 0 is the node that onDirShowPage takes as the records page.
    m_path->setRootId(0);
    m_path->setRootName(kRecords);
    m_path->setBackgroundStyle(QStringLiteral("background-color: #f8f8f8;"));

    connect(m_records, &CBxjlPage::signal_ckmxclicked, this, &CBxjlWidget::onCkmxClicked);
    connect(m_details, &CBxmxWidget::signal_zmxqclicked, this, &CBxjlWidget::onZmxqClicked);
    connect(m_path, &CDirNavigateWidget::signal_showfolder, this, &CBxjlWidget::onDirShowPage);
    connect(m_entry, &CBjzmWidget::signal_clicked, this, &CBxjlWidget::onBjPageBtnClicked);
    CExpenseManager *manager = CExpenseManager::instance();
    connect(manager, &CExpenseManager::singal_getzminfo, this, &CBxjlWidget::onResponseGetZmInfo);
    connect(manager, &CExpenseManager::signal_updatezminfo, this, &CBxjlWidget::onResponseUpdateZmInfo);
}

void CBxjlWidget::setProjectId(qint64 projectId)
{
    m_projectId = projectId;
    m_records->setProjectId(projectId);
    m_entry->setProjectId(projectId);
    CExpenseManager::instance()->requestListConsumptionType(projectId, 0);
}

// The outer stack is asked first, because the inner one keeps its index while the records are
// shown.
int CBxjlWidget::currentView() const
{
    if (m_outer->currentIndex() == 0)
        return 0;
    return m_inner->currentIndex() == 0 ? 1 : 2;
}

// Id 0 shows the claim page again with the claim loaded last, since loadClaim keeps its stored id
// then.
void CBxjlWidget::onCkmxClicked(qint64 claimId)
{
    // The bar reads from the root down to the page shown.
    m_path->setPath({{kRecords, 0}, {kClaim, 1}});
    m_inner->setCurrentIndex(0);
    m_outer->setCurrentIndex(1);
    m_details->loadClaim(claimId);
}

void CBxjlWidget::onZmxqClicked(qint64 entryId)
{
    m_path->setPath({{kRecords, 0}, {kClaim, 1}, {QStringLiteral("账目详情"), 2}});
    m_inner->setCurrentIndex(1);
    // Stored before the request goes out, as onResponseGetZmInfo drops replies for other ids.
    m_entryId = entryId;
    CExpenseManager::instance()->requestGetAccountRecord(entryId);
}

void CBxjlWidget::onResponseGetZmInfo(const TaskAccountBO &entry)
{
    if (entry.id != m_entryId)
        return;
    // Kinds count from 1 and modes from 0, so kind 2 gives mode 1; kind 0 leaves the mode as it
    // was.
    const int kind = entrykinds::kindOfCode(entry.recordType);
    if (kind != 0)
        m_entry->setMode(kind - 1, 0);
    m_entry->setAccountRecord(entry);
}

// The signal brings only ids, so a change of the shown entry is answered by reading it again; the
// new data arrives in onResponseGetZmInfo.
void CBxjlWidget::onResponseUpdateZmInfo(qlonglong, qlonglong entryId)
{
    if (entryId == m_entryId)
        CExpenseManager::instance()->requestGetAccountRecord(m_entryId);
}

// Ids other than 0 and 1, such as 2 for the entry page, change nothing.
void CBxjlWidget::onDirShowPage(qlonglong nodeId)
{
    if (nodeId == 0) {
        m_outer->setCurrentIndex(0);
        m_records->reload();
    } else if (nodeId == 1) {
        m_inner->setCurrentIndex(0);
        m_details->reload();
    }
}

// Codes other than 1 are ignored.
void CBxjlWidget::onBjPageBtnClicked(qint64 code)
{
    // The entry was deleted: back to its claim, read again.
    if (code == 1)
        onCkmxClicked(0);
}
