#include "app/ScaleFonts.h"

#include "platform/Screen.h"

#include <QFont>
#include <QToolTip>
#include <QVector>
#include <QWidget>

namespace {

void collect(QWidget* widget, QVector<QPair<QWidget*, QFont>>* fonts)
{
    fonts->append({widget, widget->font()});
    for (QObject* child : widget->children()) {
        if (child->isWidgetType())
            collect(static_cast<QWidget*>(child), fonts);
    }
}

} // namespace

void ScaleFonts(QWidget* widget, double factor, const QStringList& exempt)
{
    if (!widget)
        return;
    if (factor == 1.0) {
        // Nothing to scale: setting every font again would only re-lay out the whole tree (a combo
        // box shapes all its entries on each font change). The tool tips still take the tip font.
        const QList<QWidget*> tips = widget->findChildren<QWidget*>(QStringLiteral("NoApear"));
        QWidget* tip =
            !tips.isEmpty() ? tips.last() : (widget->objectName() == QLatin1String("NoApear") ? widget : nullptr);
        if (tip && tip->font().pointSizeF() > 0)
            QToolTip::setFont(tip->font());
        return;
    }
    // Fonts are taken before any is changed: a child that inherits its parent's font would otherwise be
    // scaled once through the parent and once more by itself.
    QVector<QPair<QWidget*, QFont>> fonts;
    collect(widget, &fonts);
    for (auto& item : fonts) {
        QFont font = item.second;
        if (font.pointSizeF() <= 0)
            continue;
        font.setPointSizeF(font.pointSizeF() * factor);
        const QString name = item.first->objectName();
        if (!exempt.contains(name))
            item.first->setFont(font);
        if (name == QLatin1String("NoApear"))
            QToolTip::setFont(font);
    }
}

double FontScaleFactor(double logicalDpi)
{
    if (logicalDpi <= 0)
        return 1.0;
    return 1.0f / (static_cast<float>(logicalDpi) / 96.0f);
}

double ScreenFontScaleFactor()
{
    return FontScaleFactor(platform::logicalDpiX());
}
