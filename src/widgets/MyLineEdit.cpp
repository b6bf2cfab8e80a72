/*
 * Both key handlers drop the event without calling the base class, so typing never edits the text.
 */
#include "widgets/MyLineEdit.h"

#include <QKeyEvent>

MyLineEdit::MyLineEdit(QWidget* parent) : QLineEdit(parent) {}

MyLineEdit::~MyLineEdit() = default;

void MyLineEdit::keyPressEvent(QKeyEvent* event)
{
    Q_UNUSED(event)
}

void MyLineEdit::keyReleaseEvent(QKeyEvent* event)
{
    Q_UNUSED(event)
}
