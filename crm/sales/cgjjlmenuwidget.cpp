/*
 * Keeps a popup menu in step with the customer labels and turns a chosen entry into a code and a
 * name. Labels flow from the manager through onResponseGetkhbqList into buildMenu, which fills the
 * menu and the map from code to action. A press on the box goes through the event filter to the
 * menu, and the triggered action ends in onActionClicked, which stores the choice and then tells
 * the owner. A rebuild leaves the stored code and the shown name as they are.
 */
#include <crm/sales/cgjjlmenuwidget.h>

#include <data/business/cxsglmanager.h>

#include <QAction>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>

namespace {
const char kMenuStyle[] = "QMenu{background-color:rgb(255,255,255);color:rgb(0, 0, 0);font:10pt 宋体;}"
                          "QMenu::item:selected{background-color:#CCDAE7;}";
} // namespace

CGjjlMenuWidget::CGjjlMenuWidget(QWidget *parent)
    : QWidget(parent)
{
    resize(124, 43);
    setMinimumSize(124, 34);
    auto *outer = new QHBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    m_box = new QWidget(this);
    m_box->setObjectName(QStringLiteral("gjjlBox"));
    m_box->setAttribute(Qt::WA_StyledBackground);
    m_box->setAttribute(Qt::WA_Hover);
    m_box->setMinimumWidth(50);
    m_box->setCursor(Qt::PointingHandCursor);
    m_box->setStyleSheet(QStringLiteral(
        "QWidget#gjjlBox{background:#f8f8fc;border:1px solid #dbdbdb;}"
        "QLabel#nameLabel{color:#666666;font:12px \"微软雅黑\";background:transparent;}"
        "QLabel#arrowLabel{image:url(:/style/blue/signin/drop_down_icon.png);}"
        "QWidget#gjjlBox:hover QLabel#arrowLabel{image:url(:/style/blue/signin/drop_down_icon_hover.png);}"));
    outer->addWidget(m_box);
    auto *layout = new QHBoxLayout(m_box);
    layout->setContentsMargins(10, 1, 1, 1);
    layout->setSpacing(6);
    m_name = new QLabel(QStringLiteral("全部"), m_box);
    m_name->setObjectName(QStringLiteral("nameLabel"));
    m_name->setTextFormat(Qt::PlainText);
    auto *arrow = new QLabel(m_box);
    arrow->setObjectName(QStringLiteral("arrowLabel"));
    arrow->setFixedWidth(32);
    layout->addWidget(m_name, 1);
    layout->addWidget(arrow);

    // Run once by hand so that labels the manager already holds appear at once. It also creates
    // m_menu, which onGjjlClicked uses without a null check.
    onResponseGetkhbqList();
    connect(CXsglManager::instance(), &CXsglManager::signal_listCustomerLabel, this,
        &CGjjlMenuWidget::onResponseGetkhbqList);
    // Filtering the box is enough: the two plain labels ignore a mouse press, and Qt then passes
    // it on to the box as their parent.
    m_box->installEventFilter(this);
}

CGjjlMenuWidget::~CGjjlMenuWidget()
{
    // The menu is made without a parent, so Qt's object tree does not free it. The actions created
    // with this widget as parent go with the widget.
    delete m_menu;
}

QString CGjjlMenuWidget::currentName() const
{
    return m_name->text();
}

bool CGjjlMenuWidget::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::MouseButtonPress) {
        // The press is consumed whichever mouse button caused it, so it does not travel on to the
        // widgets behind the box.
        if (watched == m_box)
            onGjjlClicked();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

QPoint CGjjlMenuWidget::menuPosition() const
{
    // With a height of 36 the menu's top left corner lies at (0, 41) of this widget, a gap of 5
    // pixels.
    return mapToGlobal(QPoint(0, height() + 5));
}

void CGjjlMenuWidget::onGjjlClicked()
{
    // Blocks in a local event loop until the menu closes. The returned action is not needed, as
    // the choice arrives through the triggered connections.
    m_menu->exec(menuPosition());
}

void CGjjlMenuWidget::onResponseGetkhbqList()
{
    m_labels = CXsglManager::instance()->customerLabels();
    // Only the name is set. The entry goes into this widget's own copy of the list, so the
    // manager's labels stay without it.
    DictionaryGroupBean all;
    all.dictionaryBean.name = QStringLiteral("全部");
    m_labels.prepend(all);
    buildMenu();
}

void CGjjlMenuWidget::buildMenu()
{
    // Labels that arrive later replace the whole menu, its actions included.
    // The submenus' own actions go with the old menu.
    for (QAction *action : qAsConst(m_actions)) {
        // A submenu's action belongs to that submenu and must not be deleted here. The parent
        // check has to come before the old menu is deleted, because the submenu actions in the map
        // are gone after that.
        if (action->parent() == this)
            delete action;
    }
    m_actions.clear();
    delete m_menu;
    m_menu = new QMenu;
    m_menu->setFixedWidth(100);
    for (const DictionaryGroupBean &label : qAsConst(m_labels)) {
        const DictionaryBean &entry = label.dictionaryBean;
        if (label.subDictionaryList.isEmpty()) {
            auto *action = new QAction(entry.name, this);
            m_actions.insert(entry.code, action);
            m_menu->addAction(action);
            continue;
        }
        QMenu *sub = m_menu->addMenu(entry.name);
        sub->setFixedWidth(100);
        sub->setStyleSheet(QString::fromUtf8(kMenuStyle));
        // A label with two sub-labels puts three entries in the map: its own code with the
        // submenu's action, and one for each sub-label.
        m_actions.insert(entry.code, sub->menuAction());
        for (const DictionaryBean &child : label.subDictionaryList) {
            auto *action = new QAction(child.name, this);
            m_actions.insert(child.code, action);
            sub->addAction(action);
        }
    }
    m_menu->setStyleSheet(QString::fromUtf8(kMenuStyle));
    for (auto it = m_actions.constBegin(); it != m_actions.constEnd(); ++it) {
        // Copied for the lambda, which runs long after the iterator has moved on.
        const QString code = it.key();
        connect(it.value(), &QAction::triggered, this, [this, code] { onActionClicked(code); });
    }
}

void CGjjlMenuWidget::onActionClicked(const QString &code)
{
    // A code without an action leaves the choice as it was, but the signal is still sent. Code and
    // name are set before the signal, so a receiver can read the new choice at once.
    if (QAction *action = m_actions.value(code)) {
        m_code = code;
        m_name->setText(action->text());
    }
    emit signal_actionclicked(0);
}
