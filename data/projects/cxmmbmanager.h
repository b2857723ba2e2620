// CXmmbManager: project templates and their categories.
//
// The service keeps system template categories and the user's personal ones;
// each holds templates, and a template holds task groups with their tasks.
// The manager sends the fourteen template requests, keeps both category lists
// (each category with its templates) and the detail of the template opened
// last, and tells the pages by its signals when a list or the detail changed.
// Saving a project as a template ends in the tip "生成模板成功".
//
// GUI thread only: created on first use there (no lock) and never destroyed;
// requests are issued there and the web service's answers arrive there as
// queued signals. No member is locked.
#pragma once

#include <core/records/templaterecords.h>

#include <QList>
#include <QObject>
#include <QString>
#include <QVariant>
#include <QVariantMap>

class CXmmbManager : public QObject
{
    Q_OBJECT
public:
    // Both category lists, as the template pages read them.
    struct CategoryLists
    {
        QList<TemplateCategoryInfo> system;
        QList<TemplateCategoryInfo> personal;
    };

    static CXmmbManager *instance();

    void requestAddXmmbClass(const QString &name);
    void requestEditXmmbClass(qint64 classId, const QString &name);
    void requestDeleteXmmbClass(qint64 classId);
    void requestGetXmmbGrmbLmList();
    void requestGetXmmbXtmbLmList();
    void requestGetXmmbAllLmList();
    void requestAddXmmb(qint64 classId, const QString &name);
    // Saves a whole template; id 0 saves a new one.
    void requestEditXmmb(qint64 id, const QList<TemplateGroup> &groups, const QString &newName,
        qint64 classId, bool scheduleEdited);
    // Moves template id into category classId.
    void requestEditXmmbLm(qint64 id, qint64 classId);
    void requestDeleteXmmb(qint64 id);
    void requestGetXmmbInfo(qint64 id);
    void requestGetXmmbGrmbList(qint64 classId);
    void requestGetXmmbXtmbList(qint64 classId);
    // Saves project id as a new template called name in category classId.
    void requestXmToXmmb(qint64 id, const QString &name, qint64 classId);

    // The live lists, system first, for reading.
    const CategoryLists &templateCategories() const { return m_categories; }
    QList<TemplateInfo> templatesOfCategory(bool system, qint64 classId) const;
    bool templateDetail(TemplateDetail &out, qint64 id) const;

    // Drops both lists and the detail: the state right after creation. The
    // program never calls it; tests start each case from it.
    void resetForTesting();

signals:
    // A request of this manager got no answer (network failure, time-out):
    // its kind, the caller's tag and the network error code.
    void signal_request_failed(int type, const QVariant &tag, int code);
    void signal_getxmmblmlist();
    void signal_getxmmblist(qint64 classId);
    void signal_deletexmmblm(qint64 classId);
    void signal_editxmmb(qint64 id, qint64 classId);
    void signal_getxmmbinfo(qint64 id);
    // The service refused to save (MethodType_EditXmmb) or delete
    // (MethodType_DeleteXmmb) template id (0 for a new one): its message.
    void signal_xmmbrefused(int type, qint64 id, const QString &message);
    // A list did not come (refused, no answer, an answer without the list):
    // the categories (MethodType_GetXmmbGrmbLmList, ...XtmbLmList,
    // ...AllLmList; classId 0) or the templates of category classId
    // (MethodType_GetXmmbGrmbList, ...XtmbList). What was read stays.
    void signal_xmmblistfailed(int type, qint64 classId);

private slots:
    void onResponseAddXmmbClass(const QVariant &tag, const QVariantMap &dataMap);
    void onResponseEditXmmbClass(const QVariant &tag, const QVariantMap &dataMap);
    void onResponseDeleteXmmbClass(const QVariant &tag, const QVariantMap &dataMap);
    void onResponseGetXmmbGrmbLmList(const QVariant &tag, const QVariantMap &dataMap);
    void onResponseGetXmmbXtmbLmList(const QVariant &tag, const QVariantMap &dataMap);
    void onResponseGetXmmbAllLmList(const QVariant &tag, const QVariantMap &dataMap);
    void onResponseAddXmmb(const QVariant &tag, const QVariantMap &dataMap);
    void onResponseEditXmmb(const QVariant &tag, const QVariantMap &dataMap);
    void onResponseEditXmmbLm(const QVariant &tag, const QVariantMap &dataMap);
    void onResponseDeleteXmmb(const QVariant &tag, const QVariantMap &dataMap);
    void onResponseGetXmmbInfo(const QVariant &tag, const QVariantMap &dataMap);
    void onResponseGetXmmbGrmbList(const QVariant &tag, const QVariantMap &dataMap);
    void onResponseGetXmmbXtmbList(const QVariant &tag, const QVariantMap &dataMap);
    void onResponseXmToXmmb(const QVariant &tag, const QVariantMap &dataMap);

private:
    CXmmbManager() = default;
    void connectSignals();
    // Replaces the templates of the first category with the tag's id.
    void readTemplates(
        QList<TemplateCategoryInfo> &categories, const QVariant &tag, const QVariantMap &dataMap);

    CategoryLists m_categories;
    TemplateDetail m_detail;
};
