// CXmmbItemsWidget: the templates of the chosen category as a flowing grid
// of cards, with a loading page while the list is fetched and a no-data page
// for an empty system category. In the member's own kind the first card
// creates a template in the category shown. Cards are kept by template id
// and updated in place; a list for another category or one that arrives
// while the grid is hidden changes nothing. Answers only mark the grid
// dirty: one rebuild runs per burst, from the event loop, never while
// painting.
//
// The grid is a model of template ids under a card view: a card widget is
// made only for the templates in view (and a screen around them) from the
// template kept here, so a category of thousands shows and scrolls at the
// cost of the cards in view. GUI thread only.
#pragma once

#include <core/records/templaterecords.h>

#include <QHash>
#include <QWidget>

class CCardGridView;
class CKeyListModel;
class CLoadingBaseWidget;
class CXmmbItem;

class CXmmbItemsWidget : public QWidget
{
    Q_OBJECT
public:
    explicit CXmmbItemsWidget(QWidget *parent = nullptr);

    void setKind(int kind);
    void showCategory(qint64 categoryId);

    int kind() const { return m_kind; }
    qint64 currentCategory() const { return m_categoryId; }
    CLoadingBaseWidget *loadingWidget() const { return m_loading; }
    CCardGridView *scrollWidget() const { return m_scroll; }
    // The ids of the cards in their places (0 the create card, first in the
    // own kind).
    QList<qint64> templateIds() const;
    // The cards made now (those in or near the view), in their places.
    QList<CXmmbItem *> cards() const;
    // The template's card while it is made, else null.
    CXmmbItem *card(qint64 templateId) const;
    int refreshCount() const { return m_refreshCount; }

public slots:
    void onResponseGetXmmbList(qint64 categoryId);
    void onResponseEditXmmb(qint64 templateId, qint64 categoryId);
    // The templates of the shown category did not come: the failure and 重新加载.
    void onTemplatesFailed(int type, qint64 categoryId);

protected:
    void showEvent(QShowEvent *event) override;

private:
    void scheduleRefresh();
    void refreshCards();
    void clearCards();
    void requestTemplates();
    // Shows the template (or, at id 0 in the own kind, the create card) in
    // the card; false when the card cannot show it.
    bool fillCard(CXmmbItem *card, qint64 templateId) const;

    int m_kind = 0;
    qint64 m_categoryId = 0;
    CKeyListModel *m_model = nullptr;
    // The templates shown, by id (the create card has none).
    QHash<qint64, TemplateInfo> m_templates;
    bool m_refreshPending = false;
    bool m_refreshQueued = false;
    int m_refreshCount = 0;
    CLoadingBaseWidget *m_loading = nullptr;
    CCardGridView *m_scroll = nullptr;
};
