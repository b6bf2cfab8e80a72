#pragma once

#include <QComboBox>
#include <QPointer>
#include <QString>

class QAbstractItemView;

// A combo box that remembers the index shown when it was last pressed (so a page can put back a choice
// the device refused), draws its current text centred in the field and can be given its list when the
// list first opens.
class MyConmboBox : public QComboBox
{
    Q_OBJECT

  public:
    explicit MyConmboBox(QWidget* parent = nullptr);
    ~MyConmboBox() override;

    // currentIndex() at the most recent mouse press, written before the pop-up can change it.
    int pressedIndex = 0;

    // The list the box shows, and the picture behind its entries, given to the box when the list first
    // opens however it is opened. Set at once, a list lays out every entry as soon as it is made and
    // styled (loading the fonts of every language a language list names), for a list most users never
    // open. The box owns the list until then; a later call replaces a list not given yet.
    void SetListOnFirstOpen(QAbstractItemView* list, const QString& backgroundPicture);
    // The picture behind the entries of the list the box has, given when the list first opens: named in
    // the box's sheet, it would be decoded as soon as the box is styled.
    void SetListBackgroundOnOpen(const QString& picture);
    // The list the box will show: the one kept for it, else its own.
    QAbstractItemView* List();

    void showPopup() override;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

  private:
    // Gives the box the list SetListOnFirstOpen keeps for it, then the picture for its list.
    void giveList();
    void giveBackground();

    QAbstractItemView* m_keptList = nullptr;
    QString m_listBackground;
    QPointer<QWidget> m_backgroundPopup; // watched for its first Show
};
