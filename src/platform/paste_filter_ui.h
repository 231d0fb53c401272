// Pasting into the program's edit boxes: a single-line box takes the first
// line of the clipboard only; a multi-line box gets one kind of line break;
// both take plain text only. The text-import box also says when a pasted text
// holds a Tab (multi-column text).
#pragma once

#include <QObject>
#include <QString>
#include <QWidget>  // complete, so the signal's argument type is known to receivers

class QMenu;
class QPoint;

// Set to true on the multi-line box of the text import.
inline constexpr char kTextImportBoxProperty[] = "lotixTextImportBox";

// The text a paste inserts: in a multi-line box CR, LF and CR LF all become
// "\n" (the one break Qt's text boxes keep); in a single-line box the text
// ends at the first CR or LF.
QString PastedText(const QString& clipboardText, bool multiLine);

class PasteFilter : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    // Pastes the clipboard's text into a QLineEdit, QPlainTextEdit or
    // QTextEdit as one undoable step. False when edit is none of them or is
    // read-only.
    bool PasteInto(QWidget* edit);
    // The box's own context menu with its Paste action routed through PasteInto.
    QMenu* CreateContextMenu(QWidget* edit, const QPoint& viewportPos);

    bool eventFilter(QObject* watched, QEvent* event) override;

signals:
    // Queued after the paste, like a posted message.
    void multiColumnPasted(QWidget* box);
};

// Installs the filter on the application once (later calls return the same
// filter). Covers Ctrl+V / Shift+Insert and the context menus' Paste.
PasteFilter* InstallPasteFilter();
