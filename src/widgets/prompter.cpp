/*
 * Shows each Prompter message as a standard Qt message box titled with the application name.
 * Confirm uses a warning box with Yes and No, and any result other than Yes counts as No.
 */
#include "widgets/prompter.h"

#include <QApplication>
#include <QMessageBox>

namespace tv {

void MessageBoxPrompter::Error(QWidget* parent, const QString& text) {
  QMessageBox::critical(parent, QApplication::applicationName(), text, QMessageBox::Ok);
}

void MessageBoxPrompter::Information(QWidget* parent, const QString& text) {
  QMessageBox::information(parent, QApplication::applicationName(), text, QMessageBox::Ok);
}

void MessageBoxPrompter::Warning(QWidget* parent, const QString& text) {
  QMessageBox::warning(parent, QApplication::applicationName(), text, QMessageBox::Ok);
}

bool MessageBoxPrompter::Confirm(QWidget* parent, const QString& text) {
  return QMessageBox::warning(parent, QApplication::applicationName(), text,
                              QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes;
}

}  // namespace tv
