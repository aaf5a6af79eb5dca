#pragma once

#include <QObject>
#include <QString>
#include <QUrl>
#include <functional>

#include "app/about_box.h"
#include "widgets/modal_runner.h"

class QAction;
class QMenu;
class QWidget;

namespace tv {

// The maker's web site, opened from the Help menu.
inline constexpr char kMakerWebsite[] = "https://www.example.com/tankvista/";

// The Help menu: the product documents installed next to the program, the maker's web site
// (both opened with the desktop's default application) and the About box.
class HelpMenu : public QObject {
  Q_OBJECT
 public:
  HelpMenu(QMenu& menu, ModalRunner runModal, QWidget* owner);

  // A document in the program's own directory.
  static QUrl Document_Url(const QString& programDir, const QString& fileName);

  void About1Click();

  // How a document or address is opened; the outcome is not reported (the desktop says why).
  std::function<void(const QUrl&)> openUrl;
  // Where the documents are looked up: the directory of the program's executable.
  QString programDir;
  // How the About box finds the computer's address.
  AddressLookup addressLookup = LookUp_Host_Address;

  QAction* mnu_ZorvekWebsite = nullptr;
  QAction* mnu_ZorvekCatalogue = nullptr;
  QAction* mnu_OperatingInstructions = nullptr;
  QAction* mnu_SensorMounting = nullptr;
  QAction* mnu_SensorPrinciplesOfOperation = nullptr;
  QAction* About1 = nullptr;

 private:
  QAction* Add_Document(QMenu& menu, const char* name, const QString& caption,
                        const QString& fileName);
  void Open(const QUrl& url);

  ModalRunner runModal_;
  QWidget* owner_;
};

}  // namespace tv
