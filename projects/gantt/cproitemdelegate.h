// The project rows of the company Gantt's left tree: CProItemDelegate answers
// each row with a CProItemWidget (state icon, picture, name and manager from
// the departments manager's cache of company projects). Display only. The
// delegate keeps the widgets the tree lets go and fills them again for the
// rows that come into view.
#pragma once

#include <QItemDelegate>
#include <QList>
#include <QPointer>
#include <QWidget>

class CElidedLabel;
class QLabel;

class CProItemWidget : public QWidget
{
    Q_OBJECT
public:
    explicit CProItemWidget(QWidget *parent = nullptr);

    void setTitle(const QString &title);
    void setProject(qint64 projectId);
    qint64 projectId() const { return m_projectId; }

    CElidedLabel *titleLabel() const { return m_title; }
    CElidedLabel *managerLabel() const { return m_manager; }
    QLabel *stateLabel() const { return m_state; }
    // The picture the state label shows (a path under ":"), for tests.
    QString stateIcon() const { return m_stateIcon; }

private:
    void setStateIcon(const QString &path);

    qint64 m_projectId = 0;
    QString m_stateIcon;
    QLabel *m_state = nullptr;
    CElidedLabel *m_title = nullptr;
    CElidedLabel *m_manager = nullptr;
};

class CProItemDelegate : public QItemDelegate
{
    Q_OBJECT
public:
    explicit CProItemDelegate(QObject *parent = nullptr);

    QWidget *createEditor(
        QWidget *parent, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    void destroyEditor(QWidget *editor, const QModelIndex &index) const override;
    void setEditorData(QWidget *, const QModelIndex &) const override { }
    void setModelData(QWidget *, QAbstractItemModel *, const QModelIndex &) const override { }

private:
    mutable QList<QPointer<CProItemWidget>> m_spare;
};
