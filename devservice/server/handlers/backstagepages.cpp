// /admin/<console>: the login pages of the web back-office consoles that the
// client's back-office cards open in the browser. Pages only: the consoles
// themselves are not part of the local service.
#include <devservice/server/handlers/handlers.h>
#include <devservice/server/handlertable.h>

#include <QMap>

namespace handlers {

namespace {

    DevReply consolePage(HandlerContext &context)
    {
        static const QMap<QString, QString> titles {
            {QStringLiteral("company"), QStringLiteral("企业管理后台")},
            {QStringLiteral("project"), QStringLiteral("项目管理后台")},
            {QStringLiteral("crm"), QStringLiteral("客户管理后台")},
            {QStringLiteral("finance"), QStringLiteral("财务管理后台")},
        };
        const QString console = context.request().path.section(QLatin1Char('/'), 2, 2);
        const QString title = titles.value(console);
        if (title.isEmpty())
            return DevReply::bytes(QByteArrayLiteral("not found"), "text/plain; charset=utf-8", 404);
        const QString html = QStringLiteral(
            "<!DOCTYPE html><html lang=\"zh-CN\"><head><meta charset=\"utf-8\"><title>%1</title></head>"
            "<body style=\"font-family: sans-serif; background: #f8f8f8;\">"
            "<form style=\"width: 320px; margin: 120px auto; padding: 32px; background: #fff;\">"
            "<h2>%1</h2><p><input name=\"account\" placeholder=\"账号\"></p>"
            "<p><input name=\"password\" type=\"password\" placeholder=\"密码\"></p>"
            "<p><button type=\"button\">登录</button></p>"
            "<p style=\"color: #999;\">本地服务只提供登录页面。</p></form></body></html>")
                                 .arg(title);
        return DevReply::bytes(html.toUtf8(), "text/html; charset=utf-8");
    }

} // namespace

QString backstagePagesPrefix()
{
    return QStringLiteral("/admin");
}

void addBackstagePages(HandlerTable &table)
{
    // Opened by the browser, which carries no token.
    table.addPrefix(backstagePagesPrefix(), consolePage, HandlerTable::Access::Public);
}

ORV_HANDLER_GROUP(350, addBackstagePages);

} // namespace handlers
