// CDirNavigateWidget: the path bar above every document list. It shows the
// path from a root folder down to the folder being listed, shortens a long
// path to "first > second > ... > last", lets the user jump to a folder of
// the path or go up one level with the back arrow, and reports the folder
// to show (signal_showfolder). The owner decides what the path is and what
// showing a folder means; it gives the bar the new path when it shows the
// chosen folder.
//
// A click is recorded and carried out at the next paint; a second click
// before that paint is dropped. GUI thread only.
#pragma once

#include <QList>
#include <QString>
#include <QWidget>

#include <memory>

namespace Ui {
class CDirNavigateWidget;
}
class CDirNavigateItemWidget;

struct DirPathNode
{
    QString name;
    qint64 id = 0;

    bool operator==(const DirPathNode &other) const { return name == other.name && id == other.id; }
};

class CDirNavigateWidget : public QWidget
{
    Q_OBJECT
public:
    // Paths up to this many nodes are shown whole.
    static constexpr int kMaxShownNodes = 5;

    explicit CDirNavigateWidget(QWidget *parent = nullptr);
    ~CDirNavigateWidget() override;

    void setPath(const QList<DirPathNode> &path);
    void appendFolder(const DirPathNode &node);
    QList<DirPathNode> path() const;
    QList<DirPathNode> storedPath() const { return m_path; }
    void setRootId(qint64 id) { m_rootId = id; }
    void setRootName(const QString &name) { m_rootName = name; }
    void setOptionFlag(bool on) { m_optionFlag = on; }
    void reset();
    void setBackgroundStyle(const QString &style);
    // The items from left to right.
    QList<CDirNavigateItemWidget *> items() const;

signals:
    void signal_showfolder(qlonglong folderId);

public slots:
    void onItemClicked(int position);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    bool hasItem(qint64 id) const;
    CDirNavigateItemWidget *addItem(int style, const QString &text, qint64 id, bool clickable);
    void appendEllipsis(const QString &text, qint64 id);
    void appendCurrentFolder(const QString &text, qint64 id);
    void showLongPath();
    void removeItemsFrom(int position);
    void removeAllItems();
    void goToItem(int position);
    void goUpLongPath();
    CDirNavigateItemWidget *itemAt(int position) const;

    std::unique_ptr<Ui::CDirNavigateWidget> ui;
    QString m_rootName = QStringLiteral("rootname");
    qint64 m_rootId = -1;
    QList<DirPathNode> m_path;
    bool m_optionFlag = false;
    int m_pendingClick = -1;
};
