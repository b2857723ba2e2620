// CMoveAssistantBase: the folder browser of the move dialog for one document
// tree (the drive, a project's or a company's documents). It shows the child
// folders of one folder at a time in the current of two lists and slides the
// other list in when the user enters a folder or goes back up the path bar.
// The documents being moved are never offered, so a folder cannot be moved
// into itself or below itself. The target is the ticked row of the current
// list, else the current folder. The tree's provider (a subclass) says how the
// path grows, which listing to ask the hub for and which move to send.
//
// The slide is a property animation of the two lists' positions; nothing is
// processed inside it, so a listing that arrives meanwhile refills the list
// after the slide's last frame was set up. GUI thread only; the hub's cache
// is read through its copying accessors.
#pragma once

#include <data/documents/documentrequests.h>

#include <QList>
#include <QObject>
#include <QSet>

class CDirNavigateWidget;
class QListWidget;
class QListWidgetItem;
class QParallelAnimationGroup;

class CMoveAssistantBase : public QObject
{
    Q_OBJECT
public:
    explicit CMoveAssistantBase(QObject *parent = nullptr);

    virtual void attach(QListWidget *current, QListWidget *other, CDirNavigateWidget *pathBar);
    virtual void setOwner(qint64 ownerId);
    virtual void setExcluded(qint64 sourceFolderId, const QList<qint64> &ids);
    virtual void startMove(const QList<qint64> &ids);
    // False when nothing must be sent: the root is not known yet, or the
    // target is the folder the documents are in (then a tip says so).
    virtual bool canMove();
    virtual void showFolder(qint64 folderId);

    // The folder a move would go to now.
    qint64 moveTarget() const;
    // Whether the tree's root folder is known (a move has somewhere to go).
    bool hasRoot() const { return m_currentFolderId != 0; }
    qint64 currentFolderId() const { return m_currentFolderId; }
    qint64 rootId() const { return m_rootId; }
    QListWidget *currentList() const { return m_current; }
    QListWidget *otherList() const { return m_other; }
    bool isSliding() const;

signals:
    // The root became known or unknown.
    void signal_rootchanged(bool known);
    void signal_slidefinished();

protected:
    // The provider's part of entering a folder: the path bar and the listing
    // request.
    virtual void enteredFolder(qint64 folderId, const QString &title) = 0;
    // The hub's kind of the move and the map it sends.
    virtual int moveKind() const = 0;
    virtual void addMoveKeys(MoveRequest &request) const;
    // A listing of folder `folderId` arrived: refills the current list when
    // it shows that folder.
    void onFolderListed(qint64 folderId);
    void setCurrentFolder(qint64 folderId);
    void connectLists();

    qint64 m_rootId = 0;
    qint64 m_currentFolderId = 0;
    qint64 m_sourceFolderId = 0;
    QListWidget *m_current = nullptr;
    QListWidget *m_other = nullptr;
    CDirNavigateWidget *m_pathBar = nullptr;
    QSet<qint64> m_excluded;

protected slots:
    void itemClicked(QListWidgetItem *item);
    void onDirNavShowFolder(qlonglong folderId);

private:
    void swapLists();
    void slide(bool forward);

    QParallelAnimationGroup *m_slide = nullptr;
};
