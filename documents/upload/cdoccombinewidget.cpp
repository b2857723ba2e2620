/*
 * Lists the chosen documents in merge order and opens the merge page once the new name has passed
 * its checks. Each list item carries the document's id and a sort key as its text, while a row
 * widget on top shows the document and reports moves; a move swaps two keys and sorts again. The
 * confirm button checks the length, then the source list, then sends a tagged request to the hub.
 * Only the answer with that tag goes on to the merge page, whose query is read from the list as it
 * stands then.
 */
#include "cdoccombinewidget.h"
#include "ui_cdoccombinewidget.h"

#include "ccombineitemwidget.h"

#include <core/methodtype.h>
#include <core/responsecheck.h>
#include <data/dataconstants.h>
#include <data/documents/cdocumentcenter.h>
#include <data/documents/cofficehelper.h>
#include <data/organisation/cusermanager.h>
#include <documents/cexplorerwidget.h>
#include <widgets/ctools.h>

#include <QListWidgetItem>
#include <QScrollBar>
#include <QUuid>

namespace {

constexpr int kRowWidth = 560;
constexpr int kRowHeight = 50;
// Sort keys 999 + place: four digits for up to ten rows, so text order is
// numeric order.
constexpr int kKeyBase = 999;

const QString kThinScrollBar = QStringLiteral(
    "QScrollBar{background:transparent; width: 10px;}QScrollBar::handle{ background:lightgray; border:2px "
    "solid transparent; border-radius:5px; }QScrollBar::handle:hover{ background:gray; "
    "}QScrollBar::sub-line{ background:transparent; }QScrollBar::add-line{ background:transparent; }");

} // namespace

CDocCombineWidget::CDocCombineWidget(QWidget *parent)
    : CUserDialog(parent)
    , ui(new Ui::CDocCombineWidget)
{
    ui->setupUi(this);
    setWindowModality(Qt::ApplicationModal);
    setWindowFlags(Qt::FramelessWindowHint);
    setModal(true);
    connect(ui->btnClose, &QPushButton::clicked, this, &CDocCombineWidget::onBtnCloseClicked);
    connect(ui->btnCancel, &QPushButton::clicked, this, &CDocCombineWidget::onBtnCloseClicked);
    connect(ui->btnCombine, &QPushButton::clicked, this, &CDocCombineWidget::onBtnCombineClicked);
    connect(CDocumentCenter::instance(), &CDocumentCenter::signal_findExistFiles, this,
        &CDocCombineWidget::onFindExistFiles);
    // A name check that got no answer at all: said, so the user asks again.
    connect(CDocumentCenter::instance(), &CDocumentCenter::signal_request_failed, this,
        [this](int type, const QVariant &tag, int) {
            // The hub reports failures of all kinds of request through this one signal, so both
            // the type and the tag must match the check under way.
            if (type != MethodType_FindFilesExist || m_checkTag.isEmpty() || tag.toString() != m_checkTag)
                return;
            // With the tag gone, nothing that still arrives for this check can open the page.
            m_checkTag.clear();
            CTools::showTip(QStringLiteral("文件名检查失败，请检查网络后重试"));
        });
    ui->lineEdit->setFocus();
    initList();
}

CDocCombineWidget::~CDocCombineWidget() = default;

void CDocCombineWidget::initList()
{
    ui->listWidget->setSelectionMode(QAbstractItemView::SingleSelection);
    ui->listWidget->setFocusPolicy(Qt::StrongFocus);
    ui->listWidget->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    ui->listWidget->verticalScrollBar()->setStyleSheet(kThinScrollBar);
}

void CDocCombineWidget::setDocuments(const QList<qint64> &ids, const QVariant &parameters)
{
    m_ids = ids;
    m_parameters = parameters.toMap();
    const int count = ids.size();
    // Places count from 1 for the rows and keys, while the id list counts from 0.
    for (int place = 1; place <= count; ++place) {
        const qint64 id = ids.at(place - 1);
        DocumentNode node;
        // The listing ends at the first document the hub does not know.
        if (!CDocumentCenter::instance()->findFile(id, node, false))
            break;
        auto *row = new CCombineItemWidget(this);
        row->setContent(node.record.atype, node.record.title);
        row->setIndex(place, count);
        // The text is a sort key, not a name: place 1 gives "1000" and place 10 gives "1009".
        auto *item = new QListWidgetItem(QString::number(kKeyBase + place));
        // The id sits on the item and so follows it through each sort; orderedIds reads it back
        // from there.
        item->setData(kIdRole, id);
        item->setSizeHint(QSize(kRowWidth, kRowHeight));
        ui->listWidget->addItem(item);
        ui->listWidget->setItemWidget(item, row);
        connect(row, &CCombineItemWidget::signal_move, this, &CDocCombineWidget::onItemMove);
    }
    ui->listWidget->sortItems(Qt::AscendingOrder);
}

void CDocCombineWidget::setSourceExplorer(CExplorerWidget *explorer)
{
    // A null explorer leaves an earlier one in place. With none set at all, the confirm button
    // skips the local name check.
    if (explorer)
        m_explorer = explorer;
}

// Reads the ids from the list items rather than from m_ids, so the result follows the moves made
// by the user.
QList<qint64> CDocCombineWidget::orderedIds() const
{
    QList<qint64> ids;
    for (int i = 0; i < ui->listWidget->count(); ++i)
        ids.append(ui->listWidget->item(i)->data(kIdRole).toLongLong());
    return ids;
}

// Swaps a row with its neighbour by exchanging their sort keys and places. With position 2 and
// step 1, the items at indexes 1 and 2 are taken: the neighbour gets key "1001" and place 2, the
// moving one "1002" and place 3, and the sort then puts them in that order.
void CDocCombineWidget::onItemMove(int position, int step)
{
    const int count = ui->listWidget->count();
    QListWidgetItem *moving = ui->listWidget->item(position - 1);
    QListWidgetItem *neighbour = ui->listWidget->item(position - 1 + step);
    auto *movingRow
        = moving ? qobject_cast<CCombineItemWidget *>(ui->listWidget->itemWidget(moving)) : nullptr;
    auto *neighbourRow
        = neighbour ? qobject_cast<CCombineItemWidget *>(ui->listWidget->itemWidget(neighbour)) : nullptr;
    // item() gives null for an index outside the list, so a step past either end changes nothing.
    if (!movingRow || !neighbourRow)
        return;
    neighbour->setText(QString::number(kKeyBase + position));
    neighbourRow->setIndex(position, count);
    moving->setText(QString::number(kKeyBase + position + step));
    movingRow->setIndex(position + step, count);
    ui->listWidget->sortItems(Qt::AscendingOrder);
}

QString CDocCombineWidget::defaultMergeName(const QString &firstDocument)
{
    QString name = firstDocument;
    // The longer suffix is tested first, because ".docx" also contains ".doc": "Plan.docx" must
    // become "Plan（合并）" and not "Planx（合并）". The match is case-sensitive, and a name with neither
    // suffix is returned unchanged.
    if (name.contains(QLatin1String(".docx")))
        return name.remove(QStringLiteral(".docx")) + QStringLiteral("（合并）");
    if (name.contains(QLatin1String(".doc")))
        return name.remove(QStringLiteral(".doc")) + QStringLiteral("（合并）");
    return name;
}

// Worked out afresh on each call, so with an empty field the default follows whichever document is
// first at that moment. An empty list gives an empty name.
QString CDocCombineWidget::mergeName() const
{
    const QString typed = ui->lineEdit->text().trimmed();
    if (!typed.isEmpty())
        return typed;
    QListWidgetItem *first = ui->listWidget->item(0);
    auto *row = first ? qobject_cast<CCombineItemWidget *>(ui->listWidget->itemWidget(first)) : nullptr;
    return row ? defaultMergeName(row->documentName()) : QString();
}

void CDocCombineWidget::onBtnCombineClicked()
{
    // The length is taken after trimming: 100 characters pass, 101 are refused.
    if (ui->lineEdit->text().trimmed().size() > kMaxNameLength) {
        CTools::showTip(QStringLiteral("文件(夹)名长度不正确"));
        return;
    }
    const QString name = mergeName();
    // The local list answers at once and saves a request when the name is already taken there.
    if (m_explorer && !m_explorer->isNameUnique(name + QStringLiteral(".doc"))) {
        CTools::showTip(QStringLiteral("文件名[%1.doc]已存在！").arg(name));
        return;
    }
    onFindFilesExist(name);
}

void CDocCombineWidget::onFindFilesExist(const QString &name)
{
    // Each check gets a fresh tag, so after a second click the answer to the first no longer
    // matches.
    m_checkTag = QUuid::createUuid().toString();
    CDocumentCenter::instance()->findDocumentTitle(m_checkTag, name + QStringLiteral(".doc"),
        m_parameters.value(QStringLiteral("parentId")).toLongLong());
}

void CDocCombineWidget::onFindExistFiles(const QVariant &tag, const QMap<QString, QVariant> &reply)
{
    // The empty test is needed as well: with no check under way, an answer with an empty tag would
    // otherwise compare equal.
    if (m_checkTag.isEmpty() || tag.toString() != m_checkTag)
        return;
    m_checkTag.clear();
    const QVariant data = reply.value(QStringLiteral("data"));
    // Data of another type than a list is treated as a failed check; toList() would turn it into
    // an empty list, which reads as "name is free".
    if (!IsResponseOk(reply) || data.userType() != QMetaType::QVariantList) {
        const QString message = reply.value(QStringLiteral("message")).toString();
        // The service's own message is shown only for a refusal; a reply marked as good but with
        // malformed data gets the general text.
        CTools::showTip(
            message.isEmpty() || IsResponseOk(reply) ? QStringLiteral("文件名检查失败，请重试") : message);
        return;
    }
    // The list holds the documents found under that name, so an empty one lets the merge go on.
    if (!data.toList().isEmpty()) {
        CTools::showTip(QStringLiteral("文件名[%1]已存在！").arg(mergeName()));
        return;
    }
    openMergePage();
}

QList<QPair<QString, QString>> CDocCombineWidget::mergeQuery() const
{
    QList<QPair<QString, QString>> query;
    // A missing taskId or parentId converts to 0 and is still sent, so both items are present in
    // each query.
    query.append({QStringLiteral("taskId"), QString::number(m_parameters.value(kTaskIdKey).toLongLong())});
    query.append({QStringLiteral("parentId"),
        QString::number(m_parameters.value(QStringLiteral("parentId")).toLongLong())});
    query.append({QStringLiteral("arcName"), mergeName()});
    // The key is repeated once for each document: ids 7 and 3 in that order give arcIds=7,
    // arcIds=3. The sequence of the items carries the merge order.
    for (qint64 id : orderedIds())
        query.append({QStringLiteral("arcIds"), QString::number(id)});
    return query;
}

void CDocCombineWidget::openMergePage()
{
    openOfficeMerge(mergeQuery());
}

void CDocCombineWidget::onBtnCloseClicked()
{
    emit signal_close();
    close();
}
