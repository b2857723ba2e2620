/*
 * Answers look-ups on small fixed code tables and hands out two slider style sheets. Each table or
 * sheet is a function-local static: the first call builds it, C++11 guarantees a single
 * construction even when first calls coincide, and the reference handed out stays valid until
 * statics are destroyed at exit. The references are const, so callers read the shared tables
 * without copying them. The amount colour is chosen by comparisons instead of a table.
 */
#include <data/documents/filetables.h>

namespace filetables {

const QSet<int> &previewableFileTypes()
{
    // Codes are matched one by one, not as a range: 1, 8 and 11 lie between listed codes and are
    // absent, so isPreviewableFileType(8) gives false.
    static const QSet<int> types = {0, 2, 3, 4, 5, 6, 7, 9, 10, 12};
    return types;
}

bool isPreviewableFileType(int fileType)
{
    return previewableFileTypes().contains(fileType);
}

const QHash<QString, QString> &expenseCategoryIcons()
{
    // A code that is not listed does not fall back to the first entry; QHash::value() gives an
    // empty string for it.
    static const QHash<QString, QString> icons = {
        {QString(), QStringLiteral("style/blue/jizhang/new.png")},
        {QStringLiteral("TE"), QStringLiteral("style/blue/jizhang/car.png")},
        {QStringLiteral("HE"), QStringLiteral("style/blue/jizhang/build.png")},
        {QStringLiteral("EF"), QStringLiteral("style/blue/jizhang/happy.png")},
        {QStringLiteral("FAB"), QStringLiteral("style/blue/jizhang/drink.png")},
        {QStringLiteral("AC"), QStringLiteral("style/blue/jizhang/money.png")},
    };
    return icons;
}

const QHash<QString, QString> &expenseTypeIcons()
{
    // A chosen button's key is the plain code with the suffix appended: "TE" becomes "TE_checked"
    // and leads to traffic_a.png. A new category needs both entries.
    static const QHash<QString, QString> icons = {
        {QString(), QStringLiteral("style/blue/jizhang/classify_n.png")},
        {QStringLiteral("_checked"), QStringLiteral("style/blue/jizhang/classify_a.png")},
        {QStringLiteral("TE"), QStringLiteral("style/blue/jizhang/traffic_n.png")},
        {QStringLiteral("TE_checked"), QStringLiteral("style/blue/jizhang/traffic_a.png")},
        {QStringLiteral("HE"), QStringLiteral("style/blue/jizhang/Accommodation_n.png")},
        {QStringLiteral("HE_checked"), QStringLiteral("style/blue/jizhang/Accommodation_a.png")},
        {QStringLiteral("EF"), QStringLiteral("style/blue/jizhang/entertainment_n.png")},
        {QStringLiteral("EF_checked"), QStringLiteral("style/blue/jizhang/entertainment_a.png")},
        // The normal image's name has a hyphen; the chosen one an underscore.
        {QStringLiteral("FAB"), QStringLiteral("style/blue/jizhang/catering-n.png")},
        {QStringLiteral("FAB_checked"), QStringLiteral("style/blue/jizhang/catering_a.png")},
        {QStringLiteral("AC"), QStringLiteral("style/blue/jizhang/Receivables_n.png")},
        {QStringLiteral("AC_checked"), QStringLiteral("style/blue/jizhang/Receivables_a.png")},
    };
    return icons;
}

const QHash<QString, QString> &accountEntryKindNames()
{
    static const QHash<QString, QString> names = {
        {QStringLiteral("T00003"), QStringLiteral("支出")},
        {QStringLiteral("T00004"), QStringLiteral("收入")},
        {QStringLiteral("T00005"), QStringLiteral("合同金额")},
    };
    return names;
}

QString accountEntryAmountColor(const QString &kind)
{
    if (kind == QLatin1String("T00003"))
        return QStringLiteral("#fc4b45");
    if (kind == QLatin1String("T00004"))
        return QStringLiteral("#36c060");
    // T00005 has a caption in accountEntryKindNames() but no branch here, so it shares blue with
    // unknown kinds.
    return QStringLiteral("#409cf2");
}

namespace {

    // Has a rule for the disabled handle but none for the enabled one, which kSliderHandles adds.
    const char kSliderCommon[]
        = "QSlider::groove:horizontal{border:1px solid #4A708B;background:#C0C0C0;"
          "height:5px;border-radius:1px;padding-left:-1px;padding-right:-1px;}"
          "QSlider::sub-page:horizontal{background:qlineargradient(spread:pad,x1:0,y1:1,"
          "x2:0,y2:0,stop:0 #5DCCFF,stop:1 #1874CD);border:1px solid #4A708B;"
          "height:10px;border-radius:2px;}"
          "QSlider::add-page:horizontal{background:#575757;border:0px solid #777;"
          "height:10px;border-radius:2px;}"
          "QSlider::sub-page:horizontal:disabled{background:#00009C;border-color:#999;}"
          "QSlider::add-page:horizontal:disabled{background:#eee;border-color:#999;}"
          "QSlider::handle:horizontal:disabled{background:#eee;border:1px solid #aaa;"
          "border-radius:4px;}";

    // The negative margins let the handle stick out of the 5px groove: 5 + 3 + 3 gives 11px of
    // height, equal to the width, and the 5px radius then makes it look round.
    const char kSliderHandles[]
        = "QSlider::handle:horizontal{background:qradialgradient(spread:pad,cx:0.5,cy:0.5,"
          "radius:0.5,fx:0.5,fy:0.5,stop:0.6 #FFFFFF,stop:0.8 #FFFFFF);"
          "width:11px;margin-top:-3px;margin-bottom:-3px;border-radius:5px;}"
          "QSlider::handle:horizontal:hover{background:qradialgradient(spread:pad,cx:0.5,"
          "cy:0.5,radius:0.5,fx:0.5,fy:0.5,stop:0.6 #2A8BDA,stop:0.8 #2A8BDA);"
          "width:11px;margin-top:-3px;margin-bottom:-3px;border-radius:5px;}";

} // namespace

const QString &playerSliderStyleFull()
{
    static const QString style = QLatin1String(kSliderCommon) + QLatin1String(kSliderHandles);
    return style;
}

const QString &playerSliderStyleBare()
{
    static const QString style = QLatin1String(kSliderCommon);
    return style;
}

} // namespace filetables
