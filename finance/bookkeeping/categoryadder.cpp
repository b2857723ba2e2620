/*
 * Builds the name box with its save button and carries a typed name to CExpenseManager and back.
 * addFrom checks the name, notes the box and its text in m_pending and sends the request; onReply
 * takes the oldest note of that project to settle the outcome. Replies are matched by project and
 * order alone, as the signal carries no name.
 */
#include <QHBoxLayout>
#include <QPushButton>
#include <finance/bookkeeping/categoryadder.h>

#include <data/business/cexpensemanager.h>
#include <widgets/ctools.h>
#include <widgets/inputs/wholecharacters.h>

#include <QLineEdit>

QString refusalText(const QString &message, const QString &fallback)
{
    return message.isEmpty() ? fallback : message;
}

// The row belongs to parent and owns both controls. nameBox and save are written unconditionally,
// so neither may be null.
QWidget *categoryAddRow(
    QWidget *parent, const char *objectName, int textPadding, QLineEdit **nameBox, QPushButton **save)
{
    auto *row = new QWidget(parent);
    row->setObjectName(QLatin1String(objectName));
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto *name = new QLineEdit(row);
    name->setObjectName(QStringLiteral("flmcLineEdit"));
    name->setMinimumHeight(38);
    name->setMaxLength(10);
    keepWholeCharacters(name);
    name->setPlaceholderText(QStringLiteral("请输入新增的分类名称"));
    name->setStyleSheet(QStringLiteral(
        "QLineEdit{background:#ffffff;border:1px solid #dbdbdb;color:#aaaaaa;font:14px \"微软雅黑\";"
        "padding-left:%1px;}QLineEdit:hover{border:1px solid #73bbff;}")
                            .arg(textPadding));
    auto *button = new QPushButton(QStringLiteral("保存"), row);
    button->setObjectName(QStringLiteral("saveButton"));
    button->setMinimumSize(90, 40);
    button->setCursor(Qt::PointingHandCursor);
    button->setStyleSheet(QStringLiteral(
        "QPushButton{background:#409cf2;border:1px solid #409cf2;color:#ffffff;font:14px \"微软雅黑\";}"
        "QPushButton:hover{background:#73bbff;border:1px solid #73bbff;}"));
    layout->addWidget(name);
    layout->addWidget(button);
    *nameBox = name;
    *save = button;
    return row;
}

CategoryAdder::CategoryAdder(QObject *parent)
    : QObject(parent)
{
    connect(
        CExpenseManager::instance(), &CExpenseManager::signal_categoryAdded, this, &CategoryAdder::onReply);
}

void CategoryAdder::addFrom(QLineEdit *box, qint64 projectId, int kind)
{
    // The text is kept as typed beside the trimmed name: the trimmed one is checked and sent, the
    // typed one is what a refusal puts back.
    const QString typed = box->text();
    const QString name = typed.trimmed();
    if (name.isEmpty())
        return;
    CExpenseManager *manager = CExpenseManager::instance();
    if (manager->hasConsumptionTypeName(projectId, name, kind)) {
        CTools::showTip(QStringLiteral("分类名称重复"));
    } else {
        // Noted before the request goes out, so that even an immediate reply finds it.
        m_pending[projectId].append({box, typed});
        manager->requestSaveConsumptionType(projectId, name, kind);
    }
    box->clear();
}

// The manager's signal reaches each adder, so one with nothing waiting for this project ignores
// it.
void CategoryAdder::onReply(qint64 projectId, bool ok, const QString &message)
{
    auto pending = m_pending.find(projectId);
    if (pending == m_pending.end())
        return;
    const Sent sent = pending->takeFirst();
    // A project's list is removed once empty; that is why takeFirst above can count on an element.
    if (pending->isEmpty())
        m_pending.erase(pending);
    if (ok) {
        CTools::showTip(QStringLiteral("添加费用类型成功"));
        return;
    }
    // The box may have been destroyed while the request was out; the QPointer is null then.
    if (sent.box && sent.box->text().isEmpty())
        sent.box->setText(sent.typed);
    CTools::showTip(refusalText(message, QStringLiteral("添加费用类型失败")));
    // A reply cut short may follow a save the service made: the lists show
    // what it holds, and a second try is then caught as the name it is.
    CExpenseManager::instance()->requestListConsumptionType(projectId, 0);
}
