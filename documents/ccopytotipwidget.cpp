/*
 * Shows one row per document whose name clashed at the target and turns the row's buttons into
 * requests to the document hub. A row's signal carries its map, whose "state" decides whether the
 * click counts; it then removes the row, replaces the existing document or keeps both. Successful
 * replies go out through signals_coverItem to the rows, while a failed move is matched to its row
 * by arcId. setMode has to come before addFileItem, which picks each row's state from m_kind, and
 * setResultText decides whether a later replace is a move or a copy.
 */
#include "ccopytotipwidget.h"
#include "ui_ccopytotipwidget.h"

#include "cfileitemcontrolwidget.h"

#include <core/formathelpers.h>
#include <core/methodtype.h>
#include <data/documents/cdocumentcenter.h>
#include <data/requestended.h>
#include <documents/logcategories.h>

#include <QFileInfo>
#include <QListWidgetItem>

namespace {

constexpr int kKindRole = Qt::UserRole + 6;
constexpr int kNameRole = Qt::UserRole + 9;

SameNameFilesRequest sameNameRequest(const QVariantMap &map)
{
    SameNameFilesRequest request;
    // Each list gets exactly one id. toLongLong gives 0 for a missing or non-numeric value, so the
    // lists are not empty even then.
    request.arcIds = {map.value(QStringLiteral("arcId")).toLongLong()};
    request.spaceFileIds = {map.value(QStringLiteral("spaceFileId")).toLongLong()};
    return request;
}

} // namespace

CCopyToTipWidget::CCopyToTipWidget(QWidget *parent)
    : CUserDialog(parent)
    , ui(new Ui::copytotipwidget)
{
    ui->setupUi(this);
    setWindowModality(Qt::ApplicationModal);
    setWindowFlags(windowFlags() | Qt::FramelessWindowHint | Qt::Dialog);
    setModal(true);
    // A replace by move the service refused, answered in another form, or
    // never answered: its row says so and keeps its buttons.
    datarequest::onRequestEnded(
        CDocumentCenter::instance(), this, [this](int type, const QVariant &tag, const QString &message) {
            // The hub reports the end of other request types here too, and those must not mark a
            // row. For a move the tag is read as the arcId that showReplaceFailure looks for.
            if (type == MethodType_MoveTo)
                showReplaceFailure(tag.toLongLong(), message);
        });
}

void CCopyToTipWidget::showReplaceFailure(qint64 arcId, const QString &message)
{
    // The loop does not stop at the first match, so every row with this arcId shows the failure.
    // If the row has been dropped meanwhile, nothing happens.
    for (int i = 0; i < rowCount(); ++i) {
        CFileItemControlWidget *each = row(i);
        if (each && each->item().value(QStringLiteral("arcId")).toLongLong() == arcId)
            each->showActionFailure(message.isEmpty() ? QStringLiteral("替换失败") : message);
    }
}

CCopyToTipWidget::~CCopyToTipWidget() = default;

void CCopyToTipWidget::clearItems()
{
    while (ui->listWidget->count() > 0) {
        // The list shrinks with each pass, so the next item is at 0 again. takeItem hands the item
        // to the caller, which must delete it; the row widget goes first, while the item can still
        // be used to find it.
        QListWidgetItem *item = ui->listWidget->item(0);
        delete ui->listWidget->itemWidget(item);
        delete ui->listWidget->takeItem(0);
    }
    ui->listWidget->clear();
}

int CCopyToTipWidget::rowCount() const
{
    return ui->listWidget->count();
}

CFileItemControlWidget *CCopyToTipWidget::row(int position) const
{
    // Gives null for a position outside the list, so callers have to check the result.
    return qobject_cast<CFileItemControlWidget *>(ui->listWidget->itemWidget(ui->listWidget->item(position)));
}

void CCopyToTipWidget::addFileItem(const QVariantMap &document)
{
    const QString title = document.value(QStringLiteral("title")).toString();
    // The title is treated as a file name: "a/b.docx" gives the name "b.docx" and the suffix
    // "docx", which picks the icon.
    const QFileInfo info(title);
    const QString name = info.fileName();

    // The count before the insertion becomes the row's index: the first row gets 0, the second 1.
    // The index stays with the row when others are removed, so it is not a position.
    auto *row = new CFileItemControlWidget(ui->listWidget->count(), this);
    row->setIcon(fileTypeOfSuffix(info.suffix()));
    row->setName(name);
    row->setSize(document.value(QStringLiteral("asize")).toInt());
    row->setItem(document);
    // "重名并上传" beside "取消" needs the wider button cell.
    row->narrowButtons();
    // An atype of 0, which a missing value also gives, means Exists whatever the target kind.
    // Otherwise kind 0 looks at privType: -1 gives NoEditRight, anything else SameName. Kind 1
    // gives SameNameMine, and another kind leaves the row in the state it was made with.
    if (document.value(QStringLiteral("atype")).toInt() == 0)
        row->setState(CFileItemControlWidget::Exists);
    else if (m_kind == 0)
        row->setState(document.value(QStringLiteral("privType")).toInt() == -1
                ? CFileItemControlWidget::NoEditRight
                : CFileItemControlWidget::SameName);
    else if (m_kind == 1)
        row->setState(CFileItemControlWidget::SameNameMine);

    auto *item = new QListWidgetItem(ui->listWidget);
    item->setData(kKindRole, 100);
    item->setData(kNameRole, name);
    // Keeps the row 20 pixels narrower than the list but never negative: a list 300 wide gives
    // 280, one 15 wide gives 0.
    item->setSizeHint(QSize(qMax(0, ui->listWidget->width() - 20), 45));
    ui->listWidget->setItemWidget(item, row);

    connect(row, &CFileItemControlWidget::signal_controlclickeditem, this,
        &CCopyToTipWidget::onControlClickedItem);
    connect(
        row, &CFileItemControlWidget::signal_controlCoveritem, this, &CCopyToTipWidget::onControlCoverItem);
    connect(
        row, &CFileItemControlWidget::signal_renameUploadItem, this, &CCopyToTipWidget::onRenameUploadItem);
    // Each row receives every confirmation, not just its own, so the map has to identify the
    // document.
    connect(this, &CCopyToTipWidget::signals_coverItem, row, &CFileItemControlWidget::onControlCoverItem);
}

void CCopyToTipWidget::setMode(int kind)
{
    m_kind = kind;
}

void CCopyToTipWidget::setResultText(const QString &text)
{
    ui->label_6->setText(text);
    m_mode = text.contains(QStringLiteral("移动成功")) ? MoveMode : CopyMode;
}

void CCopyToTipWidget::on_btnClose_clicked()
{
    close();
}

void CCopyToTipWidget::on_applyBtn_clicked()
{
    close();
}

QListWidgetItem *CCopyToTipWidget::itemOfRow(const QObject *row) const
{
    // Compares pointers, so the result stays right after removals. A sender that is not a row of
    // this list gives null, and the caller falls back to itemOfMap.
    for (int i = 0; i < ui->listWidget->count(); ++i) {
        QListWidgetItem *item = ui->listWidget->item(i);
        if (ui->listWidget->itemWidget(item) == row)
            return item;
    }
    return nullptr;
}

// A map that did not come from a row of this list: the row added at its
// "index", else the first of its name.
QListWidgetItem *CCopyToTipWidget::itemOfMap(const QVariantMap &map) const
{
    const int index = map.value(QStringLiteral("index")).toInt();
    for (int i = 0; i < ui->listWidget->count(); ++i) {
        // Compares the index the row was made with, not its place: once the first row is gone, the
        // row made with index 1 is at position 0 and is still found.
        auto *row
            = qobject_cast<CFileItemControlWidget *>(ui->listWidget->itemWidget(ui->listWidget->item(i)));
        if (row && row->index() == index)
            return ui->listWidget->item(i);
    }
    const QString title = map.value(QStringLiteral("title")).toString();
    for (int i = 0; i < ui->listWidget->count(); ++i) {
        if (ui->listWidget->item(i)->data(kNameRole).toString() == title)
            return ui->listWidget->item(i);
    }
    return nullptr;
}

// The row that asked is removed, found by itself: positions shift as rows
// go, so the position it was added at names another row after a removal.
void CCopyToTipWidget::onControlClickedItem(const QVariantMap &map)
{
    static const QList<int> kRemovable {0, 2, 3, 4, 6};
    if (!kRemovable.contains(map.value(QStringLiteral("state")).toInt()))
        return;
    // sender() is the row only while its signal is being delivered. After a direct call it gives
    // no row, and the map has to name one.
    QListWidgetItem *item = itemOfRow(sender());
    if (!item)
        item = itemOfMap(map);
    if (!item)
        return;
    // Fetched before removeItemWidget, after which the item no longer leads to its widget.
    QWidget *row = ui->listWidget->itemWidget(item);
    ui->listWidget->removeItemWidget(item);
    delete ui->listWidget->takeItem(ui->listWidget->row(item));
    // The row is usually the sender whose signal is still running, so it may only be destroyed
    // once control is back in the event loop.
    if (row)
        row->deleteLater();
}

void CCopyToTipWidget::onControlCoverItem(const QVariantMap &map)
{
    const int state = map.value(QStringLiteral("state")).toInt();
    if (state != 2 && state != 4)
        return;
    // A move sends arcId together with oldId, whereas a copy identifies the document by arcId and
    // spaceFileId.
    if (m_mode == MoveMode) {
        CDocumentCenter::instance()->moveReplacing(m_kind, map.value(QStringLiteral("arcId")).toLongLong(),
            map.value(QStringLiteral("oldId")).toLongLong());
        return;
    }
    CDocumentCenter::instance()->coverFiles(m_kind, sameNameRequest(map));
}

void CCopyToTipWidget::onRenameUploadItem(const QVariantMap &map)
{
    if (map.value(QStringLiteral("state")).toInt() == 6)
        RenameItem(map);
}

void CCopyToTipWidget::RenameItem(const QVariantMap &map)
{
    // The state is tested in onRenameUploadItem, not here, so a direct call sends the request for
    // whatever map it is given.
    CDocumentCenter::instance()->keepBothFiles(0, sameNameRequest(map));
}

void CCopyToTipWidget::onResponseOverDocument(qlonglong arcId, bool ok)
{
    if (!ok) {
        showReplaceFailure(arcId, QString());
        return;
    }
    QVariantMap map;
    // The id travels as text, 42 as "42"; QVariant's toLongLong reads both forms.
    map.insert(QStringLiteral("arcId"), QString::number(arcId));
    emit signals_coverItem(map);
}

void CCopyToTipWidget::onResponseOverMyDocment(const QVariant &data)
{
    // A reply that is not a list is logged and confirms no row. Inside a list, elements that are
    // not maps are skipped and the others still count.
    if (data.userType() != QMetaType::QVariantList) {
        qCWarning(lcCopyTip, "获取项目文档数据格式错误!");
        return;
    }
    for (const QVariant &element : data.toList()) {
        if (element.userType() == QMetaType::QVariantMap)
            emit signals_coverItem(element.toMap());
    }
}
