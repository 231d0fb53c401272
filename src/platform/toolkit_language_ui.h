#pragma once

// Makes the toolkit's own texts Chinese: the standard buttons (确定/取消/是/否),
// the file, colour, font and print dialogs, the text fields' context menus.
// Loads the built-in translations and sets Simplified Chinese as the default
// locale for the toolkit's dialogs. Our own texts and formats are fixed
// strings and do not change. Returns false when a translation could not be
// installed (the program still runs, in the toolkit's English).
bool InstallToolkitLanguage();

// Has the toolkit's dialogs format dates, times and sizes the Chinese way
// ("2026/12/13 21:21", "441 字节") whatever locale the desktop runs in. Call
// before the application object exists: the toolkit reads the system locale
// once. The environment is put back afterwards, so programs we start see the
// operator's own.
void PreferChineseSystemLocale();
