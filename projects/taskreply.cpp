#include "taskreply.h"

QString taskreply::refusalText(const QVariantMap &reply)
{
    const QString message = reply.value(QStringLiteral("message")).toString().trimmed();
    return message.isEmpty() ? QStringLiteral("操作失败，请稍后重试") : message;
}

QVariantMap taskreply::lostAnswer()
{
    return {
        {QStringLiteral("code"), -1}, {QStringLiteral("message"), QStringLiteral("网络异常，请稍后重试")}};
}
