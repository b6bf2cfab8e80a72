/*
 * Installs the Qt catalogue that matches the program's language, removing the one installed
 * before, and then tells only Qt's standard dialogs that the language changed. The installed
 * translator and its catalogue name are kept between calls, so a repeated call for the same
 * language does nothing.
 */
#include "app/QtTranslations.h"

#include <QApplication>
#include <QColorDialog>
#include <QDebug>
#include <QEvent>
#include <QFileDialog>
#include <QFontDialog>
#include <QInputDialog>
#include <QLibraryInfo>
#include <QMessageBox>
#include <QPointer>
#include <QProgressDialog>
#include <QTranslator>

namespace {

// A QPointer becomes null when the translator is destroyed, for example together with its parent,
// the application.
QPointer<QTranslator> installed;
QString installedName;

// Every language other than 1 and 2 gives an empty name, which means Qt's built-in English.
QString CatalogueName(int language)
{
    switch (language) {
    case 1:
        return QStringLiteral("qtbase_zh_CN");
    case 2:
        return QStringLiteral("qtbase_zh_TW");
    default:
        return QString();
    }
}

bool IsQtDialog(QWidget* widget)
{
    return qobject_cast<QColorDialog*>(widget) || qobject_cast<QFileDialog*>(widget) ||
           qobject_cast<QMessageBox*>(widget) || qobject_cast<QInputDialog*>(widget) ||
           qobject_cast<QProgressDialog*>(widget) || qobject_cast<QFontDialog*>(widget);
}

} // namespace

void UseQtTranslations(int language)
{
    QCoreApplication* app = QCoreApplication::instance();
    const QString name = CatalogueName(language);
    // A name whose catalogue failed to load leaves installed null, so the same language is tried
    // again on the next call.
    if (!app || (name == installedName && (name.isEmpty() || installed)))
        return;
    if (installed) {
        QCoreApplication::removeTranslator(installed);
        delete installed;
    }
    installedName = name;
    if (!name.isEmpty()) {
        auto* translator = new QTranslator(app);
        if (translator->load(name, QLibraryInfo::location(QLibraryInfo::TranslationsPath))) {
            QCoreApplication::installTranslator(translator);
            installed = translator;
        } else {
            qDebug() << "Qt's texts stay English: no catalogue" << name;
            delete translator;
        }
    }
    // The program's own windows take their texts from the language tables, and their forms would put
    // the designer texts back on a language change: only Qt's own dialogs are told.
    QCoreApplication::removePostedEvents(nullptr, QEvent::LanguageChange);
    // Only a QApplication has widgets; a plain QCoreApplication stops after the catalogue is
    // swapped.
    if (!qobject_cast<QApplication*>(app))
        return;
    const QWidgetList widgets = QApplication::allWidgets();
    for (QWidget* widget : widgets) {
        if (IsQtDialog(widget)) {
            QEvent change(QEvent::LanguageChange);
            QCoreApplication::sendEvent(widget, &change);
        }
    }
}
