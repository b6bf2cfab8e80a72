#include "widgets/ListBackground.h"

#include "widgets/StyleUrl.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QEvent>
#include <QFont>
#include <QPointer>

namespace {

// Watches the list's popup, which stays the same window when the box is given another list view.
class ListBackgroundOnOpen : public QObject
{
  public:
    ListBackgroundOnOpen(QComboBox* combo, const QString& picture) : QObject(combo), m_combo(combo)
    {
        setObjectName(QStringLiteral("listBackgroundOnOpen"));
        m_rule = QStringLiteral("QAbstractItemView{border-image: ") + StyleUrl(picture) + QStringLiteral(";}");
        m_popup = combo->view()->parentWidget();
        m_popup->installEventFilter(this);
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == m_popup && event->type() == QEvent::Show) {
            m_popup->removeEventFilter(this);
            QAbstractItemView* view = m_combo->view();
            // A new sheet resolves the list's font again from its popup's; it keeps the one it was given.
            const QFont font = view->font();
            view->setStyleSheet(view->styleSheet() + m_rule);
            view->setFont(font);
            deleteLater();
        }
        return QObject::eventFilter(watched, event);
    }

  private:
    QComboBox* m_combo;
    QPointer<QWidget> m_popup;
    QString m_rule;
};

} // namespace

void SetListBackgroundOnOpen(QComboBox* combo, const QString& picture)
{
    // Skinned again before it opened, the box keeps one watcher, with the last picture.
    delete combo->findChild<QObject*>(QStringLiteral("listBackgroundOnOpen"), Qt::FindDirectChildrenOnly);
    new ListBackgroundOnOpen(combo, picture);
}
