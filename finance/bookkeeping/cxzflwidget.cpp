/*
 * Builds and runs a frameless tool window with an add row on top and a category list below. Rows
 * are rebuilt through reloadList, which a change of kind or the manager's list answer for this
 * project triggers; setTaskId only stores the project, so the caller reloads after it. Clicks on a
 * row go out as a signal carrying the record id, while saves go to the adder. Several independent
 * paths end in hide, and the tip shown after a save is exempt from the two that watch presses and
 * activation.
 */
#include <finance/bookkeeping/cxzflwidget.h>

#include <data/business/cexpensemanager.h>
#include <finance/bookkeeping/categoryadder.h>
#include <finance/bookkeeping/categorylist.h>
#include <platform/windowlooks/translucency.h>
#include <widgets/ctools.h>
#include <widgets/dialogs/ctippopwidget.h>
#include <widgets/lists/clistwidget.h>
#include <widgets/popupdismissal.h>

#include <QApplication>
#include <QEvent>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

#include <cmath>

namespace {

constexpr int kContractKind = 2;
constexpr int kRowHeight = 50;

// The tip a save of the box shows is a window of its own and takes the
// activation; the person has not turned away, the new row is to be picked.
bool isTip(const QWidget *widget)
{
    // Windows are compared, so a press on a child of the tip counts as the tip. Without a widget
    // or a current tip the answer is false.
    const QWidget *tip = CTools::currentTip();
    return widget && tip && widget->window() == tip;
}

} // namespace

CXzflWidget::CXzflWidget(QWidget *parent)
    : QWidget(parent)
    , m_adder(new CategoryAdder(this))
{
    setObjectName(QStringLiteral("CXzflWidget"));
    setWindowFlags(Qt::Tool | Qt::FramelessWindowHint | Qt::WindowSystemMenuHint
        | Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint);
    translucency::makeTranslucent(this);
    setFixedSize(320, 340);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *background = new QWidget(this);
    background->setObjectName(QStringLiteral("bkwidget"));
    layout->addWidget(background);
    auto *frame = new QVBoxLayout(background);
    frame->setContentsMargins(3, 3, 3, 3);
    frame->setSpacing(0);
    auto *inner = new QWidget(background);
    inner->setObjectName(QStringLiteral("innerWidget"));
    inner->setMinimumHeight(100);
    inner->setAttribute(Qt::WA_StyledBackground);
    inner->setStyleSheet(QStringLiteral("QWidget#innerWidget{background:#ffffff;}"));
    frame->addWidget(inner);
    auto *column = new QVBoxLayout(inner);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    // categoryAddRow hands back the box and the button through these pointers; m_nameBox has no
    // other initialisation, so this must run before the connects below.
    QPushButton *save = nullptr;
    QWidget *addRow = categoryAddRow(inner, "xzwidget", 6, &m_nameBox, &save);
    addRow->layout()->setContentsMargins(20, 30, 20, 0);
    column->addWidget(addRow);

    m_list = new CListWidget(inner);
    m_list->setObjectName(QStringLiteral("listWidget"));
    m_list->setFrameShape(QFrame::NoFrame);
    m_list->setSelectionMode(QAbstractItemView::NoSelection);
    m_list->setStyleSheet(QStringLiteral("QListWidget{border:none;}") + slimScrollBarStyle(Qt::Vertical));
    column->addWidget(m_list, 1);

    connect(m_list, &QListWidget::itemClicked, this, &CXzflWidget::on_listWidget_itemClicked);
    connect(save, &QPushButton::clicked, this, &CXzflWidget::onBtnSaveClicked);
    connect(m_nameBox, &QLineEdit::returnPressed, this, &CXzflWidget::onBtnSaveClicked);
    connect(CExpenseManager::instance(), &CExpenseManager::signal_gettdfylxlist, this,
        &CXzflWidget::onResponseGetTdFylxList);
    // Pairs with removeHandler in the destructor. Unlike the signal connections, which Qt drops
    // with the receiver, this registration has to be undone by hand.
    CCapturerManager::instance()->addHandler(this);
}

CXzflWidget::~CXzflWidget()
{
    CCapturerManager::instance()->removeHandler(this);
}

void CXzflWidget::setKind(int kind)
{
    // The kind starts at 0, so setKind(0) on a new popup loads nothing; its first rows then come
    // from reloadList or a list answer.
    if (kind == m_kind)
        return;
    m_kind = kind;
    reloadList();
}

void CXzflWidget::reloadList()
{
    // The kind is passed on one higher than it is held here: 0 goes out as 1, 2 as 3.
    // onBtnSaveClicked uses the same shift, and the two must agree or a new category would land
    // under another kind.
    categorylist::sync(m_projectId, m_kind + 1, 1, kRowHeight, m_rows, m_list);
}

void CXzflWidget::handleCapturedWindow(QWidget *target)
{
    if (isHidden())
        return;
    if (target && (target->window() == window() || isTip(target)))
        return;
    // A null target skips both exemptions and hides the popup. The owner is a QPointer, so a
    // destroyed button reads as null and exempts nothing.
    if (target && m_owner && (target == m_owner || m_owner->isAncestorOf(target)))
        return;
    hide();
}

void CXzflWidget::on_listWidget_itemClicked(QListWidgetItem *item)
{
    // The id is read before anything else happens and the item is not touched after the emit, so a
    // receiver may reload the list.
    emit signal_itemselected(item->data(CListWidget::RecordIdRole).toLongLong());
    hide();
}

void CXzflWidget::onBtnSaveClicked()
{
    m_adder->addFrom(m_nameBox, m_projectId, m_kind + 1);
}

void CXzflWidget::onResponseGetTdFylxList(qlonglong projectId)
{
    // For the contract kind the answer is ignored, whichever project it names.
    if (m_kind != kContractKind && projectId == m_projectId)
        reloadList();
}

bool CXzflWidget::event(QEvent *event)
{
    // A window of its own: it goes when its window loses the activation
    // (other than to its tip) or on Escape, in its name box too (the box
    // leaves the key to it).
    const bool toTip = event->type() == QEvent::WindowDeactivate && isTip(QApplication::activeWindow());
    if (dismissesPopup(event) && !toTip)
        hide();
    // The event goes on to QWidget even after hiding: focusOutEvent and paintEvent are dispatched
    // from there.
    return QWidget::event(event);
}

void CXzflWidget::focusOutEvent(QFocusEvent *event)
{
    // Reached when the popup itself had the focus; focus leaving the name box or the list is
    // delivered to those children instead.
    hide();
    QWidget::focusOutEvent(event);
}

void CXzflWidget::paintEvent(QPaintEvent *event)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillRect(QRect(3, 3, width() - 6, height() - 6), Qt::white);
    for (int i = 0; i < 3; ++i) {
        // Three one-pixel rings fade outwards as a shadow in the 3 pixel margin: alpha 90, 50 and
        // 33. At 320 by 340 the first starts at 3,3 with 314 by 334, the last at 1,1 with 318 by
        // 338.
        QColor ring(0, 0, 0, static_cast<int>(90 - 40 * std::sqrt(double(i))));
        painter.setPen(ring);
        painter.drawRect(3 - i, 3 - i, width() - 6 + 2 * i, height() - 6 + 2 * i);
    }
    painter.end();
    QWidget::paintEvent(event);
}
