/*
 * Defines the columns of the statistics rows and the row widgets that show them. A column pairs an
 * object name and caption with a function that takes the cell text from a record. A widget builds
 * its cells from a list of columns, and its setData() runs the same list over the record, so text
 * i belongs to cell i. Counts come from the record, while the rates are computed here.
 * showRecord() also stores the id and text that a later press emits.
 */
#include <crm/sales/statistics/cstatisticsrows.h>

#include <core/formathelpers.h>

#include <QStringList>

namespace statisticsrates {

void rates(int valid, int invalid, QString &validText, QString &invalidText)
{
    // Added as doubles, so two large counts cannot overflow int. With 30 valid and 10 invalid the
    // sum is 40 and the rates are 75 and 25; with no records both are 0, which avoids dividing by
    // zero.
    const double sum = double(valid) + double(invalid);
    const double validRate = sum > 0 ? valid / sum * 100 : 0;
    const double invalidRate = sum > 0 ? invalid / sum * 100 : 0;
    validText = formatDouble(validRate, 0) + QLatin1Char('%');
    invalidText = formatDouble(invalidRate, 0) + QLatin1Char('%');
}

} // namespace statisticsrates

namespace {

using Column = RecordColumn<ChannelStatBean>;

QString n(int value)
{
    return QString::number(value);
}

// Takes valid before invalid, as invalidRate() does; the two differ only in the text they return,
// so swapped arguments would quietly give the other rate.
QString validRate(int valid, int invalid)
{
    QString v;
    QString i;
    statisticsrates::rates(valid, invalid, v, i);
    return v;
}

QString invalidRate(int valid, int invalid)
{
    QString v;
    QString i;
    statisticsrates::rates(valid, invalid, v, i);
    return i;
}

// Built once, on the first call. The object names are also keys: qdzytjColumns() picks its columns
// by them, so renaming one it uses drops that column from the channel row.
const QList<Column> &gztjColumns()
{
    static const QList<Column> columns {
        {"zrbm_label", "责任部门", [](const ChannelStatBean &r) -> QString { return r.departmentName; }, 120,
            true},
        {"zrr_label", "责任人", [](const ChannelStatBean &r) -> QString { return r.ersonLiable; }, 120, true},
        {"qdly_label", "渠道来源", [](const ChannelStatBean &r) -> QString { return r.channelName; }, 120,
            true},
        {"zfpzy_label", "总分配资源", [](const ChannelStatBean &r) -> QString { return n(r.totalNum); }},
        {"yxzs_label", "有效总数", [](const ChannelStatBean &r) -> QString { return n(r.effectiveNum); }},
        {"wxzs_label", "无效总数", [](const ChannelStatBean &r) -> QString { return n(r.invalidNum); }},
        {"wxl_label", "无效率",
            [](const ChannelStatBean &r) -> QString { return invalidRate(r.effectiveNum, r.invalidNum); }},
        {"yxl_label", "有效率",
            [](const ChannelStatBean &r) -> QString { return validRate(r.effectiveNum, r.invalidNum); }},
        {"rgpsl_label", "扔公盘数量", [](const ChannelStatBean &r) -> QString { return n(r.diskNum); }},
        {"gjsl_label", "跟进数量", [](const ChannelStatBean &r) -> QString { return n(r.recordNum); }},
        {"cjrs_label", "成交人数", [](const ChannelStatBean &r) -> QString { return n(r.orderNum); }},
        {"bzxm_label", "不找项目", [](const ChannelStatBean &r) -> QString { return n(r.notProjectNum); }},
        {"jj_label", "拒接", [](const ChannelStatBean &r) -> QString { return n(r.rejectionNum); }},
        {"wrjt_label", "无人接听", [](const ChannelStatBean &r) -> QString { return n(r.noAnswerNum); }},
        {"gj_label", "关机", [](const ChannelStatBean &r) -> QString { return n(r.shutDownNum); }},
        {"tj_label", "停机", [](const ChannelStatBean &r) -> QString { return n(r.downtimeNum); }},
        {"kh_label", "空号", [](const ChannelStatBean &r) -> QString { return n(r.vacantNumberNum); }},
        {"zk_label", "直客", [](const ChannelStatBean &r) -> QString { return n(r.directGuestNum); }},
    };
    return columns;
}

const QList<Column> &qdzytjColumns()
{
    // The channel row shows counts of the work row, in its own order, the
    // total under its own caption.
    static const QList<Column> columns = [] {
        QList<Column> out;
        // The outer loop runs over the names, so their order, not that of gztjColumns(), is the
        // order of the columns. A name without a match is skipped silently and shifts the later
        // ones down.
        for (const char *name :
            {"qdly_label", "wxzs_label", "yxzs_label", "zfpzy_label", "bzxm_label", "jj_label", "wrjt_label",
                "gj_label", "tj_label", "kh_label", "zk_label", "wxl_label", "yxl_label"}) {
            for (const Column &column : gztjColumns()) {
                if (qstrcmp(column.objectName, name) == 0)
                    out.append(column);
            }
        }
        // Index 3 is the fourth name above, zfpzy_label; adding or removing names before it means
        // adjusting this index. out holds copies, so the work row keeps its own name and caption.
        out[3].objectName = "zyzs_label";
        out[3].caption = "总资源数";
        return out;
    }();
    return columns;
}

using SourceColumn = RecordColumn<CustomerSourceStatBean>;

// Reuses object names of the work row under other captions, such as zrr_label and zfpzy_label. The
// list is written out in full because its functions read another record type.
const QList<SourceColumn> &khlytjColumns()
{
    static const QList<SourceColumn> columns {
        {"zrr_label", "创建人", [](const CustomerSourceStatBean &r) -> QString { return r.name; }, 120, true},
        {"zrbm_label", "所属部门", [](const CustomerSourceStatBean &r) -> QString { return r.depart; }, 120,
            true},
        {"qdly_label", "渠道来源", [](const CustomerSourceStatBean &r) -> QString { return r.channel; }, 120,
            true},
        {"zfpzy_label", "创建用户数", [](const CustomerSourceStatBean &r) -> QString { return n(r.total); }},
        {"yxzs_label", "有效总数", [](const CustomerSourceStatBean &r) -> QString { return n(r.valid); }},
        {"wxzs_label", "无效总数", [](const CustomerSourceStatBean &r) -> QString { return n(r.invalid); }},
        {"wxl_label", "无效率",
            [](const CustomerSourceStatBean &r) -> QString { return invalidRate(r.valid, r.invalid); }},
        {"yxl_label", "有效率",
            [](const CustomerSourceStatBean &r) -> QString { return validRate(r.valid, r.invalid); }},
        {"gjsl_label", "跟进数量",
            [](const CustomerSourceStatBean &r) -> QString { return n(r.recordTotal); }},
        {"cjrs_label", "成交人数",
            [](const CustomerSourceStatBean &r) -> QString { return n(r.orderTotal); }},
    };
    return columns;
}

} // namespace

namespace statisticscolumns {

// Hands out the very list that CGztjlbItemWidget builds its cells from, so a header made from it
// has the same columns.
const QList<RecordColumn<ChannelStatBean>> &work()
{
    return gztjColumns();
}

const QList<RecordColumn<ChannelStatBean>> &channels()
{
    return qdzytjColumns();
}

const QList<RecordColumn<CustomerSourceStatBean>> &sources()
{
    return khlytjColumns();
}

} // namespace statisticscolumns

using statisticscolumns::textsOf;

CStatisticsRowWidget::CStatisticsRowWidget(const QList<Column> &columns, QWidget *parent)
    : CColumnRowWidget(columns, parent)
{
}

void CStatisticsRowWidget::showRecord(const QStringList &texts, qint64 id, const QString &text)
{
    m_hasRecord = true;
    m_clickId = id;
    m_clickText = text;
    // Stops at the shorter of the two; cells beyond the texts keep what they showed before.
    for (int i = 0; i < texts.size() && i < columnCount(); ++i)
        setColumnText(i, texts.at(i));
}

// A row that has had no record yet ignores the press. The flag is not cleared again, so a reused
// row emits the latest id and text.
void CStatisticsRowWidget::pressed()
{
    if (m_hasRecord)
        emit signal_itemclicked(m_clickId, m_clickText);
}

CGztjlbItemWidget::CGztjlbItemWidget(QWidget *parent)
    : CStatisticsRowWidget(columnsOf(gztjColumns()), parent)
{
    setObjectName(QStringLiteral("CGztjlbItemWidget"));
    resize(kRowWidth, 59);
}

void CGztjlbItemWidget::setData(const ChannelStatBean &record)
{
    m_record = record;
    showRecord(textsOf(gztjColumns(), record), record.memberId, record.channelName);
}

CQdzytjlbItemWidget::CQdzytjlbItemWidget(QWidget *parent)
    : CStatisticsRowWidget(columnsOf(qdzytjColumns()), parent)
{
    setObjectName(QStringLiteral("CQdzytjlbItemWidget"));
    resize(kRowWidth, 59);
}

// The channel row passes id 0 and relies on its channel name alone, whereas the work row passes
// the member id as well.
void CQdzytjlbItemWidget::setData(const ChannelStatBean &record)
{
    m_record = record;
    showRecord(textsOf(qdzytjColumns(), record), 0, record.channelName);
}

CKhlytjlbItemWidget::CKhlytjlbItemWidget(QWidget *parent)
    : CStatisticsRowWidget(columnsOf(khlytjColumns()), parent)
{
    setObjectName(QStringLiteral("CKhlytjlbItemWidget"));
    resize(kRowWidth, 59);
}

// Here the press emits the record's own id, together with the channel.
void CKhlytjlbItemWidget::setData(const CustomerSourceStatBean &record)
{
    m_record = record;
    showRecord(textsOf(khlytjColumns(), record), record.id, record.channel);
}
