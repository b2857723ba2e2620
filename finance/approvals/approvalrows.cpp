/*
 * Keeps list rows and a key-to-item map in agreement, and supplies the style text and toggle
 * button used around them. Callers own the map and pass it in again on each refresh, so surviving
 * rows keep their widgets.
 */
#include <finance/approvals/approvalrows.h>

#include <widgets/lists/clistwidget.h>

#include <QIcon>
#include <QListWidgetItem>
#include <QPushButton>

namespace approvalrows {

namespace {

    const char kDecisionStyle[] = R"(
QCheckBox::indicator:unchecked { image: url(:/style/blue/yunpan/yunpan_icon_choose_n.png); }
QCheckBox::indicator:unchecked:hover { image: url(:/style/blue/yunpan/yunpan_icon_choose_h.png); }
QCheckBox::indicator:checked { image: url(:/style/blue/yunpan/yunpan_icon_choose_a.png); }
QPushButton#cancelBtn { background: white; color: #409cf2; border: 1px solid #409cf2; border-radius: 3px;
    font: 14px "微软雅黑"; }
QPushButton#sendBtn { background: #409cf2; color: white; border: none; border-radius: 3px; font: 14px "微软雅黑"; }
QPushButton#cancelBtn:disabled, QPushButton#sendBtn:disabled { background: rgb(199, 199, 199); color: white;
    border: 1px solid white; }
)";

} // namespace

QString decisionStyle()
{
    // The style text contains a Chinese font name, so its bytes have to be decoded as UTF-8.
    return QString::fromUtf8(kDecisionStyle);
}

void dropRowsNotIn(CListWidget *list, QMap<qint64, QListWidgetItem *> &rows, const QSet<qint64> &keep)
{
    for (auto it = rows.begin(); it != rows.end();) {
        if (keep.contains(it.key())) {
            ++it;
            continue;
        }
        // The widget is looked up through its item, so it has to go before the item. Deleting the
        // item also takes its row out of the list, and erase() then yields the next key. With rows
        // 3, 5, 8 and only 5 in `keep`, rows 3 and 8 go and the map holds 5.
        delete list->itemWidget(it.value());
        delete it.value();
        it = rows.erase(it);
    }
}

void syncRecordLines(CListWidget *list, QMap<qint64, QListWidgetItem *> &lines,
    const QList<WorkHourRecord> &records, int lineHeight, const std::function<QWidget *()> &make,
    const std::function<void(QWidget *, const WorkHourRecord &)> &fill)
{
    // The ids are gathered first so that lines of vanished records are gone before the others are
    // filled.
    QSet<qint64> ids;
    for (const WorkHourRecord &record : records)
        ids.insert(record.recordId);
    dropRowsNotIn(list, lines, ids);
    for (const WorkHourRecord &record : records) {
        if (QListWidgetItem *item = lines.value(record.recordId)) {
            fill(list->itemWidget(item), record);
            continue;
        }
        QWidget *line = make();
        fill(line, record);
        auto *item = new QListWidgetItem(list);
        item->setSizeHint(QSize(0, lineHeight));
        list->setItemWidget(item, line);
        lines.insert(record.recordId, item);
    }
}

QPushButton *moreToggle(QWidget *parent)
{
    auto *toggle = new QPushButton(QStringLiteral("查看更多"), parent);
    toggle->setObjectName(QStringLiteral("pushButton"));
    toggle->setCheckable(true);
    toggle->setCursor(Qt::PointingHandCursor);
    toggle->setIcon(QIcon(QStringLiteral(":/style/blue/shenpi/launch.png")));
    toggle->setIconSize(QSize(20, 20));
    toggle->setStyleSheet(QStringLiteral("QPushButton{border:none;font:14px \"微软雅黑\";color:#409cf2;}"));
    return toggle;
}

// Changes text and picture only; the toggle's checked state stays as the caller or the click left
// it.
void showOpen(QPushButton *toggle, bool open)
{
    toggle->setText(open ? QStringLiteral("收起") : QStringLiteral("查看更多"));
    toggle->setIcon(QIcon(open ? QStringLiteral(":/style/blue/shenpi/pack up.png")
                               : QStringLiteral(":/style/blue/shenpi/launch.png")));
}

} // namespace approvalrows
