#include <finance/bookkeeping/categoryadder.h>

#include <core/cwebservice.h>
#include <core/methodtype.h>
#include <core/responsecheck.h>
#include <data/business/cexpensemanager.h>
#include <widgets/ctools.h>

#include <QLineEdit>

QString refusalText(const QVariantMap &reply, const QString &fallback)
{
    const QString message = reply.value(QStringLiteral("message")).toString();
    return message.isEmpty() ? fallback : message;
}

CategoryAdder::CategoryAdder(QObject *parent)
    : QObject(parent)
{
    connect(CWebService::instance(), &CWebService::signal_response_addtdfylx, this, &CategoryAdder::onReply);
    connect(CExpenseManager::instance(), &CExpenseManager::signal_request_failed, this,
        [this](int type, const QVariant &tag, int) {
            if (type == MethodType_addTdFylx)
                onReply(tag, QVariantMap());
        });
}

void CategoryAdder::addFrom(QLineEdit *box, qint64 projectId, int kind)
{
    const QString name = box->text().trimmed();
    if (name.isEmpty())
        return;
    CExpenseManager *manager = CExpenseManager::instance();
    if (manager->hasConsumptionTypeName(projectId, name, kind)) {
        CTools::showTip(QStringLiteral("分类名称重复"));
    } else {
        ++m_pending[projectId];
        manager->requestSaveConsumptionType(projectId, name, kind);
    }
    box->clear();
}

void CategoryAdder::onReply(const QVariant &tag, const QVariantMap &reply)
{
    const qint64 projectId = tag.toLongLong();
    auto pending = m_pending.find(projectId);
    if (pending == m_pending.end())
        return;
    if (--*pending == 0)
        m_pending.erase(pending);
    if (IsResponseOk(reply))
        CTools::showTip(QStringLiteral("添加费用类型成功"));
    else
        CTools::showTip(refusalText(reply, QStringLiteral("添加费用类型失败")));
}
