// CCYWidget: one row of the member picker: its tags, then the typing field
// (shown only in the picker's last row, and only while the row has room),
// then a spacer. A row has room while it holds fewer tags than its width in
// pixels divided by 100. GUI thread only.
#pragma once

#include <QMap>
#include <QWidget>

#include <memory>

class CCYItem;
class CLineEdit;
class QCompleter;
struct PersonBean;

namespace Ui {
class CCYWidget;
}

class CCYWidget : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kTagRoom = 100;

    explicit CCYWidget(QWidget *parent = nullptr);
    ~CCYWidget() override;

    // Both return whether the row has room for another tag.
    bool addPersonTag(const PersonBean &person);
    bool addUserTag(qint64 id);
    void setTagsEditable(bool editable);
    void lockTags();
    void setPlaceholder(const QString &text);
    void setCompleter(QCompleter *completer);
    void clearInput();
    void setLastAddedName(const QString &name) { m_lastAddedName = name; }

    CLineEdit *input() const;
    QList<CCYItem *> tags() const;

signals:
    void signal_deleteItem(qint64 id);

public slots:
    void onDeleteItem(qint64 id);
    void on_lineEdit_textChanged(const QString &text);

private:
    bool appendTag(CCYItem *tag);

    std::unique_ptr<Ui::CCYWidget> ui;
    QString m_lastAddedName;
    QMap<qint64, CCYItem *> m_tags;
};
