/*
 * Defines the texts declared in the header, as constant strings and two constant lists. The keys
 * are used by name, while the menu texts and weekdays are found by position, so their order is
 * part of their meaning.
 */
#include <core/constants.h>

const QString kTagKey = QStringLiteral("tag");
const QString kTypeKey = QStringLiteral("type");
const QString kAttachKey = QStringLiteral("attach");

const QString kTokenKey = QStringLiteral("proxyUserToken");
// Same text as kTokenKey; the two names keep the request side and the reply side apart, so either
// can change alone.
const QString kReplyTokenKey = QStringLiteral("proxyUserToken");
const QString kDataKey = QStringLiteral("data");
const QString kCodeKey = QStringLiteral("code");
const QString kResultKey = QStringLiteral("result");
const QString kUserNameKey = QStringLiteral("userName");
const QString kPassWordKey = QStringLiteral("passWord");
const QString kValiCodeKey = QStringLiteral("valiCode");
const QString kTypeFlagKey = QStringLiteral("typeFlag");
const QString kPidKey = QStringLiteral("pid");

// The index is the operation id: entry 9 is "锁定". Dropping a line would still compile, since
// std::array fills the end with empty texts, but every later id would show its neighbour's text.
const std::array<QString, kFileOperationCount> kFileOperationTexts = {
    QStringLiteral("下载"), // 0
    QStringLiteral("删除"), // 1
    QStringLiteral("重命名"), // 2
    QStringLiteral("编辑"), // 3
    QStringLiteral("版本"), // 4
    QStringLiteral("分享"), // 5
    QStringLiteral("发送到主项目"), // 6
    QStringLiteral("合并"), // 7
    QStringLiteral("移动"), // 8
    QStringLiteral("锁定"), // 9
    QStringLiteral("审核"), // 10
    QStringLiteral("复制到"), // 11
    QStringLiteral("发送"), // 12
    QStringLiteral("复制到"), // 13
    QStringLiteral("权限"), // 14
    QStringLiteral("复制链接"), // 15
    QStringLiteral("复制链接"), // 16
    QStringLiteral("取消加密"), // 17
    QStringLiteral("取消分享"), // 18
    QStringLiteral("预览"), // 19
    QStringLiteral("打开"), // 20
    QStringLiteral("转存"), // 21
    QStringLiteral("拒绝"), // 22
    QStringLiteral("撤消"), // 23
    QStringLiteral("对比"), // 24
    QString(), // 25
    QStringLiteral("永久删除"), // 26
};

// QDate counts Monday as 1 and Sunday as 7, so Sunday reads index 6, "日".
const QStringList kWeekdayNames = {
    QStringLiteral("一"),
    QStringLiteral("二"),
    QStringLiteral("三"),
    QStringLiteral("四"),
    QStringLiteral("五"),
    QStringLiteral("六"),
    QStringLiteral("日"),
};

const QString kIePathX86 = QStringLiteral("C:\\Program Files (x86)\\Internet Explorer\\iexplore.exe");
