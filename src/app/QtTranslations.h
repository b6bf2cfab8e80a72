#pragma once

// Qt's own texts (the buttons and labels of the file and colour dialogs, the context menus of text
// fields) in the program's language: 0 English (Qt's built-in texts), 1 Simplified and 2 Traditional
// Chinese from Qt's translation catalogues (Debian: qttranslations5-l10n). Without the catalogue Qt's
// texts stay English. GUI thread.
void UseQtTranslations(int language);
