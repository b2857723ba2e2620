#include <platform/windowlooks/uifonts.h>

#include <QApplication>
#include <QFont>
#include <QFontDatabase>

namespace uifonts {

namespace {

    // CJK families that draw Latin letters and digits in the style of their
    // Chinese: the one the build machine installs first, then common others.
    QStringList cjkFamilies()
    {
        return {QStringLiteral("WenQuanYi Micro Hei"), QStringLiteral("Noto Sans CJK SC"),
            QStringLiteral("Source Han Sans SC"), QStringLiteral("WenQuanYi Zen Hei")};
    }

    QString firstInstalled(const QStringList &families, const QStringList &installed)
    {
        for (const QString &family : families) {
            if (installed.contains(family, Qt::CaseInsensitive))
                return family;
        }
        return QString();
    }

} // namespace

QString styleFamily()
{
    return QStringLiteral("微软雅黑");
}

QStringList emojiFamilies()
{
    return {QStringLiteral("Noto Color Emoji"), QStringLiteral("Twemoji"), QStringLiteral("JoyPixels")};
}

QStringList fallbackFamilies()
{
    const QStringList installed = QFontDatabase().families();
    QStringList families;
    for (const QString &family :
        {firstInstalled(cjkFamilies(), installed), firstInstalled(emojiFamilies(), installed)}) {
        if (!family.isEmpty())
            families << family;
    }
    return families;
}

void install()
{
    const QStringList families = fallbackFamilies();
    if (!families.isEmpty()) {
        // Replaces an earlier list rather than adding to it.
        QFont::removeSubstitutions(styleFamily());
        QFont::insertSubstitutions(styleFamily(), families);
    }
    QFont font;
    font.setFamily(styleFamily());
    QApplication::setFont(font);
}

void removeFallbacks()
{
    QFont::removeSubstitutions(styleFamily());
}

} // namespace uifonts
