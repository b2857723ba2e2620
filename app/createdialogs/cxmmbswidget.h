// CXmmbsWidget: the project template chooser of the new-project dialog. Two
// tabs, "标准模板" (the system templates) and "我的模板" (the member's own),
// show every category of that kind that holds templates as a group
// (CXmmbZuWidget) of template cards, three to a row. A press on a card opens
// the template's details read-only with "使用该模板"; using it emits
// signal_xmmbselected with the template's id and name and closes the
// chooser. The card of the template the new-project dialog holds shows
// selected. Groups follow every announcement of the template manager's
// category lists, rebuilt once per burst, 100 ms after the next repaint.
//
// The cards are the apps library's template cards: that library, which
// links this one, registers the maker (CXmmbZuWidget::setCardMaker) at
// static initialisation. GUI thread only.
#pragma once

#include <core/records/templaterecords.h>
#include <widgets/dialogs/cuserdialog.h>

#include <QMap>
#include <QSet>
#include <QWidget>

#include <functional>

class CXmmbZuWidget;
class QLabel;
class QGridLayout;
class QPushButton;
class QTimer;
class QVBoxLayout;

class CXmmbsWidget : public CUserDialog
{
    Q_OBJECT
public:
    static constexpr int kStandardTab = 1;
    static constexpr int kOwnTab = 0;

    explicit CXmmbsWidget(QWidget *parent = nullptr);

    void setCurrentTemplateId(qint64 templateId);
    qint64 currentTemplateId() const { return m_currentId; }
    int tab() const { return m_tab; }
    QPushButton *standardTab() const { return m_standard; }
    QPushButton *ownTab() const { return m_own; }
    // The groups shown, in their order on screen.
    QList<CXmmbZuWidget *> groups() const;
    int rebuildCount() const { return m_rebuilds; }

signals:
    void signal_xmmbselected(qint64 templateId, const QString &name);

public slots:
    void on_btnClose_clicked();
    void on_bzmbButton_clicked();
    void on_wdmbButton_clicked();
    void onResponseGetXmmbLmList();
    void onTimer();
    void onXmmbSelected(qint64 templateId, const QString &name);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void switchTab(int tab);
    void addGroup(const TemplateCategoryInfo &category);

    qint64 m_currentId = 0;
    int m_tab = kStandardTab;
    bool m_dirty = false;
    int m_rebuilds = 0;
    QTimer *m_timer;
    QMap<qint64, CXmmbZuWidget *> m_groups;
    QPushButton *m_standard = nullptr;
    QPushButton *m_own = nullptr;
    QWidget *m_contents = nullptr;
    QVBoxLayout *m_contentsLayout = nullptr;
};

// One category's group in the chooser: its name over a grid of cards.
class CXmmbZuWidget : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kColumns = 3;
    static constexpr int kCardWidth = 173;
    static constexpr int kCardHeight = 120;

    // Makes the card of one template: read-only, offering the template for a
    // new project, shown selected when `current`. The card's choice reaches
    // the group's signal_xmmbselected.
    using CardMaker = std::function<QWidget *(
        const TemplateInfo &info, qint64 categoryId, bool current, CXmmbZuWidget *group)>;
    static void setCardMaker(CardMaker maker);

    explicit CXmmbZuWidget(QWidget *parent = nullptr);

    void setCategory(const TemplateCategoryInfo &category, qint64 currentTemplateId);
    const TemplateCategoryInfo &category() const { return m_category; }
    QString title() const;
    // The cards in template order (the cells without fillers).
    QList<QWidget *> cards() const { return m_cards; }
    int cellCount() const { return m_cells.size(); }

signals:
    void signal_xmmbselected(qint64 templateId, const QString &name);

private:
    void rebuildCards();

    TemplateCategoryInfo m_category;
    qint64 m_currentId = 0;
    QSet<QWidget *> m_cells;
    QList<QWidget *> m_cards;
    QLabel *m_title = nullptr;
    QGridLayout *m_grid = nullptr;
};
