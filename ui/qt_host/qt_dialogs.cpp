/*
 * Runs alerts and open panels through Qt's modal dialogs and turns the outcome into plain values:
 * a button index or a list of paths. Each call builds its dialog on the stack from the request,
 * blocks in exec and reads the choice before the dialog is destroyed. The open panel takes its
 * filter from namePatterns.
 */
#include "ui/qt_host/qt_dialogs.h"

#include <QAbstractButton>
#include <QFileDialog>
#include <QMessageBox>
#include <QPushButton>
#include <algorithm>

namespace brellow::ui {

int QtDialogs::runAlert(const AlertRequest& request) {
  QMessageBox box;
  box.setText(QString::fromStdString(request.title));
  box.setInformativeText(QString::fromStdString(request.message));
  box.setIcon(request.style == AlertStyle::critical  ? QMessageBox::Critical
              : request.style == AlertStyle::warning ? QMessageBox::Warning
                                                     : QMessageBox::Information);
  // Kept in the request's order, so a button's position here is the index returned, wherever the
  // platform lays the button out.
  std::vector<QAbstractButton*> buttons;
  for (const std::string& title : request.buttons)
    buttons.push_back(box.addButton(QString::fromStdString(title), QMessageBox::AcceptRole));
  // The vector must hold a button before front() is called on it below.
  if (buttons.empty()) buttons.push_back(box.addButton(QMessageBox::Ok));
  box.setDefaultButton(static_cast<QPushButton*>(buttons.front()));
  box.exec();
  const auto chosen = std::find(buttons.begin(), buttons.end(), box.clickedButton());
  // With the buttons "Save" and "Cancel", choosing Cancel gives 1, its offset from the start.
  return chosen == buttons.end() ? 0 : static_cast<int>(chosen - buttons.begin());
}

std::vector<std::string> QtDialogs::namePatterns(const OpenPanelRequest& request) {
  std::vector<std::string> patterns;
  for (const std::string& extension : request.allowedExtensions)
    patterns.push_back("*." + extension);
  for (const std::string& type : request.allowedContentTypes)
    if (type == "com.apple.application" || type == "com.apple.application-bundle")
      patterns.push_back("*.app");
  return patterns;
}

std::vector<std::string> QtDialogs::runOpenPanel(const OpenPanelRequest& request) {
  QFileDialog dialog;
  dialog.setWindowTitle(QString::fromStdString(request.title));
  dialog.setLabelText(QFileDialog::LookIn, QString::fromStdString(request.message));
  if (request.directory) dialog.setDirectory(QString::fromStdString(*request.directory));
  dialog.setFileMode(request.canChooseDirectories && !request.canChooseFiles
                         ? QFileDialog::Directory
                     : request.allowsMultipleSelection ? QFileDialog::ExistingFiles
                                                       : QFileDialog::ExistingFile);
  if (!request.canCreateDirectories) dialog.setOption(QFileDialog::ReadOnly);
  QStringList filters;
  for (const std::string& pattern : namePatterns(request))
    filters << QString::fromStdString(pattern);
  // The patterns share one filter, so files matching either show together: "png" and "jpg" give
  // "*.png *.jpg". Without patterns no filter is set and files of every kind are offered.
  if (!filters.isEmpty()) dialog.setNameFilter(filters.join(' '));
  if (dialog.exec() != QDialog::Accepted) return {};
  std::vector<std::string> paths;
  for (const QString& file : dialog.selectedFiles()) paths.push_back(file.toStdString());
  return paths;
}

}  // namespace brellow::ui
