// Dialogs of the photo import: 184 "导入照片" (first import) or 388
// "中途加名单" (append during an event), and the progress dialog over the
// import worker.
#pragma once

#include <QDialog>

#include "model/records.h"
#include "features/kit/import_worker.h"
#include "features/participants/photo_import.h"

class QLabel;
class QLineEdit;
class QTimer;

// Fills (or, during an event, appends to) the working list from photo files.
// True (OK) after a successful import.
bool ShowPhotoImportDialog(QWidget* owner, ListSettings& settings, EntryList& participants);

// Empties the program's photo folder; a failure is shown over owner.
void ClearPhotoFolder(QWidget* owner);

class PhotoImportDialog : public QDialog {
    Q_OBJECT
public:
    PhotoImportDialog(QWidget* owner, ListSettings& settings, EntryList& participants, bool append);

    void ChooseAndImport();  // "选照片导入…"
    void ImportDemoPhotos(); // 1966

private:
    bool ReadSize(int* size);
    void Import(const QString& folder, const QStringList& names, int size);
    void NoteRemovableDrive();

    ListSettings& settings_;
    EntryList& participants_;
    bool append_;
    QLineEdit* size_;
};

// "导入，正在分析" with photos done / chosen every 250 ms.
class PhotoProgressDialog : public QDialog {
    Q_OBJECT
public:
    PhotoProgressDialog(QWidget* owner, ImportWorker<PhotoImportResult>& worker, int total);
    void reject() override;  // cancels; the dialog ends when the worker has

private:
    void Poll();
    ImportWorker<PhotoImportResult>& worker_;
    int total_;
    QLabel* count_;
    QTimer* timer_;
};
