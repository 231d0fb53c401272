// Opening files, folders and web addresses outside the program.
#pragma once

#include <QString>
#include <QUrl>
#include <functional>

// Opens target (a file or folder path, relative to folder when not absolute,
// or a web address) with the desktop's handler. verb and parameters are kept
// for the callers' sake; the desktop offers only "open" and takes no
// parameters. Runs the stage hook first so the opened window is not hidden
// behind a full-screen stage. Returns whether the desktop accepted it.
bool OpenExternal(const QString& verb, const QString& target, const QString& parameters,
                  const QString& folder);

// The URL OpenExternal hands to the desktop.
QUrl ExternalUrl(const QString& target, const QString& folder);

// Set by the stage window: minimises the program when the stage is full screen.
using BeforeOpenExternalHook = void (*)();
BeforeOpenExternalHook SetBeforeOpenExternalHook(BeforeOpenExternalHook hook);

// Replaces the desktop opener (tests record the URLs instead of opening them).
// Returns the previous opener; an empty function restores the desktop's.
using UrlOpener = std::function<bool(const QUrl&)>;
UrlOpener SetUrlOpener(UrlOpener opener);

// Shows a file selected in the desktop's file manager (the freedesktop
// ShowItems call), or opens its folder where that is not offered. Under a
// test opener only the folder's URL is handed over.
bool RevealFile(const QString& path);
